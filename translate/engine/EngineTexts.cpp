#include "translate/engine/EngineTexts.h"

#include "platform/strings/StringTable.h"

#include <array>

namespace engine_texts {
namespace {

constexpr std::array<platform::StringEntry, 7> kStrings{{
    {kBarLineInHeader, "ヘッダ部,トップ部に小節線は入力できません。", "Cannot input Barline in header, top."},
    {kBlankLineInput, "段の間の空行には入力できません", "Cannot input any in blank line."},
    {kBarLinePasteInHeader, "ヘッダ部またはトップ部には小節線・終止線を含むシンボル列をペーストできません",
     "Cannot paste barline in header and top."},
    {kLastReturnOfTopOrHeader, "トップ部、またはヘッダ部最後の改行は削除できません",
     "Cannot delete last return of tho and header."},
    {kLastReturnOfPart, "各パートの最後の改行は削除できません", "Cannot delete last return of a part."},
    {kNoTranslationInfo, "仮翻訳状態では、翻訳情報がありません", "No translation information for pre-translation brailles."},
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

} // namespace engine_texts
