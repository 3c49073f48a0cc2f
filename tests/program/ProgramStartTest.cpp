// The program's start-up as it ships: every room's service slots hold the
// program's own services, every room's texts are registered, and everything
// installed is withdrawn again when the program ends.

#include "ProgramFixture.h"

#include "app/common/AppServices.h"
#include "app/common/AppStrings.h"
#include "app/documents/ScoreFiles.h"
#include "app/output/Embossing.h"
#include "app/output/InkPrinters.h"
#include "app/score/CDotwenView.h"
#include "app/shell/CDotwenApp.h"
#include "app/voice/CDwTalker.h"
#include "dialogs/kit/CommandDialogs.h"
#include "dialogs/DialogServices.h"
#include "dialogs/tables/DialogTexts.h"
#include "dialogs/newscore/NewScoreDialogs.h"
#include "dialogs/palettes/PaletteDialogs.h"
#include "dialogs/tables/SettingsTexts.h"
#include "layout/LayoutRoomServices.h"
#include "layout/LayoutStrings.h"
#include "midiedit/MidiEditState.h"
#include "midiedit/convert/ConvertState.h"
#include "midiedit/insert/InsertTexts.h"
#include "midiedit/tools/ToolTexts.h"
#include "model/ModelServices.h"
#include "model/ModelStrings.h"
#include "musicxml/KyToolRuns.h"
#include "musicxml/KyMusicXmlServices.h"
#include "musicxml/MusicXmlServices.h"
#include "musicxml/MusicXmlStrings.h"
#include "platform/files/SaveNote.h"
#include "platform/strings/StringTable.h"
#include "translate/TranslateServices.h"
#include "translate/engine/EngineTexts.h"
#include "translate/engine/TrPartTexts.h"
#include "translate/text/TextToBraille.h"
#include "translate/tree/TreeMessages.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// When the program holds a service in a slot.
enum class Held {
    FromStart,       // from the start-up to the end
    WithScoreWindow, // while the score window's view lives
    DuringWork,      // only while a file is read, laid out or embossed: empty at rest
};

// One row of the slot table. The occupant is a function and not a stored pointer, so the slot is
// read when the check is made and not when the table is built.
struct SlotCase {
    const char* name;
    std::function<const void*()> occupant;
    Held held;
};

// Wraps a slot of whatever service type into one common function type, so that slots of different
// services fit in one table. The slot is captured by reference: it must outlive the returned
// function, and each call sees what the slot holds at that moment. The untyped pointer serves only
// to tell empty from occupied.
template <class Service>
std::function<const void*()> occupantOf(const seams::ServiceSlot<Service>& slot)
{
    return [&slot] { return static_cast<const void*>(slot.get()); };
}

// Every service slot of every room.
std::vector<SlotCase> everySlot()
{
    // The list is kept by hand, so a new slot is checked only once it has a row here. The rows
    // with a call inside need that function to return the slot itself by reference, as a temporary
    // copy would be gone before the occupant is asked for.
    return {
        {"ModelServices::layout", occupantOf(ModelServices::layout), Held::FromStart},
        {"ModelServices::views", occupantOf(ModelServices::views), Held::FromStart},
        {"ModelServices::currentSong", occupantOf(ModelServices::currentSong), Held::FromStart},
        {"TranslateServices::layout", occupantOf(TranslateServices::layout), Held::WithScoreWindow},
        {"TranslateServices::view", occupantOf(TranslateServices::view), Held::WithScoreWindow},
        {"TranslateServices::dialogs", occupantOf(TranslateServices::dialogs), Held::FromStart},
        {"TranslateServices::talker", occupantOf(TranslateServices::talker), Held::FromStart},
        {"TranslateServices::settings", occupantOf(TranslateServices::settings), Held::FromStart},
        {"TranslateServices::songConverter", occupantOf(TranslateServices::songConverter), Held::FromStart},
        {"TranslateServices::musicXml", occupantOf(TranslateServices::musicXml), Held::FromStart},
        {"TranslateServices::textTab", occupantOf(TranslateServices::textTab), Held::FromStart},
        {"TranslateServices::translationInfo", occupantOf(TranslateServices::translationInfo), Held::FromStart},
        {"layout_services::converter", occupantOf(layout_services::converter()), Held::FromStart},
        {"layout_services::progress", occupantOf(layout_services::progress()), Held::DuringWork},
        {"layout_services::printer", occupantOf(layout_services::printer()), Held::FromStart},
        {"layout_services::notices", occupantOf(layout_services::notices()), Held::FromStart},
        {"musicxml_services::results", occupantOf(musicxml_services::results()), Held::FromStart},
        {"musicxml_services::progress", occupantOf(musicxml_services::progress()), Held::FromStart},
        {"NewScoreDialogs::slot", occupantOf(NewScoreDialogs::slot), Held::FromStart},
        {"CommandDialogs::slot", occupantOf(CommandDialogs::slot), Held::FromStart},
        {"PaletteDialogs::slot", occupantOf(PaletteDialogs::slot), Held::FromStart},
        {"DialogHost::slot", occupantOf(DialogHost::slot), Held::FromStart},
        {"AppServices::dialogs", occupantOf(AppServices::dialogs), Held::FromStart},
        {"AppServices::shell", occupantOf(AppServices::shell), Held::FromStart},
    };
}

class ProgramStartTest : public ProgramFixture {};

} // namespace

// Checks the table twice, once with a score open and once after the program has been destroyed.
// The start gets a score file because the WithScoreWindow slots are expected to be filled in the
// first pass.
TEST_F(ProgramStartTest, EverySlotHoldsTheProgramsServiceAndIsEmptiedAtTheEnd)
{
    ASSERT_TRUE(start(writeScore("start.tdo"))) << prompter->lastText();
    CDotwenView& scoreView = view();
    for (const SlotCase& slot : everySlot()) {
        // Only DuringWork has to be empty here. FromStart and WithScoreWindow share the other
        // branch, since the score window is open at this point.
        if (slot.held == Held::DuringWork)
            EXPECT_EQ(slot.occupant(), nullptr) << slot.name << " is held at rest";
        else
            EXPECT_NE(slot.occupant(), nullptr) << slot.name << " is empty in the started program";
    }
    // The program's own services, not a stand-in.
    EXPECT_EQ(TranslateServices::musicXml.get(), &musicxml_services::converters());
    // A slot that is merely occupied would pass the loop above, so these three compare addresses
    // to show whose object it is.
    EXPECT_EQ(AppServices::shell.get(), &app());
    EXPECT_EQ(TranslateServices::view.get(), &scoreView);

    // Ends the program ahead of the fixture's destructor, whose own reset then finds an empty
    // pointer and does nothing. From here on app(), frame() and scoreView must not be used, as the
    // objects behind them are gone.
    program.reset();
    // With the program gone the held value no longer matters: all three kinds of slot must be
    // empty.
    for (const SlotCase& slot : everySlot())
        EXPECT_EQ(slot.occupant(), nullptr) << slot.name << " outlives the program";
}

// Works by difference: the ids known after the fixture has built the program are noted, then each
// room's registration runs again and must add no id. The program is not started on a command line
// here, so the texts have to be present once Program is constructed.
TEST_F(ProgramStartTest, TheStartRegistersTheTextsOfEveryRoom)
{
    // Each room's own tables, registered once more: a table the program's
    // start-up left out brings numbers the program did not have.
    const struct {
        // The name appears only in the failure message, to tell which room's table was left out. A
        // room without a row here is not checked.
        const char* tables;
        void (*registerTexts)();
    } rooms[] = {
        {"model", &registerModelStrings},
        {"translate: engine", &engine_texts::registerStrings},
        {"translate: part translation", &tr_texts::registerStrings},
        {"translate: tree messages", &registerTreeMessages},
        {"translate: text to braille", &text_braille_texts::registerStrings},
        {"layout", &layout_strings::registerStrings},
        {"musicxml", &musicxml_strings::registerStrings},
        {"dialogs", &dialog_texts::registerAll},
        {"dialogs: settings", &settings_texts::registerAll},
        {"midiedit: conversion", &convert_state::registerStrings},
        {"midiedit: insertion", &insert_texts::registerStrings},
        {"midiedit: tools", &tool_texts::registerStrings},
        {"midiedit", &midiedit_state::registerStrings},
        {"app", &app_strings::registerStrings},
        {"app: embossing", &embossing_strings::registerStrings},
        {"app: ink print", &print_strings::registerStrings},
        {"app: speech", &talker_strings::registerStrings},
        {"app: score files", &score_files::registerStrings},
    };
    // The difference below needs both lists in ascending order, so the test relies on ids()
    // returning them sorted. An empty list would mean that nothing was registered at all, and the
    // test stops there.
    std::vector<int> before = platform::StringTable::ids();
    ASSERT_FALSE(before.empty());
    for (const auto& room : rooms) {
        room.registerTexts();
        const std::vector<int> after = platform::StringTable::ids();
        std::vector<int> missing;
        // Collects the ids in after that before lacks. With before 1 2 3 and a room that registers
        // 3 and 4, after is 1 2 3 4 and missing is 4, so the message reports one text, the first
        // being 4.
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(missing));
        EXPECT_TRUE(missing.empty()) << room.tables << ": " << missing.size() << " texts the program lacks, the first "
                                     << (missing.empty() ? 0 : missing.front());
        // The ids just added count as known for the next room, so a missing table is reported
        // once, under the first room that brings it.
        before = after;
    }
}

// Plants the leftovers before start and looks for them after it, because the cleaning is part of
// the start-up on a command line and not of building the program.
TEST_F(ProgramStartTest, TheStartRemovesWhatKilledRunsLeft)
{
    // A conversion folder with its copy of a score, and a MIDI file's save
    // that was killed: its note and the temporary beside the file.
    const std::filesystem::path runFolder = KyToolRuns::getWorkFolder() / "run-Ab12Cd";
    std::filesystem::create_directories(runFolder);
    writeFileBytes(runFolder / "__EXPORT_ZUVO.xml", "a copy of the score");
    // The temporary carries the full name of its target, song.mid, with a suffix added, and lies
    // in the same folder. The target itself is never created in this test.
    const std::filesystem::path temporary = files.file("song.mid.~Xy98zW");
    writeFileBytes(temporary, "half a song");
    std::filesystem::create_directories(platform::saveNotesFolder());
    // The note holds the path of the file being saved, not that of the temporary. Nothing else
    // planted here leads from the notes folder to the folder where the temporary lies.
    writeFileBytes(platform::saveNotesFolder() / "save-Q1w2E3", files.file("song.mid").string());

    ASSERT_TRUE(start(writeScore("start.tdo"))) << prompter->lastText();

    EXPECT_FALSE(std::filesystem::exists(runFolder));
    EXPECT_FALSE(std::filesystem::exists(temporary));
    // The notes folder itself has to survive the cleaning: is_empty throws for a path that does
    // not exist, so only the note inside may go.
    EXPECT_TRUE(std::filesystem::is_empty(platform::saveNotesFolder()));
}
