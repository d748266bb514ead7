// The window tests need one application object for the whole run; they draw
// on the offscreen platform, whatever display the machine has, unless
// TARVELIN_TEST_QPA names another (a run under a real X server). The
// settings the window keeps go to a scratch folder of the run, for the
// programs it starts too, never to the user's own.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "app/defaulthandler.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const QByteArray platform = qgetenv("TARVELIN_TEST_QPA");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    const QTemporaryDir settings;
    if (!settings.isValid()) {
        std::fprintf(stderr, "no scratch folder for the settings: %s\n",
                     qPrintable(settings.errorString()));
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
