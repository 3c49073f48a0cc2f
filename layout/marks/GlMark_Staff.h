#pragma once

// Marks placed by a line rather than by a note: the staff's own marks (staff
// lines, clef, key and time signature, bar lines; GlMark_Staff), the texts of
// header and top lines (GlMark_Fixed), jump and repeat texts (GlMark_Jump),
// and the chord names and lyric syllables of beat groups (GlMark_BeatGroup).

#include "layout/marks/GlMark.h"

#include <array>
#include <cstdint>
#include <memory>

class GlL_Music;

class GlMark_Staff final : public GlMark {
public:
    GlMark_Staff() : GlMark(eStaff) {}

    // The elements at (0, the staff top of its line), then the next mark.
    void draw(GlLayout& layout) override;

    GlL_Music* m_line = nullptr;
    std::shared_ptr<GlMark> m_nextMark;
};

class GlMark_Fixed final : public GlMark {
public:
    GlMark_Fixed() : GlMark(eFixed) {}

    // The elements at (1, the y of its line).
    void draw(GlLayout& layout) override;

    GlLine* m_line = nullptr;
};

class GlMark_Jump final : public GlMark {
public:
    GlMark_Jump() : GlMark(eJump) {}

    void draw(GlLayout& layout) override;

    // The mark whose bar gives the position, and the jump whose anchor
    // stands in when this one has none (neither owned).
    GlMark* m_anchor = nullptr;
    GlMark_Jump* m_target = nullptr;
};

class GlMark_BeatGroup final : public GlMark {
public:
    // What the builder records in the words.
    static constexpr int kStartWord = 0;
    static constexpr int kDurationWord = 1;
    static constexpr int kPieceWord = 2;
    static constexpr int kPartWord = 3;
    static constexpr int kNoteMeasureWord = 4;
    static constexpr int kNotePartWord = 5;
    static constexpr int kNoteSerialWord = 6;

    GlMark_BeatGroup() : GlMark(eUnsetMark) {}

    void draw(GlLayout& layout) override;

    std::array<std::int32_t, 10> m_words{};
};
