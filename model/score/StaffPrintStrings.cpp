/*
 * Supplies the staff-print messages in Japanese and English, adding them to the shared string
 * table the first time one is loaded.
 */
#include "model/score/StaffPrintStrings.h"

#include "platform/ui/StringTable.h"

namespace staff_print_strings {
namespace {

constexpr platform::StringEntry kStaffPrintStrings[] = {
    {kRepeatsDiffer,
     "小節のくりかえし・長休符は、同時に印刷する全パートで同じ指定でないと五線譜印刷できません。\n\n%1小節目 第%2パート",
     "Cannot print the parts at once when repeat measures or long rest measures are not same.\nChoose same parts to "
     "print at once.\n\nmeasure no=%1 part no=%2"},
    {kNoPartToPrint, "印刷するパートを1つ以上指定してください", "Choose the parts to print."},
};

} // namespace

std::string load(int id)
{
    // The static initializer runs once, before the first lookup, so the ids are registered by
    // then.
    static const bool registered = [] {
        platform::StringTable::registerStrings(kStaffPrintStrings);
        return true;
    }();
    (void)registered;
    return platform::StringTable::load(id);
}

} // namespace staff_print_strings
