/*
 * Supplies the messages that NotePreview and MixerVolume load by id. The table is constant, so
 * reset and leftovers have nothing of their own to do and pass straight on to convert_state.
 */
#include "midiedit/preview/PreviewState.h"

#include "midiedit/convert/ConvertState.h"
#include "platform/strings/StringTable.h"

#include <array>

namespace preview_state {
namespace {

// A row is tied to its message by the id and not by its place, so rows can be moved, but the array
// size must follow when one is added.
constexpr std::array<platform::StringEntry, 8> kStrings{{
    {kNotTranslated, "仮翻訳のパートは演奏できません", "Cannot play pre-translation part."},
    {kNotScoreLine, "五線部以外は演奏できません", "Cannot play header, top line. Move caret to score line."},
    {kNoMixerLine, "ミキサーライン取得失敗", "Cannot get mixer line."},
    {kNoMixerControl, "ミキサーコントロール取得失敗", "Cannot get mixer control."},
    {kNoMixerDetails, "ミキサーコントロールディテール取得失敗", "Cannot get mixer control details."},
    {kCannotSetMidiVolume, "MIDI音量を設定できません", "Cannot change MIDI volume."},
    {kCannotSetMixerVolume, "ミキサー音量を設定できません", "Cannot change mixer volume."},
    {kCannotSetVoiceVolume, "音声出力音量を設定できません", "Cannot change screen reader volume."},
}};

} // namespace

void reset()
{
    convert_state::reset();
}

std::vector<std::string> leftovers()
{
    return convert_state::leftovers();
}

// Has to run before the first warning is shown, so that the ids can be found; one call also covers
// the texts of convert_state.
void registerStrings()
{
    convert_state::registerStrings();
    platform::StringTable::registerStrings(kStrings);
}

} // namespace preview_state
