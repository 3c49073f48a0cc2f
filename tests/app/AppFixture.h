#pragma once

// A clean start for application tests: private settings and data folders, the
// shipped dictionary, recording message boxes and braille display, and the
// process-wide state of the shell put back at the end.

#include "app/shell/CDotwenApp.h"

#include "support/FixtureDictionary.h"
#include "support/RecordingBrailleDisplay.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"
#include "support/TempSettingsFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>

class CDotwenView;
class ScoreBuilder;

class AppFixture : public testing::Test {
protected:
    AppFixture();
    ~AppFixture() override;

    // Starts the application with these arguments after the program name.
    bool start(const QStringList& arguments = {});
    // A score of `parts` staff parts and `measures` one-line measures saved as a data or music file.
    std::filesystem::path writeScoreFile(std::string_view name, int parts, int measures);
    // Lays the built score out and saves it, as a data or music file by the name's extension.
    bool saveBuiltScore(ScoreBuilder& builder, const std::filesystem::path& path);
    // Starts the application on a saved score; its score view sized 800 x 600, or null.
    CDotwenView* startOnSavedScore(const std::filesystem::path& path);
    // A small Standard MIDI File of one track with three notes.
    std::filesystem::path writeMidiFile(std::string_view name);
    std::string setting(std::string_view key) const;
    // Moves the view's caret to the start of the first line of that kind (and
    // of that part, when one is given); fails the test when there is none.
    static void caretToLine(CDotwenView& view, int kind, int part = -1);

    TempSettingsFolder settingsFolder;
    TempFolder dataFolder;
    TempFolder files;
    ScopedEnvironment environment;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    std::shared_ptr<RecordingBrailleDisplay> display = RecordingBrailleDisplay::install();
    ShippedDictionary dictionary;
    std::unique_ptr<CDotwenApp> app;
    int exitCode = -1;
};
