#pragma once

// The translation state carried from word to word of a part-measure, and from
// part-measure to part-measure: the context bits of the line, the measure
// repeat and metronome mark being read, the part mode (group words, one note
// state per voice, metre, key, clef, open signs), the current voice and the
// voice divisions of the part-measure.

#include "model/state/ScPartMode.h"

#include <cstdint>
#include <vector>

// One voice division of a part-measure: ((part division << 12 | in-part
// number) << 3 | in-part flag) x 2 | second flag.
struct TrBuwakeUchiwake {
    std::uint32_t code = 0;
};

class TrState {
public:
    TrState() = default;
    TrState(const TrState& other) { copyFrom(other); }
    TrState& operator=(const TrState& other)
    {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    ~TrState() = default;

    // The start state of a part-measure: the fields given, the part mode
    // copied with its voice list emptied, no current voice.
    void init(const ScPartMode& mode, std::uint16_t tempo, std::uint32_t modes, std::uint32_t lines,
              std::uint32_t measureRepeat);
    // Every field copied; the part mode by ScPartMode::assign, the division
    // codes as new values.
    void copyFrom(const TrState& other);
    // The note state of the current voice (created when the voice has none
    // yet); the first voice's, which becomes current, when no voice is
    // current; null when the part mode holds no voice at all.
    SNoteAttrMode* currentAttrMode();
    // The signs of a note group are complete: no metronome mark, no pending
    // signs, and the current voice stepped past its note.
    void afterGroupClosed();

    DiMode& diMode() { return partMode.m_di_mode; }
    const DiMode& diMode() const { return partMode.m_di_mode; }
    int voiceKey1() const { return static_cast<int>(voiceKey >> 16); }
    int voiceKey2() const { return static_cast<int>((voiceKey >> 4) & 0xfff); }
    static std::uint32_t makeVoiceKey(int key1, int key2)
    {
        return static_cast<std::uint32_t>(key1) << 16 | static_cast<std::uint32_t>(key2 & 0xfff) << 4;
    }

    std::uint32_t modeFlags = 0;
    std::uint32_t lineFlags = 0;
    std::uint32_t measureRepeatState = 0;
    ScPartMode partMode;
    std::uint16_t tempoState = 0;
    std::uint32_t voiceKey = 0;
    std::vector<TrBuwakeUchiwake> divisionCodes;
};
