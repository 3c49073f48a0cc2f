/*
 * Registers the paper label texts with the shared string table on the first lookup, once even when
 * threads race, then answers each lookup from that table.
 */
#include "model/lines/PaperFormatStrings.h"

#include "platform/ui/StringTable.h"

namespace paper_format_strings {
namespace {

constexpr platform::StringEntry kPaperStrings[] = {
    {kCellsAndLines, "%1 マス %2 行", "%1 cols %2 lines"},
    {kUnspecifiedPaper, "指定なし", "Unspecified"},
};

} // namespace

std::string load(int id)
{
    static const bool registered = [] {
        platform::StringTable::registerStrings(kPaperStrings);
        return true;
    }();
    (void)registered;
    return platform::StringTable::load(id);
}

} // namespace paper_format_strings
