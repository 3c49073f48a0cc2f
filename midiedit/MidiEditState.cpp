/*
 * Resets the MIDI windows' shared state and registers their strings, mostly by passing the call on
 * to the modules beneath; the untitled counter and the window titles are handled here.
 */
#include "midiedit/MidiEditState.h"

#include "midiedit/preview/PreviewState.h"
#include "midiedit/core/MidiCoreState.h"
#include "midiedit/document/CDwScrDoc.h"
#include "midiedit/insert/InsertTexts.h"
#include "midiedit/tools/ToolTexts.h"
#include "platform/strings/StringTable.h"

#include <array>

namespace midiedit_state {
namespace {

// Each entry holds an id, the Japanese text and the English text, in that order.
constexpr std::array<platform::StringEntry, 4> kStrings{{
    {kListWindow, "リストウィンドウ", "List Window"},
    {kPianoRoll, "ピアノロール", "Piano Roll"},
    {kUntitled, "無題", "Untitled"},
    {kKeyboard, "キーボード", "Keyboard"},
}};

} // namespace

void reset()
{
    CDwScrDoc::resetUntitledCounter();
    midicore_state::reset();
    preview_state::reset();
}

std::vector<std::string> leftovers()
{
    return preview_state::leftovers();
}

void registerStrings()
{
    preview_state::registerStrings();
    insert_texts::registerStrings();
    tool_texts::registerStrings();
    platform::StringTable::registerStrings(kStrings);
}

} // namespace midiedit_state
