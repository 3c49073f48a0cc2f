#pragma once

// The type of one part of a score: its kind (staff, piano hand, lyric or
// chord-name part), clef, chord direction, label, MIDI track and channel, ten
// sound settings and its names.

#include "model/score/PartKind.h"
#include "model/score/ScPartInfo.h"
#include "model/undo/UndoObj.h"

#include <array>
#include <cstdint>
#include <string>

// The sound settings by kind, in the order of the setting-offset table.
enum class SoundSettingKind { Port, Bank, Program, Volume, Pan, Expression, Reverb, Chorus, PitchBendRange, Transpose };

// The offset (ticks after the part's set-up position) of a setting kind, in
// the table's own order; entry 10 is the stride between tracks (30).
int soundSettingOffset(int kind);

// One sound setting: the tick where its set-up event goes (-1 = off) and its value.
struct SoundSetting {
    std::int32_t position = -1;
    std::int32_t value = 0;
    friend bool operator==(const SoundSetting&, const SoundSetting&) = default;
};

// The sound settings as the part dialogs give them: a switch and a value for each.
struct SoundSettingsInput {
    bool portOn = false;
    int port = 0;
    bool toneOn = false;  // bank and program together
    int bankMsb = 0;
    int bankLsb = 0;
    int program = 0;
    bool reverbOn = false;
    int reverb = 0;
    bool chorusOn = false;
    int chorus = 0;
    bool volumeOn = false;
    int volume = 100;
    bool expressionOn = false;
    int expression = 127;
    bool panOn = false;
    int pan = 0;
    bool pitchBendRangeOn = false;
    int pitchBendRange = 0;
    bool transposeOn = false;
    int transpose = 0;
};

class ScPartType : public UndoObj {
public:
    static constexpr int kClassId = 1;
    static constexpr int kAutomaticClef = 17;

    // The ten settings in stored order.
    enum Setting { Port, Bank, Program, Reverb, Chorus, Volume, Expression, Pan, PitchBendRange, Transpose, SettingCount };

    ScPartType();
    ScPartType(const ScPartType& other) = default;
    ScPartType& operator=(const ScPartType& other) = default;
    std::unique_ptr<UndoObj> clone() const override { return std::make_unique<ScPartType>(*this); }

    void assign(const ScPartType& other) { *this = other; }
    // Every field but the channel.
    bool equals(const ScPartType& other) const;
    void getSettings(int& kind, int& clef, int& chordDirection, std::string& label, int& staffPrint, int& track) const;
    void setup(int kind, int clef, int chordDirection, const std::string& label, int staffPrint, int track, int channel,
               int finger, int strings, int attachedPart, int lyricLine);
    void reset();
    void setSoundSettings(int track, const SoundSettingsInput& input);
    void copySoundSettings(const ScPartType& other);
    // Switches one setting on with the value, at the set-up position of its kind.
    void setSettingPair(Setting setting, SoundSettingKind kind, int value) { placeSetting(setting, kind, true, value); }

    std::int32_t m_kind = kStaffPart;  // a PartKind
    std::int32_t m_clef = kAutomaticClef;
    std::int32_t m_chord_direction = 0;
    std::string m_label;
    std::int32_t m_finger = 1;
    std::int32_t m_strings = 0;
    std::int32_t m_staffPrint = 1;
    std::int32_t m_track = 2;
    std::int32_t m_channel = 1;
    std::int32_t m_optionA = 14;
    std::int32_t m_optionB = 14;
    std::int32_t m_optionC = 0;
    std::int32_t m_attached_part = -1;
    std::int32_t m_lyric_line = -1;
    std::array<SoundSetting, SettingCount> m_sound;
    ScPartInfo m_info;

private:
    void placeSetting(Setting setting, SoundSettingKind kind, bool on, int value);
};
