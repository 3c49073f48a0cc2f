/*
 * Holds the Japanese and English messages for an insertion that could not be made and hands them
 * to the platform's string table under the ids of the header.
 */
#include "midiedit/insert/InsertTexts.h"

#include "platform/strings/StringTable.h"

#include <array>

namespace insert_texts {
namespace {

// The %d of kStoreError is registered as it stands, so whoever shows that text has to fill in the
// error number.
constexpr std::array<platform::StringEntry, 5> kStrings{{
    {kNoDocument, "MIDIの曲が開かれていないため、挿入できません。", "No MIDI song is open to insert into."},
    {kBadCount, "分割数が正しくありません。1から9999までの数か、2:1 のようにコロンで区切った比を入力してください。",
        "The division is not valid: type a number from 1 to 9999, or proportions separated by colons such as 2:1."},
    {kBadStep, "音符の長さが正しくありません。0以上の長さを入力してください。",
        "The note length is not valid: type a length of 0 or more."},
    {kBadLength, "システムエクスクルーシブの長さは2以上にしてください。",
        "The system exclusive length must be 2 or more."},
    {kStoreError, "イベントを挿入できませんでした (エラー %d)。", "The event could not be inserted (error %d)."},
}};

}  // namespace

void registerStrings()
{
    platform::StringTable::registerStrings(kStrings);
}

}  // namespace insert_texts
