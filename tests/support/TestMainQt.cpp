// Entry point of the test programs of the user-interface rooms: a QApplication
// on the offscreen platform, so that windows, dialogs and message boxes can be
// made without a display, with the Qt backends installed as the program does.
#include "platform/ui/QtBackends.h"
#include "support/GlobalStateListener.h"
#include "support/SkippedTests.h"
#include "support/TestDefaults.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    installGlobalStateListener();
    QApplication app(argc, argv);
    platform::installQtBackends();
    installTestDefaults();
    return reportSkippedTests(RUN_ALL_TESTS());
}
