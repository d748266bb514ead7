#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "papers/papers.h"
#include "pdf/savefile.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using lines = std::vector<std::string>;

// Records what the writer says and answers the question as told.
class scripteddialogs : public UserDialogs {
public:
    explicit scripteddialogs(Answer answer = Answer::no) : answer(answer) {}
    void information(const std::string& t) override { said.push_back("info: " + t); }
    Answer question(const std::string& t) override
    {
        said.push_back("question: " + t);
        return answer;
    }
    void error(const std::string& t) override { said.push_back("error: " + t); }
    void opendocument(const std::string& p) override { said.push_back("open: " + p); }
    lines said;

private:
    Answer answer;
};

std::string document()
{
    testutil::fixeddate date;
    tpdf pdf;
    drawmillimeterpaper(pdf, clBlack);
    return pdf.text();
}

void save(const std::string& path, UserDialogs& dialogs)
{
    testutil::fixeddate date;
    tpdf pdf(&dialogs);
    drawmillimeterpaper(pdf, clBlack);
    pdf.savetofile(path);
}

std::string failuretext(const std::string& name)
{
    return "error: Failed to save " + name + "; " + name + " might be in use by another application.";
}

TEST(Save, AnswersToThePreviewQuestion)
{
    const struct {
        Answer answer;
        bool opens;
    } cases[] = {{Answer::yes, true}, {Answer::no, false}, {Answer::cancel, false}};
    for (const auto& c : cases) {
        testutil::tempdir dir;
        const std::string path = dir.file("millimeter.pdf");
        scripteddialogs dialogs(c.answer);
        save(path, dialogs);
        lines expected = {"info: Succesfully saved " + path + ".",
                          "question: Succesfully saved " + path + ".\r\rPreview?"};
        if (c.opens) {
            expected.push_back("open: " + path);
        }
        EXPECT_EQ(dialogs.said, expected);
        EXPECT_EQ(testutil::readfile(path), document());
        EXPECT_EQ(dir.entries(), lines{"millimeter.pdf"});
    }
}

TEST(Save, ReplacesAnExistingFileAndKeepsItsPermissions)
{
    testutil::tempdir dir;
    const std::string path = dir.file("millimeter.pdf");
    testutil::writefile(path, "old contents, much longer than nothing at all");
    ::chmod(path.c_str(), 0640);
    scripteddialogs dialogs;
    save(path, dialogs);
    EXPECT_EQ(testutil::readfile(path), document());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), lines{"millimeter.pdf"});
}

TEST(Save, ThroughASymbolicLinkReplacesItsTarget)
{
    testutil::tempdir dir;
    testutil::writefile(dir.file("real.pdf"), "old");
    fs::create_symlink("real.pdf", dir.file("link.pdf"));
    scripteddialogs dialogs;
    save(dir.file("link.pdf"), dialogs);
    EXPECT_TRUE(fs::is_symlink(dir.file("link.pdf")));
    EXPECT_EQ(testutil::readfile(dir.file("real.pdf")), document());
}

// Runs body in a child process that, when this one is root, has given up
// root, so that permission bits apply; returns the child's exit status.
int asplainuser(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(99);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Save, FailuresKeepTheOldFileAndLeaveNoTemporary)
{
    const std::string old = "the user's good file";
    const struct {
        const char* what;
        std::function<std::string(const testutil::tempdir&)> arrange;  // gives the target
        bool plainuser;
    } cases[] = {
        {"missing folder",
         [](const testutil::tempdir& d) { return d.file("no such folder/millimeter.pdf"); }, false},
        {"folder in the file's place",
         [](const testutil::tempdir& d) {
             fs::create_directory(d.file("millimeter.pdf"));
             return d.file("millimeter.pdf");
         },
         false},
        {"read-only folder",
         [&](const testutil::tempdir& d) {
             fs::create_directory(d.file("ro"));
             testutil::writefile(d.file("ro/millimeter.pdf"), old);
             ::chmod(d.file("ro").c_str(), 0555);
             ::chmod(d.path().c_str(), 0755);
             return d.file("ro/millimeter.pdf");
         },
         true},
        {"full disk", [](const testutil::tempdir&) { return std::string("/dev/full"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::tempdir dir;
        const std::string target = c.arrange(dir);
        const lines before = dir.entries();
        const auto attempt = [&] {
            scripteddialogs dialogs(Answer::yes);
            save(target, dialogs);
            return dialogs.said == lines{failuretext(target)} ? 0 : 1;
        };
        const int status = c.plainuser ? asplainuser(attempt) : attempt();
        EXPECT_EQ(status, 0) << "the dialogs did not show exactly the failure text";
        EXPECT_EQ(dir.entries(), before);
        if (c.plainuser) {
            EXPECT_EQ(testutil::readfile(target), old);
            const lines inside = [&] {
                lines names;
                for (const auto& e : fs::directory_iterator(dir.file("ro"))) {
                    names.push_back(e.path().filename().string());
                }
                return names;
            }();
            EXPECT_EQ(inside, lines{"millimeter.pdf"});
        }
    }
}

TEST(Save, BufferIsUnchangedByAFailedSave)
{
    testutil::fixeddate date;
    scripteddialogs dialogs;
    tpdf pdf(&dialogs);
    drawmillimeterpaper(pdf, clBlack);
    const std::string before = pdf.text();
    pdf.savetofile("/no/such/folder/millimeter.pdf");
    EXPECT_EQ(pdf.text(), before);
    EXPECT_EQ(dialogs.said, lines{failuretext("/no/such/folder/millimeter.pdf")});
}

TEST(Save, DevicesAreWrittenInPlace)
{
    replacefile("/dev/null", "anything");  // no throw: a device cannot be replaced
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_THROW(replacefile("/dev/full", "anything"), std::system_error);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(Save, NamesWithShellCharactersAreJustNames)
{
    testutil::tempdir dir;
    for (const char* name : {"with blank.pdf", "quote'and\"double.pdf", "semi;colon.pdf",
                             "$(touch pwned).pdf", "gr\xC3\xA4" "ph paper.pdf"}) {
        scripteddialogs dialogs;
        save(dir.file(name), dialogs);
        EXPECT_EQ(testutil::readfile(dir.file(name)), document()) << name;
    }
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(dir.entries().size(), 5u);
}

}  // namespace
