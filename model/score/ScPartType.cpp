/*
 * Keeps the type of a part and works out where its sound settings go on the time line. A setting
 * that is switched on gets a tick computed from the part's track and the setting's kind; one that
 * is off has position -1 but still stores its value. The bulk setters and the single-setting call
 * all pass through placeSetting, which depends on m_track being up to date.
 */
#include "model/score/ScPartType.h"

#include "model/score/SharedUtilities.h"

namespace {

// Offsets of the settings in the order port, bank, program, volume, pan,
// expression, reverb, chorus, pitch-bend sensitivity, transpose; then the track stride.
constexpr std::array<int, 11> kSoundSettingOffsets = {0, 5, 15, 20, 20, 20, 25, 25, 25, 0, 30};
constexpr int kTrackStride = 10;  // index of the stride in the table
constexpr int kFirstSetupTick = 480;

}  // namespace

int soundSettingOffset(int kind)
{
    // Index 10 is in range too and returns the track stride, 30; anything outside the table gives
    // 0.
    if (kind < 0 || kind >= static_cast<int>(kSoundSettingOffsets.size()))
        return 0;
    return kSoundSettingOffsets[static_cast<std::size_t>(kind)];
}

ScPartType::ScPartType()
{
    // These values last only until setup() or setSoundSettings(), which overwrite every value,
    // switched on or not.
    m_sound[Reverb].value = 40;
    m_sound[Volume].value = 100;
    m_sound[Expression].value = 127;
}

bool ScPartType::equals(const ScPartType& o) const
{
    return m_kind == o.m_kind && m_clef == o.m_clef && m_chord_direction == o.m_chord_direction &&
           m_label == o.m_label && m_finger == o.m_finger && m_strings == o.m_strings &&
           m_staffPrint == o.m_staffPrint && m_track == o.m_track && m_optionA == o.m_optionA &&
           m_optionB == o.m_optionB && m_optionC == o.m_optionC && m_attached_part == o.m_attached_part &&
           m_lyric_line == o.m_lyric_line && m_sound == o.m_sound && m_info.equals(o.m_info);
}

void ScPartType::getSettings(int& kind, int& clef, int& chordDirection, std::string& label, int& staffPrint,
                             int& track) const
{
    kind = m_kind;
    clef = m_clef;
    chordDirection = m_chord_direction;
    label = m_label;
    staffPrint = m_staffPrint;
    track = m_track;
}

void ScPartType::setup(int kind, int clef, int chordDirection, const std::string& label, int staffPrint, int track,
                       int channel, int finger, int strings, int attachedPart, int lyricLine)
{
    m_kind = kind;
    m_clef = clef;
    m_chord_direction = chordDirection;
    m_label = label;
    m_staffPrint = staffPrint;
    m_track = track;
    m_channel = channel;
    m_finger = finger;
    m_strings = strings;
    m_attached_part = attachedPart;
    m_lyric_line = lyricLine;
    m_optionC = 0;
    // A default input switches all ten settings off, with volume 100, expression 127 and the other
    // values 0. Options A and B keep what they had.
    setSoundSettings(track, SoundSettingsInput{});
}

void ScPartType::reset()
{
    std::string label;
    formatPartLabel(label, 0, 0, 0, 1, 1, 1);
    setup(0, 0, 0, label, 1, 2, 1, 1, 1, -1, -1);
    m_info.setDefaultNames(0, 1);
}

void ScPartType::placeSetting(Setting setting, SoundSettingKind kind, bool on, int value)
{
    // Two orders meet here: setting indexes the stored array, kind the offset table. Reverb is 3
    // in the first and 6 in the second, so the arguments must name the same setting.
    SoundSetting& s = m_sound[setting];
    s.value = value;
    if (!on)
        s.position = -1;
    else if (s.position == -1)
        s.position = kFirstSetupTick + (m_track - 2) * kSoundSettingOffsets[kTrackStride] +
                     soundSettingOffset(static_cast<int>(kind));
}

void ScPartType::setSoundSettings(int track, const SoundSettingsInput& in)
{
    // Must come before the calls below, which compute ticks from m_track.
    m_track = track;
    placeSetting(Port, SoundSettingKind::Port, in.portOn, in.port);
    // The two bank bytes become one number: MSB 1 and LSB 2 give 130. One switch governs bank and
    // program.
    placeSetting(Bank, SoundSettingKind::Bank, in.toneOn, in.bankMsb * 128 + in.bankLsb);
    placeSetting(Program, SoundSettingKind::Program, in.toneOn, in.program);
    placeSetting(Reverb, SoundSettingKind::Reverb, in.reverbOn, in.reverb);
    placeSetting(Chorus, SoundSettingKind::Chorus, in.chorusOn, in.chorus);
    placeSetting(Volume, SoundSettingKind::Volume, in.volumeOn, in.volume);
    placeSetting(Expression, SoundSettingKind::Expression, in.expressionOn, in.expression);
    placeSetting(Pan, SoundSettingKind::Pan, in.panOn, in.pan);
    placeSetting(PitchBendRange, SoundSettingKind::PitchBendRange, in.pitchBendRangeOn, in.pitchBendRange);
    placeSetting(Transpose, SoundSettingKind::Transpose, in.transposeOn, in.transpose);
}

void ScPartType::copySoundSettings(const ScPartType& other)
{
    // The copied positions were computed for the other part's track, so the track goes with them.
    m_track = other.m_track;
    m_sound = other.m_sound;
}
