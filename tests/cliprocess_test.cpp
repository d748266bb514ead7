// tarvelin-cli as a program among others: many at once on one file, and
// the viewer it starts.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/options.h"
#include "papers/papers.h"
#include "process.h"
#include "testutil.h"

using namespace tarvelin;

namespace {

namespace fs = std::filesystem;
using lines = std::vector<std::string>;

std::string millimeterdocument(TColor color)
{
    testutil::fixeddate date;
    tpdf pdf;
    findpaper("millimeter")->draw(pdf, color);
    return pdf.text();
}

// Fifty writers replace one file at once, each in its own colour, while this
// process reads it over and over: every read is one writer's whole document.
TEST(CliProgram, ConcurrentWritersNeverShowATornFile)
{
    constexpr int writers = 50;
    testutil::tempdir dir;
    const std::string target = dir.file("shared.pdf");

    std::map<std::string, int> documents;  // every document a writer may leave, by colour
    std::vector<std::string> colours;
    for (int i = 0; i < writers; ++i) {
        char web[8];
        std::snprintf(web, sizeof web, "#%02X%02X%02X", i * 5, 255 - i * 5, (i * 37) % 256);
        colours.emplace_back(web);
        documents[millimeterdocument(*parsecolor(web))] = i;
    }
    ASSERT_EQ(documents.size(), static_cast<std::size_t>(writers));
    // The good file that is there before: the first colour's document.
    testutil::writefile(target, documents.begin()->first);

    std::vector<std::unique_ptr<testutil::childprocess>> running;
    for (const std::string& colour : colours) {
        running.push_back(std::make_unique<testutil::childprocess>(
            lines{TARVELIN_CLI, "-c", colour, "-o", "shared.pdf", "millimeter"},
            testutil::processoptions{dir.path(), {"SOURCE_DATE_EPOCH=0"}, false, {}}));
    }

    const auto start = std::chrono::steady_clock::now();
    const auto anyrunning = [&] {
        bool any = false;
        for (auto& w : running) {
            any = w->running() || any;
        }
        return any;
    };
    int reads = 0;
    int torn = 0;
    std::map<int, std::string> seen;  // colour index -> one read of it
    while (reads < 200 || (anyrunning() && reads < 20000 &&
                           std::chrono::steady_clock::now() - start < std::chrono::seconds(60))) {
        const std::string bytes = testutil::readfile(target);
        ++reads;
        const auto found = documents.find(bytes);
        if (found == documents.end()) {
            ++torn;
            if (torn == 1) {
                testutil::writefile(dir.file("torn.bin"), bytes);
            }
            continue;
        }
        seen.emplace(found->second, bytes);
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads, " << torn
                       << " were no writer's whole document";

    for (auto& w : running) {
        EXPECT_EQ(w->wait(), 0) << w->err();
        EXPECT_EQ(w->out(), "Succesfully saved shared.pdf.\n");
        EXPECT_EQ(w->err(), "");
    }
    EXPECT_EQ(documents.count(testutil::readfile(target)), 1u);
    fs::remove(dir.file("torn.bin"));
    EXPECT_EQ(dir.entries(), lines{"shared.pdf"}) << "a temporary file was left behind";

    // A sample of what the reader saw, through qpdf.
    int checked = 0;
    for (const auto& [colour, bytes] : seen) {
        if (checked++ == 3) {
            break;
        }
        const std::string copy = dir.file("sample.pdf");
        testutil::writefile(copy, bytes);
        EXPECT_EQ(testutil::qpdfproblems(copy), "") << "colour " << colours[colour];
    }
    std::cout << "[   INFO   ] " << reads << " reads saw " << seen.size()
              << " different writers' documents\n";
}

// --open starts xdg-open from PATH with the path as its one argument and no
// shell between: a stand-in viewer records what it was given.
TEST(CliProgram, OpenHandsTheViewerExactlyThePath)
{
    testutil::tempdir dir;
    fs::create_directory(dir.file("bin"));
    fs::create_directory(dir.file("sub"));
    const std::string fake = dir.file("bin/xdg-open");
    testutil::writefile(fake,
                        "#!/bin/sh\n"
                        "# One record per call: the number of arguments, then each, NUL-ended.\n"
                        "printf '%s\\0' \"$#\" \"$@\" >> \"$TARVELIN_FAKE_OPEN_LOG\"\n");
    fs::permissions(fake, fs::perms::owner_all);
    const std::string log = dir.file("calls");

    const struct {
        lines args;
        std::string path;  // what the viewer must get
    } cases[] = {
        {{"-d", "sub", "-o", "a b;$(touch pwned)`touch pwned`'q\"&|<>*?.pdf"},
         "./sub/a b;$(touch pwned)`touch pwned`'q\"&|<>*?.pdf"},
        {{"-o",
          "gr\xC3\xA4"
          "ph paper.pdf"},
         "./gr\xC3\xA4"
         "ph paper.pdf"},
        {{"-o", "-x.pdf"}, "./-x.pdf"},              // not an option to the viewer
        {{"-o", "mailto:x.pdf"}, "./mailto:x.pdf"},  // not an address
        {{"-o", dir.file("sub/abs $HOME.pdf")}, dir.file("sub/abs $HOME.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        fs::remove(log);
        lines argv = {TARVELIN_CLI, "--open"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.push_back("millimeter");
        testutil::childprocess cli(argv, {dir.path(),
                                          {"SOURCE_DATE_EPOCH=0", "TARVELIN_FAKE_OPEN_LOG=" + log,
                                           "PATH=" + dir.file("bin") + ":" + std::getenv("PATH")},
                                          false,
                                          {}});
        EXPECT_EQ(cli.wait(), 0) << cli.err();
        EXPECT_EQ(cli.err(), "");
        ASSERT_TRUE(fs::exists(fs::path(dir.path()) / c.path)) << cli.out();
        EXPECT_EQ(testutil::qpdfproblems((fs::path(dir.path()) / c.path).string()), "");
        // Exactly one call with exactly one argument: the path.
        EXPECT_EQ(testutil::readfile(log), std::string("1\0", 2) + c.path + std::string(1, '\0'));
        fs::remove(fs::path(dir.path()) / c.path);
    }
    lines left = dir.entries();
    EXPECT_EQ(left, (lines{"bin", "calls", "sub"})) << "something else ran";
    EXPECT_TRUE(fs::is_empty(dir.file("sub")));
    EXPECT_FALSE(fs::exists("pwned"));
}

// What the tool does with a standard output that fails, with a document
// sent there, and with names that hold control characters: through the real
// binary, each case checking the folder afterwards.
TEST(CliProgram, OutputFaultsAndControlCharacters)
{
    const std::string papers[] = {"dubbellogpap.pdf", "logpap.pdf", "millimeter.pdf",
                                  "normaal.pdf"};
    const lines allfiles(std::begin(papers), std::end(papers));
    const std::string failure = " might be in use by another application.\n";
    const std::string forged =
        "a\x1b]0;x\x07"
        "b\nc\xc2\x9b.pdf";
    const struct {
        const char* what;
        lines args;
        std::string stdoutto;          // see processoptions
        std::vector<std::string> env;  // besides SOURCE_DATE_EPOCH=0
        int status;
        std::string out;  // "<document>": the millimeter document
        std::string err;
        lines files;  // the folder afterwards
    } cases[] = {
        {"a reader that went away does not stop the papers",
         {"all"},
         "closed pipe",
         {},
         1,
         "",
         "tarvelin-cli: write error: Broken pipe\n",
         allfiles},
        {"a full standard output is said, the papers are made",
         {"all"},
         "/dev/full",
         {},
         1,
         "",
         "tarvelin-cli: write error: No space left on device\n",
         allfiles},
        {"help to a full standard output",
         {"--help"},
         "/dev/full",
         {},
         1,
         "",
         "tarvelin-cli: write error: No space left on device\n",
         {}},
        {"-o - writes the document alone to standard output",
         {"-o", "-", "millimeter"},
         "",
         {},
         0,
         "<document>",
         "Succesfully saved -.\n",
         {}},
        {"a target that is standard output itself",
         {"-o", "/dev/stdout", "millimeter"},
         "",
         {},
         0,
         "<document>",
         "Succesfully saved /dev/stdout.\n",
         {}},
        {"-o - to a full standard output fails that save once",
         {"-o", "-", "millimeter"},
         "/dev/full",
         {},
         1,
         "",
         "Failed to save -; -" + failure + "  reason: No space left on device\n",
         {}},
        // With no standard output, /dev/stdout leads nowhere; the system's
        // link must stay a link, even for root.
        {"a target that is a closed standard output",
         {"-o", "/dev/stdout", "millimeter"},
         "closed",
         {},
         1,
         "",
         "Failed to save /dev/stdout; /dev/stdout" + failure +
             "  reason: No such file or directory\n",
         {}},
        {"-o - cannot be opened",
         {"--open", "-o", "-", "millimeter"},
         "",
         {},
         2,
         "",
         "tarvelin-cli: --open needs a file, not standard output; try 'tarvelin-cli --help'\n",
         {}},
        {"a name with controls is escaped in the message, exact on disk",
         {"-o", forged, "millimeter"},
         "",
         {},
         0,
         "Succesfully saved a\\x1b]0;x\\x07b\\nc\\u009b.pdf.\n",
         "",
         {forged}},
        {"and in the failure text",
         {"-o", "no/\x1b[2J\x9b.pdf", "millimeter"},
         "",
         {},
         1,
         "",
         "Failed to save no/\\x1b[2J\\x9b.pdf; no/\\x1b[2J\\x9b.pdf" + failure +
             "  reason: No such file or directory\n",
         {}},
        {"and in a bad SOURCE_DATE_EPOCH",
         {"millimeter"},
         "",
         {"SOURCE_DATE_EPOCH=\x1b[2J\r"},
         1,
         "",
         "tarvelin-cli: SOURCE_DATE_EPOCH must be a whole number of seconds since 1970-01-01 "
         "00:00:00 UTC, not \"\\x1b[2J\\x0d\"\n",
         {}},
    };
    const std::string document = millimeterdocument(clBlack);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::tempdir dir;
        lines argv = {TARVELIN_CLI};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testutil::processoptions options{
            dir.path(), {"SOURCE_DATE_EPOCH=0"}, false, {}, c.stdoutto};
        options.environment.insert(options.environment.end(), c.env.begin(), c.env.end());
        testutil::childprocess cli(argv, options);
        EXPECT_EQ(cli.wait(), c.status);
        EXPECT_EQ(cli.err(), c.err);
        if (c.stdoutto.empty()) {
            EXPECT_EQ(cli.out(), c.out == "<document>" ? document : c.out);
        }
        EXPECT_EQ(dir.entries(), c.files);
        EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
        for (const std::string& f : c.files) {
            EXPECT_EQ(testutil::qpdfproblems(dir.file(f)), "") << f;
        }
    }
}

// A viewer that fails after a good save is the viewer's failure: the file
// stays, the run succeeded, and the message says what failed.
TEST(CliProgram, AFailingViewerIsNotAFailedSave)
{
    testutil::tempdir dir;
    fs::create_directory(dir.file("bin"));
    const std::string fake = dir.file("bin/xdg-open");
    testutil::writefile(fake, "#!/bin/sh\nexit 3\n");
    fs::permissions(fake, fs::perms::owner_all);
    testutil::childprocess cli(
        {TARVELIN_CLI, "--open", "-o", "grid.pdf", "millimeter"},
        {dir.path(),
         {"SOURCE_DATE_EPOCH=0", "PATH=" + dir.file("bin") + ":" + std::getenv("PATH")},
         false,
         {}});
    EXPECT_EQ(cli.wait(), 0);
    EXPECT_EQ(cli.out(), "Succesfully saved grid.pdf.\n");
    EXPECT_EQ(cli.err(),
              "Could not open grid.pdf in a PDF viewer.\n"
              "  reason: the viewer could not be started or reported a failure; is xdg-open "
              "installed?\n");
    EXPECT_EQ(testutil::readfile(dir.file("grid.pdf")), millimeterdocument(clBlack));
    EXPECT_EQ(dir.entries(), (lines{"bin", "grid.pdf"}));
}

// Everything in a folder, each entry with its bytes.
std::map<std::string, std::string> contents(const testutil::tempdir& dir)
{
    std::map<std::string, std::string> all;
    for (const std::string& name : dir.entries()) {
        all[name] = testutil::readfile(dir.file(name));
    }
    return all;
}

// A signal that comes while the tool is inside a save (held at fsync by
// strace's fault injection) ends it as that signal does, but first removes
// the temporary file: the folder holds exactly what it held before.
TEST(CliProgram, ASignalDuringTheSaveLeavesNoTemporary)
{
    if (testutil::run("strace -qq -o /dev/null true").status != 0) {
        GTEST_SKIP() << "strace cannot trace here (not installed, or ptrace not allowed)";
    }
    const struct {
        int signal;
        bool oldfile;
    } cases[] = {{SIGINT, true}, {SIGTERM, true}, {SIGHUP, true}, {SIGTERM, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.oldfile ? " over a file" : ""));
        testutil::tempdir dir;
        if (c.oldfile) {
            testutil::writefile(dir.file("millimeter.pdf"), "%PDF-1.1 the user's old file");
        }
        const auto before = contents(dir);
        testutil::childprocess traced(
            {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync", "-e",
             "inject=fsync:delay_enter=1000000", TARVELIN_CLI, "all"},
            {dir.path(), {"SOURCE_DATE_EPOCH=0"}, false, {}});
        // The temporary's name carries the tool's process id.
        pid_t tool = 0;
        const auto start = std::chrono::steady_clock::now();
        while (tool == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            for (const std::string& name : dir.entries()) {
                if (name.starts_with(".millimeter.pdf.") && name.ends_with(".tmp")) {
                    tool = static_cast<pid_t>(std::stol(name.substr(16)));
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_NE(tool, 0) << "the save never began: " << traced.err();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // well inside fsync now
        ASSERT_EQ(::kill(tool, c.signal), 0);
        traced.wait();
        EXPECT_EQ(traced.out(), "");  // it ended inside the first save
        EXPECT_EQ(contents(dir), before);
    }
}

// A file size limit whose signal would end the program fails each save that
// passes it, with the reason, and the run goes on to the other papers.
TEST(CliProgram, AFileSizeLimitFailsTheSaveAndTheRunGoesOn)
{
    testutil::tempdir dir;
    testutil::writefile(dir.file("millimeter.pdf"), "%PDF-1.1 the user's old file");
    const auto before = contents(dir);
    testutil::processoptions options{dir.path(), {"SOURCE_DATE_EPOCH=0"}, false, 4096};
    options.sizesignal = true;
    testutil::childprocess cli({TARVELIN_CLI, "all"}, options);
    EXPECT_EQ(cli.wait(), 1);
    std::string expected;
    for (const char* name : {"millimeter.pdf", "logpap.pdf", "dubbellogpap.pdf", "normaal.pdf"}) {
        expected += "Failed to save " + std::string(name) + "; " + name +
                    " might be in use by another application.\n  reason: File too large\n";
    }
    EXPECT_EQ(cli.err(), expected);
    EXPECT_EQ(contents(dir), before);
}

}  // namespace
