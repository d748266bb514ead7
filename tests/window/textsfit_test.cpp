// The window's texts fit their controls: every caption on one line inside its
// button and every help text whole inside the help box, at start-up and after
// each language switch, with the fonts the machine really has. Screenshots of
// each state are kept in the build's tests/window/screenshots for a reader.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/windowfont.h"
#include "scripted.h"

namespace {

struct textstate {
    const char* name;
    const char* language;  // what the chooser is set to; nullptr: the start-up texts
};

const textstate textstates[] = {
    {"startup", nullptr},
    {"english", "English"},
    {"dutch", "Nederlands"},
};

// What does not fit in the window as it stands, one entry per problem.
std::vector<std::string> overflows(TForm1& form)
{
    std::vector<std::string> found;
    for (QPushButton* button :
         {form.Button1, form.Button2, form.Button3, form.Button4, form.chosenpaperbutton,
          form.previewbutton, form.changefolderbutton, form.printbutton}) {
        const QRect drawn = captionpixels(button);
        const QRect inside = button->rect().adjusted(2, 2, -2, -2);
        if (drawn.isEmpty() || drawn.height() > button->fontMetrics().height() ||
            !inside.contains(drawn)) {
            found.push_back("caption \"" + button->text().toStdString() + "\" drawn " +
                            std::to_string(drawn.width()) + "x" + std::to_string(drawn.height()));
        }
    }
    QPlainTextEdit* help = form.Memo1;
    QTextCursor first(help->document());
    QTextCursor last(help->document());
    last.movePosition(QTextCursor::End);
    const int bottom = help->cursorRect(last).bottom();
    if (help->verticalScrollBar()->maximum() != 0 || help->cursorRect(first).top() < 0 ||
        bottom >= help->viewport()->height()) {
        found.push_back("help text ends at " + std::to_string(bottom) + " in a box " +
                        std::to_string(help->viewport()->height()) + " high");
    }
    return found;
}

void switchto(TForm1& form, const textstate& state)
{
    if (state.language != nullptr) {
        form.ComboBox1->setEditText(QString::fromLatin1(state.language));
    }
    QApplication::processEvents();
}

// The window as the screen shows it, kept for a reader of the test output.
void keepscreenshot(TForm1& form, const char* state)
{
    const QString dir = QStringLiteral(TARVELIN_SCREENSHOTDIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    const QPixmap shot = form.screen()->grabWindow(form.winId());
    ASSERT_FALSE(shot.isNull());
    const QString file = dir + "/window-" + QGuiApplication::platformName() + "-" + state + ".png";
    ASSERT_TRUE(shot.save(file)) << file.toStdString();
    std::cout << "screenshot: " << file.toStdString() << '\n';
}

class TextsFit : public ::testing::Test {
protected:
    TextsFit() : form(&chooser, &dialogs)
    {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
    }

    scriptedchooser chooser;
    recordingdialogs dialogs;
    TForm1 form;
};

TEST_F(TextsFit, EveryCaptionOnOneLineAndTheWholeHelpTextInItsBox)
{
    std::cout << "face: " << QFontInfo(form.font()).family().toStdString() << ' '
              << form.font().pixelSize() << "px\n";
    for (const textstate& state : textstates) {
        switchto(form, state);
        EXPECT_EQ(overflows(form), std::vector<std::string>{}) << state.name;
        keepscreenshot(form, state.name);
    }
}

TEST_F(TextsFit, OnePixelLargerSomethingWouldNoLongerFit)
{
    const int size = form.font().pixelSize();
    if (QFontInfo(form.font()).family() != fallbackfamily || size >= 11) {
        GTEST_SKIP() << "the window uses its designed 11 px; there is no larger size to rule out";
    }
    QFont larger = form.font();
    larger.setPixelSize(size + 1);
    form.setFont(larger);
    std::vector<std::string> found;
    for (const textstate& state : textstates) {
        switchto(form, state);
        for (const std::string& problem : overflows(form)) {
            found.push_back(std::string(state.name) + ": " + problem);
        }
    }
    EXPECT_FALSE(found.empty()) << "everything still fits at " << size + 1 << " px";
}

// The designer's face where it is installed, else the fallback, else the
// desktop's own sans-serif face at the designed size.
TEST_F(TextsFit, FaceIsTheDesignersTheFallbackOrThePlatformsInThatOrder)
{
    const QStringList families = QFontDatabase::families();
    const QFontInfo shown(form.font());
    if (families.contains("MS Sans Serif")) {
        EXPECT_EQ(shown.family(), "MS Sans Serif");
        EXPECT_EQ(form.font().pixelSize(), 11);
    } else if (families.contains(fallbackfamily)) {
        EXPECT_EQ(shown.family(), fallbackfamily);
        EXPECT_GE(form.font().pixelSize(), 8);
        EXPECT_LE(form.font().pixelSize(), 11);
    } else {
        EXPECT_EQ(form.font().family(), "Sans Serif");
        EXPECT_EQ(form.font().pixelSize(), 11);
        std::cout << "platform face: " << shown.family().toStdString() << ' '
                  << form.font().pixelSize() << "px\n";
    }
}

TEST(TextsFitElsewhere, UnderARealXServer)
{
    if (testutil::run("command -v xvfb-run").status != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    const auto result = runagain(underxvfb(), "TextsFit.*");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("[  PASSED  ] 3 tests."), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("SKIPPED"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("window-xcb-dutch.png"), std::string::npos) << result.output;
}

TEST(TextsFitElsewhere, WithoutTheFallbackFaceThePlatformFaceStays)
{
    // A font configuration that knows only the DejaVu faces, with the
    // platform's own rules (its sans-serif alias among them).
    const auto dejavu = testutil::run("fc-match -f '%{file}' 'DejaVu Sans'");
    if (dejavu.status != 0 || dejavu.output.find("DejaVuSans") == std::string::npos) {
        GTEST_SKIP() << "fontconfig or the DejaVu faces are missing: " << dejavu.output;
    }
    const testutil::tempdir dir;
    const std::string fonts = std::filesystem::path(dejavu.output).parent_path().string();
    testutil::writefile(dir.file("fonts.conf"),
                        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                        "<fontconfig><dir>" +
                            fonts + "</dir><cachedir>" + dir.file("cache") +
                            "</cachedir><include ignore_missing=\"yes\">conf.d</include>"
                            "</fontconfig>\n");
    const auto result = runagain("FONTCONFIG_FILE=" + testutil::shellquote(dir.file("fonts.conf")),
                                 "TextsFit.FaceIsTheDesignersTheFallbackOrThePlatformsInThatOrder");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("platform face: DejaVu Sans 11px"), std::string::npos)
        << result.output;
}

}  // namespace
