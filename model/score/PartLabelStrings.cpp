/*
 * Holds the Japanese and English part-label texts under their ids and hands them to the shared
 * string table, from which load() then reads.
 */
#include "model/score/PartLabelStrings.h"

#include "platform/ui/StringTable.h"

namespace part_label_strings {
namespace {

constexpr platform::StringEntry kLabelStrings[] = {
    {kStaffPartPrefix, "パート-", "Part-"},
    {kRightHandPrefix, "ピアノ右手-", "Piano R-"},
    {kLeftHandPrefix, "ピアノ左手-", "Piano L-"},
    {kGClef, "ト音", "G-clef"},
    {kFClef, "ヘ音", "F-clef"},
    {kChordPartPrefix, "コード-", "Chord-"},
    {kLyricPartPrefix, "歌詞-", "Lyric-"},
    {kCClef, "ハ音", "C Clef"},
    {kPercussionClef, "パーカッション", "Percussion"},
    {kChordFromLower, "和音は下から", "Chord from Lower"},
    {kChordFromUpper, "和音は上から", "Chord from Upper"},
    {kFingerSigns, "指記号", "Finger"},
    {kStringSigns, "弦記号", "string symbol"},
    {kBlankLinePrefix, "空行-", "Blank Line-"},
};

} // namespace

std::string load(int id)
{
    // A static local is initialized once, even with concurrent callers, so the texts are
    // registered on the first load() and before any lookup below.
    static const bool registered = [] {
        platform::StringTable::registerStrings(kLabelStrings);
        return true;
    }();
    (void)registered;
    return platform::StringTable::load(id);
}

} // namespace part_label_strings
