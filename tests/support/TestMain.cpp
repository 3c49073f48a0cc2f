// Entry point of every test program: a QApplication on the offscreen platform,
// so that windows, dialogs and message boxes can be made without a display.
#include "support/GlobalStateListener.h"
#include "support/RecordingBrailleDisplay.h"
#include "support/RecordingPrompter.h"
#include "support/RecordingSound.h"
#include "support/RecordingSpeech.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    installGlobalStateListener();
    QApplication app(argc, argv);
    // No test waits on a real message box, needs a speech server or plays a
    // sound or talks to a braille display unless it chooses the real backend itself.
    RecordingPrompter::install();
    RecordingSpeech::install();
    RecordingSound::install();
    RecordingBrailleDisplay::install();
    return RUN_ALL_TESTS();
}
