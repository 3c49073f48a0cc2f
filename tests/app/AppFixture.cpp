/*
 * Gives each test its own data folder and English strings, with the process-wide score, backup and
 * settings state cleared before and after. A test usually writes a score or MIDI file first, then
 * starts the application on it and works on the view it gets back. Building a score goes through
 * the current score, so that is reset before the application loads the file.
 */
#include "AppFixture.h"

#include "app/common/AppSettings.h"
#include "midiedit/document/CDwScrDoc.h"
#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "model/lines/CaretMan.h"
#include "model/files/Backup.h"
#include "model/files/CDWArchive.h"
#include "model/score/CurrentScore.h"
#include "platform/profile/Profile.h"
#include "platform/strings/StringTable.h"

#include "support/ScoreBuilder.h"

AppFixture::AppFixture()
{
    environment.set("XDG_DATA_HOME", dataFolder.path().string());
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    Backup::instance().reset();
    AppSettings::reset();
    CDwScrDoc::resetUntitledCounter();
}

AppFixture::~AppFixture()
{
    // The application goes first, while the score, settings and strings it runs on are still in
    // place.
    app.reset();
    CurrentScore::reset();
    Backup::instance().reset();
    AppSettings::reset();
    platform::StringTable::setLanguage(std::nullopt);
    platform::Profile::reset();
}

bool AppFixture::start(const QStringList& arguments)
{
    app = std::make_unique<CDotwenApp>();
    // Connected before InitInstance so that an exit requested during start-up also reaches
    // exitCode.
    QObject::connect(app.get(), &CDotwenApp::exitRequested, [this](int code) { exitCode = code; });
    return app->InitInstance(QStringList{QStringLiteral("Dotwen")} + arguments);
}

std::filesystem::path AppFixture::writeScoreFile(std::string_view name, int parts, int measures)
{
    const std::filesystem::path path = files.file(name);
    ScoreBuilder builder(std::vector<int>(static_cast<std::size_t>(parts), 0));
    builder.lines(measures);
    saveBuiltScore(builder, path);
    return path;
}

bool AppFixture::saveBuiltScore(ScoreBuilder& builder, const std::filesystem::path& path)
{
    builder.layout();
    bool saved = false;
    {
        // The inner scope destroys the archive before the score is reset and the caller opens the
        // file.
        CDWArchive archive(nullptr);
        const bool music = CDWArchive::isMusicFileName(path);
        saved = (music ? archive.createMusicFile(path) : archive.createDataFile(path))
                && archive.writeScore(builder.score()) && archive.flushAndClose();
    }
    EXPECT_TRUE(saved) << path;
    CurrentScore::reset();
    return saved;
}

// Returns null when start-up fails or leaves no score frame, so callers must check the result.
CDotwenView* AppFixture::startOnSavedScore(const std::filesystem::path& path)
{
    CurrentScore::reset();
    if (!start({QString::fromStdString(path.string())}) || !app->scoreFrame)
        return nullptr;
    CDotwenView* view = app->scoreFrame->scoreView();
    if (view)
        view->resize(800, 600);
    return view;
}

std::filesystem::path AppFixture::writeMidiFile(std::string_view name)
{
    // Format 0, one track, 480 ticks to the quarter: three quarter notes.
    const unsigned char bytes[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
        'M', 'T', 'r', 'k', 0, 0, 0, 31,
        0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0,
        0x00, 0x90, 62, 100, 0x83, 0x60, 0x80, 62, 0,
        0x00, 0x90, 64, 100, 0x83, 0x60, 0x80, 64, 0,
        0x00, 0xFF, 0x2F, 0x00,
    };
    // The lengths must match the bytes: three notes of 9 bytes plus the 4-byte end marker make 31,
    // and the delta 0x83 0x60 is 3 * 128 + 96 = 480 ticks.
    const std::filesystem::path path = files.file(name);
    writeFileBytes(path, std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
    return path;
}

std::string AppFixture::setting(std::string_view key) const
{
    return platform::Profile::GetProfileString("Settings", key, "<absent>");
}

// Takes the first line of the kind; a negative part matches any part. A failed assertion leaves
// only this function, so the caller runs on.
void AppFixture::caretToLine(CDotwenView& view, int kind, int part)
{
    for (int n = 0; n < view.layout()->getLineCount(); ++n) {
        const GlLine* line = view.layout()->findLine(n);
        if (line && line->getKind() == kind && (part < 0 || line->getPart() == part)) {
            ASSERT_TRUE(view.caret()->moveTo(line->getNumber(), 0));
            return;
        }
    }
    FAIL() << "no line of kind " << kind;
}
