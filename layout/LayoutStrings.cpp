#include "layout/LayoutStrings.h"

#include "platform/ui/MsgBox.h"
#include "platform/ui/StringTable.h"

#include <array>

namespace layout_strings {
namespace {

constexpr std::array<platform::StringEntry, 2> kStrings{{
    {kMemoryLack, "メモリ不足です", "Memory lack."},
    {kNoMoreReduction, "これ以上は縮小できません", "No more recuction."},
}};

} // namespace

std::string load(int id)
{
    static const bool registered = [] {
        platform::StringTable::registerStrings(kStrings);
        return true;
    }();
    (void)registered;
    return platform::StringTable::load(id);
}

void showMemoryLack()
{
    platform::MsgBox::show(load(kMemoryLack));
}

} // namespace layout_strings
