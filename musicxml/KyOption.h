#pragma once

// The choices of one MusicXML import or automatic layout: which groups of
// signs to carry over, which parts to take and how many measures to put on
// each braille line. A flag is 1 when its group is kept, 0 when it is left out.

#include <string>
#include <vector>

class Score;

class KyOption {
public:
    // The sign groups, in the order of the option's flags.
    enum Flag {
        kSlur = 0,          // slurs
        kStaccato = 1,      // staccato and the like
        kExpression = 2,    // expression terms and abbreviations
        kPedal = 3,         // pedal, finger and string signs
        kDoubling = 4,      // abbreviation of three or more repeats
        kMeasureRepeat = 5, // measure repeats
        kClef = 6,          // clef and octave signs
        kLyric = 7,         // lyrics
        kFlagCount = 8,
    };

    // Every group kept, no part flags, no layout text.
    KyOption();
    virtual ~KyOption() = default;
    KyOption(const KyOption&) = default;
    KyOption& operator=(const KyOption&) = default;

    // Takes the other option's flags, part flags and layout text.
    void copyFrom(const KyOption& other);
    // Every group kept and every part of the score taken.
    void resetForScore(const Score& score);

    int flag(Flag which) const { return m_flags[which]; }
    void setFlag(Flag which, int value) { m_flags[which] = value; }

    int getPartFlagCount() const { return static_cast<int>(m_part_flags.size()); }
    // 0 for a part outside the list.
    int getPartFlag(int part) const;
    void setPartFlags(std::vector<int> flags) { m_part_flags = std::move(flags); }
    const std::vector<int>& getPartFlags() const { return m_part_flags; }

    // The measures-per-line list of the automatic layout ("4,4,6,4,4"); empty
    // when no braille print layout is wanted.
    const std::string& getLayoutText() const { return m_layout_text; }
    void setLayoutText(std::string text) { m_layout_text = std::move(text); }

private:
    int m_flags[kFlagCount];
    std::vector<int> m_part_flags;
    std::string m_layout_text;
};
