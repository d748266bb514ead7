// Tarvelin's window: the application object, the main form and the event
// loop until the window is closed.
#include <QIcon>

#include "app/Unit1.h"
#include "app/defaulthandler.h"

int main(int argc, char** argv)
{
    TApplication Application(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("io.github.tarvelin.Tarvelin"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tarvelin")));
    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
