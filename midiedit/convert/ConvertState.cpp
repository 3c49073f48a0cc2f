/*
 * Remembers whether the message about repeat signs was shown, so that further reports stay silent
 * until reset() clears the flag. Resetting and registering strings also run the layout's
 * counterparts, so callers need only this level.
 */
#include "midiedit/convert/ConvertState.h"

#include "layout/LayoutState.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <array>

namespace convert_state {
namespace {

constexpr std::array<platform::StringEntry, 5> kStrings{{
    {kRepeatNotConverted, "リピート1回目等はMIDIエディタで未サポートのため、消去されます",
     "Repeat symbols cannot convert to MIDI."},
    {kUntranslatedAsRests, "翻訳されていない小節は、休みとして演奏します：%1",
     "Measures that are not translated play as rests: %1"},
    {kUntranslatedPlace, "第%1パート第%2小節", "part %1 measure %2"},
    {kUntranslatedSeparator, "、", ", "},
    {kUntranslatedMore, "ほか%1箇所", " and %1 more"},
}};

bool g_repeatReported = false;

} // namespace

void reportUnsupportedRepeat()
{
    if (g_repeatReported)
        return;
    // Set before the box opens, so a report arriving while it is still showing returns at once.
    g_repeatReported = true;
    platform::MsgBox::show(platform::StringTable::load(kRepeatNotConverted));
}

bool unsupportedRepeatReported()
{
    return g_repeatReported;
}

void reset()
{
    g_repeatReported = false;
    layout_state::reset();
}

// Holds the layout's entries only; this room's own flag is read through
// unsupportedRepeatReported().
std::vector<std::string> leftovers()
{
    return layout_state::leftovers();
}

void registerStrings()
{
    layout_state::registerStrings();
    platform::StringTable::registerStrings(kStrings);
}

} // namespace convert_state
