/*
 * Holds the Japanese and English wording of the engine's numbered messages, with the small
 * functions that hand texts out. The wording goes into the platform string table in one call, and
 * a message is later fetched from there by its number. Texts kept as pairs in the header bypass
 * the table and go straight to the locale choice. Number patterns are filled in a separate step,
 * once a wording has been picked.
 */
#include "translate/engine/EngineTexts.h"

#include "platform/strings/StringTable.h"

#include <array>

namespace engine_texts {
namespace {

// The array size is written out, so a new message needs its number in the header, a row here and a
// larger count; a row too many does not compile.
constexpr std::array<platform::StringEntry, 17> kStrings{{
    {kBarLineInHeader, "ヘッダ部,トップ部に小節線は入力できません。", "Cannot input Barline in header, top."},
    {kBlankLineInput, "段の間の空行には入力できません", "Cannot input any in blank line."},
    {kBarLinePasteInHeader, "ヘッダ部またはトップ部には小節線・終止線を含むシンボル列をペーストできません",
     "Cannot paste barline in header and top."},
    {kLastReturnOfTopOrHeader, "トップ部、またはヘッダ部最後の改行は削除できません",
     "Cannot delete last return of tho and header."},
    {kLastReturnOfPart, "各パートの最後の改行は削除できません", "Cannot delete last return of a part."},
    {kPageBreakOnTopLine, "この行はページの第1行です。改ページ指定できません。", "Cannot input change-page in top."},
    {kPageBreakOnLastLine, "この行は最終行です。改ページ指定できません。\n改行または段がえを行ってから改ページ指定してください。",
     "Cannot set change-page to last line.\nAdd line by change-line and set change-page."},
    {kNoTranslateBarLine, "小節線、終止線、複縦線、改行、段がえを非翻訳点字に指定できません",
     "Cannot set barline, change-line to not-translate symbols."},
    {kBlockChangeWithSelection, "削除と段がえを同時に行うことはできません。削除してから段がえを行ってください",
     "Cannot delete and insert change-line at once."},
    {kBlockChangeUntranslated,
     "小節線まで入力し、翻訳してから段換えしてください。\n\n段がえのために必要な点字はその後に加えてください。",
     "Input till barline and Tranlate and change-block in turn.\n\nThe brailles needed for change-line must add at last."},
    {kBlockChangesMoved, "前の段がえ位置が同じ小節位置でなくなっています。前の段がえを削除し、挿入しなおしてください",
     "Measures of change-block must be same in all parts. Delete change-block and set again."},
    {kBlockChangeInUntranslatedMeasure,
     "段がえを入力できません。\n小節の途中で入力するときは、入力する小節のすべてのパートが翻訳を通っていなければなりません",
     "Cannot insert change-block to pre-translation measures.\n Insert change-block after Translation."},
    {kBlockChangeInRepeat, "段がえは、小節のくりかえし・長休符の小節の、前後の小節線の後で行ってください。",
     "Insert change-block after or before the measure of repeat, long rest."},
    {kBlockChangeEmptyParts, "他のパートが入力されていないので、段がえできません",
     "Input all parts of measure before insert change-block."},
    {kNoTranslationInfo, "仮翻訳状態では、翻訳情報がありません", "No translation information for pre-translation brailles."},
    {kPageBreakNotAtLineChange, "改ページの挿入・削除は、改行または段がえの位置で入力してください",
     "Set change-page at change-line or change-block."},
    {kStemGroupNote, "ステムの集合音符はありません。", "Stem Note cannot be Group Note."},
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

std::string_view TextPair::text() const
{
    return platform::localeText(japanese, english);
}

// Walks the pattern byte by byte and copies what is not a placeholder, so "%d / %d" with {3, 12}
// gives "3 / 12". Once the numbers run out, a further "%d" is copied as it stands; surplus numbers
// are dropped.
std::string formatNumbers(std::string_view pattern, std::initializer_list<int> numbers)
{
    std::string text;
    auto next = numbers.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "%d") == 0 && next != numbers.end()) {
            text += std::to_string(*next++);
            // Together with the loop's own increment this skips both characters of the
            // placeholder.
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

} // namespace engine_texts
