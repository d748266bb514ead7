// Printing through a real CUPS scheduler that the test starts for itself:
// its own configuration folder and socket, a Letter queue with cups-filters'
// generic PDF printer driver writing the printed result to a file, stopped
// at the end. Where the scheduler cannot start the tests say so and skip.
#include "print/print.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "testutil.h"

extern char** environ;

namespace {

using namespace tarvelin;
namespace fs = std::filesystem;
using testutil::shellquote;

const char* const genericpdf = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
const char* const cupsd = "/usr/sbin/cupsd";

class scheduler {
public:
    scheduler()
    {
        // The scheduler runs its filters as another user: they must reach the folder.
        ::chmod(dir.path().c_str(), 0755);
        for (const char* sub : {"spool", "cache", "state", "log", "ppd"}) {
            fs::create_directory(dir.file(sub));
        }
        for (const char* sub : {"tmp", "out"}) {
            fs::create_directory(dir.file(sub));
            ::chmod(dir.file(sub).c_str(), 0777);
        }
        socket = dir.file("cups.sock");
        testutil::writefile(dir.file("cupsd.conf"),
                            "Listen " + socket +
                                "\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                "DefaultAuthType None\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                "    Allow all\n  </Limit>\n</Policy>\n");
        const std::string& d = dir.path();
        testutil::writefile(dir.file("cups-files.conf"),
                            "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nCacheDir " + d +
                                "/cache\nStateDir " + d + "/state\nTempDir " + d +
                                "/tmp\nAccessLog " + d + "/log/access_log\nErrorLog " + d +
                                "/log/error_log\nPageLog " + d +
                                "/log/page_log\nServerBin /usr/lib/cups\n"
                                "DataDir /usr/share/cups\nFileDevice Yes\nPrintcap " +
                                d + "/printcap\n");
        if (!fs::exists(cupsd) || !fs::exists(genericpdf)) {
            problem = "cupsd or cups-filters' generic PDF driver is not installed";
            return;
        }
        const std::vector<std::string> args = {
            cupsd, "-f", "-c", dir.file("cupsd.conf"), "-s", dir.file("cups-files.conf")};
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        if (::posix_spawn(&pid, cupsd, nullptr, nullptr, argv.data(), environ) != 0) {
            pid = -1;
            problem = "cupsd could not be started";
            return;
        }
        for (int i = 0; i < 100 && !ready(); ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                problem = "cupsd exited at once: " + log();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!ready()) {
            problem = "cupsd did not answer within 10 s: " + log();
            return;
        }
        const auto r = lp("lpadmin -p Letter -E -v file:" + shellquote(dir.file("out/letter.pdf")) +
                          " -P " + genericpdf + " -o PageSize=Letter");
        if (r.status != 0) {
            problem = "the Letter queue could not be made: " + r.output;
        }
    }
    ~scheduler()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    scheduler(const scheduler&) = delete;
    scheduler& operator=(const scheduler&) = delete;

    // A CUPS command line against this scheduler (the test's own fixed commands).
    [[nodiscard]] testutil::commandresult lp(const std::string& command) const
    {
        return testutil::run("CUPS_SERVER=" + shellquote(socket) + " " + command + " 2>&1");
    }
    [[nodiscard]] std::string environment() const { return "CUPS_SERVER=" + socket; }
    [[nodiscard]] std::string log() const
    {
        return testutil::readfile(dir.file("log/error_log")).substr(0, 2000);
    }
    // The printed result of the last finished job on the Letter queue.
    [[nodiscard]] std::string printed() const { return dir.file("out/letter.pdf"); }

    // Waits until the queue has no unfinished job.
    [[nodiscard]] bool idle() const
    {
        for (int i = 0; i < 300; ++i) {
            const auto r = lp("lpstat -o Letter");
            if (r.status == 0 && r.output.empty()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    testutil::tempdir dir;
    std::string socket;
    std::string problem;  // why the scheduler is not there; empty when it is

private:
    [[nodiscard]] bool ready() const { return fs::exists(socket) && lp("lpstat -r").status == 0; }
    pid_t pid = -1;
};

class Printing : public testing::Test {
protected:
    static void SetUpTestSuite() { cups = std::make_unique<scheduler>(); }
    static void TearDownTestSuite() { cups.reset(); }
    void SetUp() override
    {
        if (!printingavailable()) {
            GTEST_SKIP() << "this build has no printing (CUPS was not found)";
        }
        if (!cups->problem.empty()) {
            GTEST_SKIP() << "no CUPS scheduler for the printing tests: " << cups->problem;
        }
    }

    struct result {
        int status;
        std::string out;
        std::string err;
    };
    static result runcli(const testutil::tempdir& dir, std::vector<std::string> args)
    {
        args.insert(args.begin(), TARVELIN_CLI);
        testutil::childprocess cli(
            args, {dir.path(), {"SOURCE_DATE_EPOCH=0", cups->environment()}, false, {}});
        const int status = cli.wait();
        return {status, cli.out(), cli.err()};
    }

    static std::unique_ptr<scheduler> cups;
};

std::unique_ptr<scheduler> Printing::cups;

// The millimetre lines along one row or column of the printed page at 254
// dpi: ten pixels to the millimetre, every tenth a centimetre line.
void expecttrue(const std::vector<testutil::darkrun>& runs, std::size_t lines,
                const std::string& what)
{
    ASSERT_EQ(runs.size(), lines) << what;
    for (std::size_t i = 10; i < runs.size(); i += 10) {
        EXPECT_NEAR(runs[i].centre - runs[i - 10].centre, 100, 1)
            << what << " centimetre " << i / 10;
    }
    EXPECT_NEAR(runs.back().centre - runs.front().centre, 10.0 * static_cast<double>(lines - 1), 1)
        << what;
}

TEST_F(Printing, LetterPageOnALetterQueueMeasuresTrue)
{
    const testutil::tempdir dir;
    const result r = runcli(dir, {"--print=Letter", "--size", "letter", "millimeter"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::regex sent(
        "Succesfully saved millimeter-letter\\.pdf\\.\nSent millimeter-letter\\.pdf "
        "to Letter as job Letter-[0-9]+\\.\n");
    EXPECT_TRUE(std::regex_match(r.out, sent)) << r.out;
    ASSERT_TRUE(cups->idle()) << cups->log();
    EXPECT_EQ(testutil::qpdfproblems(cups->printed()), "");
    const testutil::grayimage page = testutil::render(cups->printed(), 254);
    ASSERT_NEAR(page.width, 2159, 1);
    ASSERT_NEAR(page.height, 2794, 1);
    expecttrue(testutil::darkrunsinrow(page, page.height / 2 + 5), 191, "across");
    expecttrue(testutil::darkrunsincolumn(page, page.width / 2 + 5), 251, "along");
}

// The paper's own page is taller than Letter: a warning, and the print at
// full size all the same, its margin cut rather than the page shrunk.
TEST_F(Printing, DefaultPageOnALetterQueueWarnsAndMeasuresTrue)
{
    const testutil::tempdir dir;
    const result r = runcli(dir, {"--print=Letter", "millimeter"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "tarvelin-cli: the page is 290 mm tall and Letter is 279.4 mm: its edges may be "
              "cut; --size letter fits\n");
    ASSERT_TRUE(cups->idle()) << cups->log();
    const testutil::grayimage page = testutil::render(cups->printed(), 254);
    ASSERT_NEAR(page.width, 2159, 1);
    ASSERT_NEAR(page.height, 2794, 1);
    expecttrue(testutil::darkrunsinrow(page, page.height / 2 + 5), 171, "across");
    expecttrue(testutil::darkrunsincolumn(page, page.width / 2 + 5), 271, "along");
}

TEST_F(Printing, RefusedJobsExitOneWithTheReasonAndKeepTheFile)
{
    {
        const testutil::tempdir dir;
        const result r = runcli(dir, {"--print=Nowhere", "log"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "tarvelin-cli: could not print logpap.pdf: \"Nowhere\": The printer or class "
                  "does not exist.\n");
        EXPECT_EQ(testutil::qpdfproblems(dir.file("logpap.pdf")), "");
    }
    {
        // No default printer on this scheduler.
        const testutil::tempdir dir;
        const result r = runcli(dir, {"--print", "log"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("could not print logpap.pdf: No default destination"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(fs::exists(dir.file("logpap.pdf")));
    }
    {
        ASSERT_EQ(cups->lp("cupsdisable -r 'out of paper' Letter").status, 0);
        const testutil::tempdir dir;
        const result r = runcli(dir, {"--print=Letter", "--size", "letter", "log", "loglog"});
        ASSERT_EQ(cups->lp("cupsenable Letter").status, 0);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "tarvelin-cli: could not print logpap-letter.pdf: the printer Letter is stopped: "
                  "out of paper\n"
                  "tarvelin-cli: could not print dubbellogpap-letter.pdf: the printer Letter is "
                  "stopped: out of paper\n");
        EXPECT_EQ(dir.entries(),
                  (std::vector<std::string>{"dubbellogpap-letter.pdf", "logpap-letter.pdf"}));
    }
    {
        ASSERT_EQ(cups->lp("cupsreject -r 'closed for the day' Letter").status, 0);
        const testutil::tempdir dir;
        const result r = runcli(dir, {"--print=Letter", "--size", "letter", "normal"});
        ASSERT_EQ(cups->lp("cupsaccept Letter").status, 0);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "tarvelin-cli: could not print normaal-letter.pdf: Destination \"Letter\" is not "
                  "accepting jobs.\n");
        EXPECT_TRUE(fs::exists(dir.file("normaal-letter.pdf")));
    }
}

// No scheduler at all: the reason names where the service was looked for.
TEST(PrintingWithoutAService, ExitsOneNamingTheService)
{
    if (!printingavailable()) {
        GTEST_SKIP() << "this build has no printing (CUPS was not found)";
    }
    const testutil::tempdir dir;
    testutil::childprocess cli(
        {TARVELIN_CLI, "--print=Letter", "millimeter"},
        {dir.path(), {"SOURCE_DATE_EPOCH=0", "CUPS_SERVER=" + dir.file("none.sock")}, false, {}});
    EXPECT_EQ(cli.wait(), 1);
    EXPECT_NE(
        cli.err().find("could not print millimeter.pdf: the print service at " +
                       dir.file("none.sock") + " cannot be reached: No such file or directory"),
        std::string::npos)
        << cli.err();
    EXPECT_TRUE(fs::exists(dir.file("millimeter.pdf")));
}

// The refusal names the file and the service's reason, both from outside:
// their control characters are escaped, as in every other message.
TEST(PrintingWithoutAService, NamesWithControlsAreEscapedInTheRefusal)
{
    if (!printingavailable()) {
        GTEST_SKIP() << "this build has no printing (CUPS was not found)";
    }
    const testutil::tempdir dir;
    const std::string socket = dir.file("a\x1b]0;x\x07.sock");
    testutil::childprocess cli(
        {TARVELIN_CLI, "--print=Letter", "-o", "b\x1b[2J.pdf", "millimeter"},
        {dir.path(), {"SOURCE_DATE_EPOCH=0", "CUPS_SERVER=" + socket}, false, {}});
    EXPECT_EQ(cli.wait(), 1);
    EXPECT_NE(cli.err().find("could not print b\\x1b[2J.pdf: the print service at " +
                             dir.file("a\\x1b]0;x\\x07.sock") + " cannot be reached"),
              std::string::npos)
        << cli.err();
    EXPECT_EQ(cli.err().find('\x1b'), std::string::npos) << cli.err();
    EXPECT_TRUE(fs::exists(dir.file("b\x1b[2J.pdf")));
}

TEST(MisfitWarning, SaysWhatIsCutAndWhichSizeFits)
{
    EXPECT_EQ(misfitwarning(190, 290, "Letter", 215.9L, 279.4L),
              "the page is 290 mm tall and Letter is 279.4 mm: its edges may be cut; --size "
              "letter fits");
    // A landscape page is turned onto the media.
    EXPECT_EQ(misfitwarning(290, 190, "Letter", 215.9L, 279.4L),
              "the page is 290 mm wide and Letter is 279.4 mm: its edges may be cut; --size "
              "letter fits");
    EXPECT_EQ(misfitwarning(190, 290, "A4", 210, 297), "");
    EXPECT_EQ(misfitwarning(297, 210, "A4", 210, 297), "");
    EXPECT_EQ(misfitwarning(215.9L, 279.4L, "Letter", 215.9L, 279.4L), "");
    EXPECT_EQ(misfitwarning(300, 400, "A4", 210, 297),
              "the page is 300 x 400 mm and A4 is 210 x 297 mm: its edges may be cut; --size a4 "
              "fits");
    // No named size of the media's dimensions, or one the paper has no room on.
    EXPECT_EQ(misfitwarning(200, 300, "Postcard", 100, 148),
              "the page is 200 x 300 mm and Postcard is 100 x 148 mm: its edges may be cut");
    EXPECT_EQ(
        misfitwarning(190, 290, "Letter", 215.9L, 279.4L, [](std::string_view) { return false; }),
        "the page is 290 mm tall and Letter is 279.4 mm: its edges may be cut");
}

}  // namespace
