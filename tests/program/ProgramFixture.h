#pragma once

// The program started exactly as `main` starts it (app/shell/Program.h): the
// Qt backends, every room's texts, the real dialogs and services, the
// application's start-up on a command line. Only what a test cannot have is
// replaced: private settings and data folders, recording message boxes (the
// program's own boxes would wait for a click), speech and braille display.

#include "app/shell/Program.h"

#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"
#include "support/TempSettingsFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>

class CDotwenApp;
class CDotwenView;
class CMainFrame;

class ProgramFixture : public testing::Test {
protected:
    ProgramFixture();
    ~ProgramFixture() override;

    // Runs the application's start-up on these arguments after the program's name.
    bool start(const QStringList& arguments = {});
    bool start(const std::filesystem::path& file) { return start({QString::fromStdString(file.string())}); }
    // A saved score of one staff part: a header line and three measures.
    std::filesystem::path writeScore(std::string_view name);

    CDotwenApp& app() { return program->app(); }
    CMainFrame& frame();
    // The view of the score window; fails the test when there is none.
    CDotwenView& view();
    // Runs a command through its action, as a menu item, toolbar button or key does.
    void trigger(int command);

    TempSettingsFolder settingsFolder;
    TempFolder dataFolder;
    TempFolder files;
    ScopedEnvironment environment;
    ShippedDictionary dictionary;
    std::unique_ptr<Program> program;
    std::shared_ptr<RecordingPrompter> prompter;
    int exitCode = -1;
};
