#include "cli/run.h"

#include <exception>

#include "cli/options.h"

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
            err << "tarvelin-cli: could not open " << path
                << " in a PDF viewer (is xdg-open installed?)\n";
        }
    }
    int failures = 0;

private:
    std::ostream& out;
    std::ostream& err;
    bool open;
    const documentopener& opener;
};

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
        try {
            makepaper(*paper, options.color, targetpath(options, *paper), &dialogs);
        } catch (const std::exception& e) {
            // Drawing fails only on a broken environment, such as a bad SOURCE_DATE_EPOCH.
            err << "tarvelin-cli: " << e.what() << '\n';
            ++dialogs.failures;
        }
    }
    return dialogs.failures == 0 ? 0 : 1;
}
