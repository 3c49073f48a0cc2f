#pragma once

// The commands of the braille music score window, as one table: id, menu
// text in Japanese and English (a tab before the accelerator shown), the keys
// of the window's two accelerator tables, the handler of the score view, its
// arguments, and the rules that enable and check its menu entry. The menus,
// the toolbars, the keys and the context menus all run commands through it.

#include <span>
#include <string_view>

class CDotwenView;
struct ScoreCommand;

using ScoreCommandHandler = void (CDotwenView::*)(const ScoreCommand&);

// When a command can run.
enum class EnableRule {
    Always,
    CanUndo,          // the undo history can step back
    CanRedo,
    Selection,        // symbols are selected
    ClipboardFormat,  // the clipboard offers one of the engine's two formats
    NotAt128th,       // the note value is not the 128th
    ModeNot2,         // the score's chord writing method is not 2
    Mode1,
    Mode2,
    Never,            // an entry of the menu that nothing handles
    Application,      // the application's rule (no print preview shown)
};

// What puts the check mark on a menu entry.
enum class CheckRule { None, NoteValue, Pickup, AutoTranslate, StaffShown, Abbreviations, Rules, LargeToolBars };

namespace command_flags {
inline constexpr int kNone = 0;
// The handler sets the application's command flag first, so that the keys of
// the accelerator are not taken as braille dots.
inline constexpr int kCommandFlag = 1;
} // namespace command_flags

struct ScoreCommand {
    int id;
    std::string_view japanese; // menu text; empty when there is no menu entry
    std::string_view english;
    // Keys of both accelerator tables, separated by ";" (Qt's key names), and
    // keys of the Japanese table only.
    std::string_view keys;
    std::string_view japaneseOnlyKeys;
    ScoreCommandHandler handler;
    // The handler's arguments: a sign's kind, row and column; or a value in
    // `kind` (note value, colour index, zoom percent, dialog template, mode).
    int kind;
    int row;
    int column;
    int flags;
    EnableRule enable;
    CheckRule check;
};

namespace score_commands {

std::span<const ScoreCommand> all();
// Null when the score view has no command of that id.
const ScoreCommand* find(int id);

} // namespace score_commands
