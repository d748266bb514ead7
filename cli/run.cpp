#include "cli/run.h"

#include <exception>

#include "cli/opener.h"
#include "cli/options.h"
#include "print/print.h"

using namespace tarvelin;

namespace {

// Speaks for the user at the terminal: never asks, opens only with --open.
class terminaldialogs : public UserDialogs {
public:
    terminaldialogs(std::ostream& output, std::ostream& errors, bool openwhensaved,
                    const documentopener& viewer)
        : out(output), err(errors), open(openwhensaved), opener(viewer)
    {
    }
    void information(const std::string& text) override { out << text << '\n' << std::flush; }
    Answer question(const std::string& /*text*/) override
    {
        return open ? Answer::yes : Answer::no;
    }
    void error(const std::string& text) override
    {
        ++failures;
        err << text << '\n' << std::flush;
    }
    void opendocument(const std::string& path) override
    {
        if (!opener(path)) {
            err << "tarvelin-cli: could not open " << path << " in a PDF viewer (" << viewerhint
                << ")\n";
        }
    }
    int failures = 0;

private:
    std::ostream& out;
    std::ostream& err;
    bool open;
    const documentopener& opener;
};

// Prints one saved paper; false, with the print service's reason on err,
// when the job was refused. The file stays either way.
bool printpaper(const clioptions& options, const paperkind& paper, const std::string& path,
                std::ostream& out, std::ostream& err)
{
    const pageframe frame = paper.frame(options.page);
    printjob job;
    job.path = path;
    job.title = path.substr(path.find_last_of('/') + 1);
    job.printer = options.printer;
    job.widthmm = frame.widthmm;
    job.heightmm = frame.heightmm;
    job.fitson = [&](std::string_view size) {
        pageoptions page = options.page;
        page.size = parsepagesize(size);
        try {
            static_cast<void>(paper.frame(page));
            return true;
        } catch (const pageerror&) {
            return false;
        }
    };
    const printoutcome outcome = printdocument(job);
    if (!outcome.warning.empty()) {
        err << "tarvelin-cli: " << outcome.warning << '\n';
    }
    if (!outcome.sent) {
        err << "tarvelin-cli: could not print " << path << ": " << outcome.reason << '\n';
        return false;
    }
    out << "Sent " << path << " to " << outcome.printer << " as job " << outcome.jobid << ".\n"
        << std::flush;
    return true;
}

}  // namespace

int runcli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const documentopener& opener)
{
    clioptions options;
    try {
        options = parsearguments(args);
    } catch (const usageerror& e) {
        err << "tarvelin-cli: " << e.what() << "; try 'tarvelin-cli --help'\n";
        return 2;
    }
    if (options.help) {
        out << usagetext;
        return 0;
    }
    if (options.version) {
        out << "tarvelin-cli " << TARVELIN_VERSION << '\n';
        return 0;
    }

    terminaldialogs dialogs(out, err, options.open, opener);
    for (const paperkind* paper : options.papers) {
        const int failedbefore = dialogs.failures;
        const std::string path = targetpath(options, *paper);
        try {
            makepaper(*paper, options.color, path, &dialogs, options.page, options.paper);
        } catch (const std::exception& e) {
            // Drawing fails only on a broken environment, such as a bad SOURCE_DATE_EPOCH.
            err << "tarvelin-cli: " << e.what() << '\n';
            ++dialogs.failures;
        }
        if (options.print && dialogs.failures == failedbefore) {
            dialogs.failures += printpaper(options, *paper, path, out, err) ? 0 : 1;
        }
    }
    return dialogs.failures == 0 ? 0 : 1;
}
