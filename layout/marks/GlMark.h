#pragma once

// A staff-notation mark: what the staff notation draws for one placed symbol,
// one bar or one line. The staff-mark kinds derive from it; the layout tree
// keeps marks in GlMarkList, hands them to bars and draws them.

class DiWord;
class GlBar;
class GlLayout;

class GlMark {
public:
    static constexpr int kNoteKind = 0;

    virtual ~GlMark() = default;

    virtual void draw(GlLayout& layout) = 0;
    // The mark kind (0 a note mark).
    virtual int getKind() const = 0;
    // The dictionary entry the mark was made for, or null.
    virtual const DiWord* getEntry() const = 0;
    // The vertical extent of the mark, relative to the staff top.
    virtual int getTop() const { return 0; }
    virtual int getBottom() const { return 0; }

    GlBar* getBar() const { return m_bar; }
    void setBar(GlBar* bar) { m_bar = bar; }

private:
    GlBar* m_bar = nullptr;
};
