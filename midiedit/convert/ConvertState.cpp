#include "midiedit/convert/ConvertState.h"

#include "layout/LayoutState.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <array>

namespace convert_state {
namespace {

constexpr std::array<platform::StringEntry, 1> kStrings{{
    {kRepeatNotConverted, "リピート1回目等はMIDIエディタで未サポートのため、消去されます",
     "Repeat symbols cannot convert to MIDI."},
}};

bool g_repeatReported = false;

} // namespace

void reportUnsupportedRepeat()
{
    if (g_repeatReported)
        return;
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
