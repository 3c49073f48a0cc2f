/*
 * Gives each test its own Program on top of process-wide state that is reset before it is built
 * and again after it is gone. The language, the backup, the settings and the current score outlive
 * a Program object, so without those resets one test would change the next. A test writes a score
 * if it needs one, calls start, and then drives the program through its main frame's actions.
 */
#include "ProgramFixture.h"

#include "app/common/AppSettings.h"
#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "app/shell/CDotwenApp.h"
#include "app/shell/CMainFrame.h"
#include "midiedit/document/CDwScrDoc.h"
#include "model/files/Backup.h"
#include "model/files/CDWArchive.h"
#include "model/score/CurrentScore.h"
#include "platform/profile/Profile.h"
#include "platform/strings/StringTable.h"

#include "support/ScoreBuilder.h"

#include <QAction>

ProgramFixture::ProgramFixture()
{
    environment.set("XDG_DATA_HOME", dataFolder.path().string());
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    Backup::instance().reset();
    AppSettings::reset();
    CDwScrDoc::resetUntitledCounter();
    program = std::make_unique<Program>();
    // After the program: its start-up installs the Qt message box.
    prompter = RecordingPrompter::install();
    // Until the program asks to exit, exitCode keeps its initial -1, so a test can tell no request
    // from a request with code 0.
    QObject::connect(&program->app(), &CDotwenApp::exitRequested, [this](int code) { exitCode = code; });
}

ProgramFixture::~ProgramFixture()
{
    // The program ends before the resets below, so that what it still changes in the shared state
    // while closing is cleared too.
    program.reset();
    CurrentScore::reset();
    Backup::instance().reset();
    AppSettings::reset();
    platform::StringTable::setLanguage(std::nullopt);
    platform::Profile::reset();
}

bool ProgramFixture::start(const QStringList& arguments)
{
    return program->start(QStringList{QStringLiteral("Dotwen")} + arguments);
}

std::filesystem::path ProgramFixture::writeScore(std::string_view name)
{
    const std::filesystem::path path = files.file(name);
    ScoreBuilder builder({kStaffPart});
    builder.header({codes::letter(0), codes::LineChange});
    // Measure m holds the notes m and m + 1, so the three measures read 0 1, 1 2 and 2 3, and no
    // two are alike.
    for (int m = 0; m < 3; ++m)
        builder.measure({{codes::note(m, 2), codes::note(m + 1, 2), codes::BarLine, codes::LineChange}});
    builder.layout();
    bool saved = false;
    {
        // The steps stop at the first failure, and saved is true only once the archive has also
        // been flushed and closed. The block destroys the archive before the path is handed out.
        CDWArchive archive(nullptr);
        saved = archive.createDataFile(path) && archive.writeScore(builder.score()) && archive.flushAndClose();
    }
    // An ASSERT cannot be used in a function that returns a value, so a failed save marks the test
    // as failed and the path is returned all the same.
    EXPECT_TRUE(saved) << path;
    CurrentScore::reset();
    return path;
}

CMainFrame& ProgramFixture::frame()
{
    return *app().mainFrame();
}

CDotwenView& ProgramFixture::view()
{
    CDotwenView* view = app().scoreFrame ? app().scoreFrame->scoreView() : nullptr;
    EXPECT_NE(view, nullptr) << "the program shows no score window";
    return *view;
}

void ProgramFixture::trigger(int command)
{
    QAction* action = frame().action(command);
    ASSERT_NE(action, nullptr) << command;
    // The enabled state is brought up to date first, since the check below would otherwise judge
    // the action by an earlier state of the program. A failed ASSERT leaves only this function;
    // the calling test goes on.
    frame().updateCommandUI();
    ASSERT_TRUE(action->isEnabled()) << "command " << command << " is greyed";
    action->trigger();
}
