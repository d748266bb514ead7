// tarvelin-cli as a program among others: many at once on one file, and
// the viewer it starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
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

}  // namespace
