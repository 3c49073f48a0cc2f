/*
 * Keeps the layout's messages as table entries of id, Japanese text and English text, and passes
 * registration and lookup on to the platform string table.
 */
#include "layout/LayoutStrings.h"

#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <array>

namespace layout_strings {
namespace {

constexpr std::array<platform::StringEntry, 4> kStrings{{
    {kMemoryLack, "メモリ不足です", "Memory lack."},
    {kSetPrinter, "プリンタが設定されていません", "Set printer."},
    {kNoMoreReduction, "これ以上は縮小できません", "No more recuction."},
    {kEsa721OnPrinterPort, "WindowsNTでのESA721プリンタ出力は、未サポートです",
     "Cannot use ESA721 Braille Printer on WindowsNT."},
}};

} // namespace

void registerStrings()
{
    platform::StringTable::registerStrings(kStrings);
}

std::string load(int id)
{
    return platform::StringTable::load(id);
}

// The text comes from the string table, so registerStrings has to run before this.
void showMemoryLack()
{
    platform::MsgBox::show(load(kMemoryLack));
}

} // namespace layout_strings
