// Print... in the window: the print dialog's choice, the warning for a page
// larger than the printer's paper before anything is sent, and the print
// service's answer in a message.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "app/Unit1.h"
#include "print/print.h"
#include "scripted.h"

using namespace tarvelin;

namespace {

class scriptedprinters : public PrintChooser {
public:
    std::optional<printchoice> choose() override
    {
        ++asked;
        return reply;
    }
    std::optional<printchoice> reply;
    int asked = 0;
};

const printchoice letter = {"Letter", 1, "Letter", 215.9, 279.4};
const printchoice a4 = {"Office", 2, "A4", 210, 297};

// A print service that is not there: the core's libcups answer is real.
class noservice {
public:
    noservice() : socket(dir.file("none.sock"))
    {
        if (const char* old = std::getenv("CUPS_SERVER"); old != nullptr) {
            previous = old;
        }
        ::setenv("CUPS_SERVER", socket.c_str(), 1);
    }
    ~noservice()
    {
        if (previous) {
            ::setenv("CUPS_SERVER", previous->c_str(), 1);
        } else {
            ::unsetenv("CUPS_SERVER");
        }
    }
    noservice(const noservice&) = delete;
    noservice& operator=(const noservice&) = delete;

private:
    testutil::tempdir dir;
    std::string socket;
    std::optional<std::string> previous;
};

class WindowPrint : public ::testing::Test {
protected:
    WindowPrint() : form(&chooser, &dialogs)
    {
        form.setprintchooser(&printers);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    inside here;
    scriptedchooser chooser;
    recordingdialogs dialogs;
    scriptedprinters printers;
    TForm1 form;
};

TEST_F(WindowPrint, CancelledDialogPrintsAndWritesNothing)
{
    QTest::mouseClick(form.printbutton, Qt::LeftButton);
    EXPECT_EQ(printers.asked, 1);
    EXPECT_TRUE(dialogs.informations.empty());
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(here.dir().entries().empty());
}

TEST_F(WindowPrint, WithoutAPrintServiceTheReasonIsShownAndNoFileIsLeft)
{
    if (!printingavailable()) {
        GTEST_SKIP() << "this build has no print service to talk to";
    }
    const noservice none;
    printers.reply = a4;
    form.printbutton->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].rfind("Niet afgedrukt: millimeter.pdf: ", 0), 0u)
        << dialogs.errors[0];
    EXPECT_NE(dialogs.errors[0].find("cannot be reached"), std::string::npos) << dialogs.errors[0];
    EXPECT_TRUE(dialogs.informations.empty());
    EXPECT_TRUE(here.dir().entries().empty());
}

TEST_F(WindowPrint, APageLargerThanThePrintersPaperIsWarnedOfBeforeItIsSent)
{
    if (!printingavailable()) {
        GTEST_SKIP() << "this build has no print service to talk to";
    }
    const noservice none;
    form.pagesizechooser->setCurrentIndex(form.pagesizechooser->findData("a3"));
    form.ComboBox1->setEditText("English");
    printers.reply = letter;
    form.printbutton->click();
    ASSERT_EQ(dialogs.informations.size(), 1u);
    // The tool's warning for the same page and paper.
    EXPECT_EQ(dialogs.informations[0],
              misfitwarning(297, 420, "Letter", 215.9L, 279.4L, [](std::string_view size) {
                  return size == "letter" || size == "a4" || size == "a3" || size == "legal" ||
                         size == "tabloid";
              }));
    EXPECT_NE(dialogs.informations[0].find("Letter"), std::string::npos);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].rfind("Not printed: millimeter-a3.pdf: ", 0), 0u)
        << dialogs.errors[0];
}

TEST_F(WindowPrint, ButtonTextFollowsTheLanguage)
{
    EXPECT_EQ(form.printbutton->text(), "&Afdrukken...");
    form.ComboBox1->setEditText("English");
    EXPECT_EQ(form.printbutton->text(), "Prin&t...");
    form.ComboBox1->setEditText("Nederlands");
    EXPECT_EQ(form.printbutton->text(), "&Afdrukken...");
}

}  // namespace
