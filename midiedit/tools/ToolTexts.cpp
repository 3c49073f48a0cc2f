/*
 * Holds the Japanese and English text for each tool text id and hands the whole table to the
 * string table.
 */
#include "midiedit/tools/ToolTexts.h"

#include "platform/strings/StringTable.h"

#include <array>

namespace tool_texts {
namespace {

// The count must grow with the list: one entry too many does not compile, while a count too high
// leaves empty entries at the end.
constexpr std::array<platform::StringEntry, 11> kStrings{{
    {kChannelFilter, "チャンネルフィルター", "Channel Filter"},
    {kTrackFilter, "トラックフィルター", "Track Filter"},
    {kEventFilter, "イベントフィルター", "Event Filter"},
    {kInsertEvent, "イベント挿入", "Insert Event"},
    {kInsertSheet, "拡張イベント挿入", "Insert SysEx Event"},
    {kRegionPointer, "リージョンポインター", "Region Pointer"},
    {kPlayPanel, "プレイパネル", "Play Pannel"},
    {kMetronome, "メトロノーム", "Metronome"},
    {kUndoDone, "アンドゥ実行", "Undo"},
    {kBackDone, "前に戻る実行", "Back"},
    {kNextDone, "先に進める実行", "Next"},
}};

}  // namespace

void registerStrings()
{
    platform::StringTable::registerStrings(kStrings);
}

}  // namespace tool_texts
