/*
 * Lays out the numbered bracket of a note group and fits the notes' stems and beam data to it.
 * setNotes() comes first, since layout() uses the group up and empties it. layout() runs a line
 * between the outer entries, moves it past the inner ones and out of the band from y 0 to 4 staff
 * spaces, then writes stem ends and extents into the notes before adding the drawn elements.
 * Smaller y is higher up.
 */
#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/marks/GlMark_Spanning.h"
#include "layout/page/GlSymbol.h"

#include "model/dictionary/DiWord.h"

#include <algorithm>

namespace {

constexpr int kNumberFontKind = 8;

bool isNote(const GlMark_Note* note)
{
    return note && note->m_word && note->m_word->kind() == eDNote;
}

// A straight bracket line from (xa, ya) to (xb, yb).
struct BracketLine {
    int xa;
    int ya;
    int xb;
    int yb;
    // Multiplies before dividing to keep precision: from (0, -10) to (30, -16), x 10 gives -12. A
    // vertical line returns ya, which avoids dividing by zero.
    int yAt(int x) const { return xb == xa ? ya : ya + (x - xa) * (yb - ya) / (xb - xa); }
    void shift(int dy)
    {
        ya += dy;
        yb += dy;
    }
};

} // namespace

// A null entry returns 0 before anything is stored, so the earlier group stays. A symbol whose
// mark is no note mark is stored as null: layout() skips it, but m_count still includes it.
int GlMark_Triplet::setNotes(std::span<GlSymbol* const> placed, int count, int number)
{
    count = std::min(count, static_cast<int>(placed.size()));
    for (int i = 0; i < count; ++i)
        if (!placed[static_cast<std::size_t>(i)])
            return 0;
    m_number = number;
    m_count = count;
    m_notes.clear();
    for (int i = 0; i < count; ++i)
        m_notes.push_back(dynamic_cast<GlMark_Note*>(placed[static_cast<std::size_t>(i)]->getMark()));
    return 1;
}

void GlMark_Triplet::layout()
{
    std::vector<GlMark_Note*> notes;
    for (GlMark_Note* note : m_notes)
        if (note && note->headString())
            notes.push_back(note);
    const auto firstNote = std::find_if(notes.begin(), notes.end(), isNote);
    // A head at x 0 is a real position: only an unplaced head (-999) has none.
    if (firstNote == notes.end() || (*firstNote)->headX() == kUnset) {
        m_notes.clear();
        layoutNextAttr();
        return;
    }
    const int s = metrics().staffSpace;
    const int h = noteHeadWidth();
    m_placement = (*firstNote)->isStemUp() ? 1 : 0;
    const bool above = m_placement == 1;
    GlMark_Note& first = *notes.front();
    GlMark_Note& last = *notes.back();
    BracketLine line{above ? first.headX() : first.headX() - h,
                     first.headY() + (above ? first.m_top : first.m_bottom),
                     above ? last.headX() + h : last.headX(),
                     last.headY() + (above ? last.m_top : last.m_bottom)};

    // Inner notes that reach past the straight line push it away from them.
    int largest = 0;
    int smallest = 0;
    for (std::size_t i = 1; i + 1 < notes.size(); ++i) {
        const GlMark_Note& note = *notes[i];
        const int d = line.yAt(note.headX()) - (note.headY() + (above ? note.m_top : note.m_bottom)) + s;
        largest = std::max(largest, d);
        smallest = std::min(smallest, d);
    }
    if (above) {
        // With a staff space of 8, a line at -20 over an inner top at -30 gives d = 18 and moves
        // up by 26 to -46. The corrections below shift the whole line, so its slope stays, and the
        // second can only move it further out.
        line.shift(-(s + largest));
        if (line.ya >= 0)
            line.shift(-s - line.ya);
        if (line.yb >= 0)
            line.shift(-s - line.yb);
    } else {
        line.shift(s - smallest);
        if (line.ya <= 4 * s)
            line.shift(4 * s - line.ya);
        if (line.yb <= 4 * s)
            line.shift(4 * s - line.yb);
    }
    for (GlMark_Note* note : notes) {
        const int atHead = line.yAt(note->headX());
        if (above) {
            note->m_stemEndY = atHead + s;
            // The old m_top cancels out: the result is atHead - headY - 3 * s, an extent relative
            // to the head.
            note->m_top += atHead - note->headY() - note->m_top - 3 * s;
        } else {
            note->m_stemEndY = line.yAt(note->headX() - h) - s;
            note->m_bottom += atHead - note->headY() - note->m_bottom + 3 * s;
        }
    }

    if (m_count == m_number) {
        // The beam run spans the first to the last real note, entries between them included:
        // another entry followed by two notes gives size 2. It reads stem ends set by the loop
        // above.
        const auto lastNote = std::find_if(notes.rbegin(), notes.rend(), isNote);
        const auto end = lastNote.base();
        const int size = static_cast<int>(end - firstNote);
        (*firstNote)->m_lastStemX = (*(end - 1))->headX();
        (*firstNote)->m_lastStemEndY = (*(end - 1))->m_stemEndY;
        int index = 1;
        for (auto it = firstNote; it != end; ++it, ++index) {
            (*it)->m_beamCount = size;
            (*it)->m_beamIndex = index;
        }
    } else {
        int index = 1;
        for (GlMark_Note* note : notes) {
            note->m_beamIndex = index++;
            note->m_beamCount = 0;
        }
    }
    m_notes.clear();

    const int middle = (line.xa + line.xb) / 2;
    auto number = std::make_unique<GlM_String>(std::to_string(m_number), kNumberFontKind);
    number->setPos(middle, (line.ya + line.yb) / 2 + s);
    addElem(std::move(number));
    const int hook = above ? s : -s;
    addElem(std::make_unique<GlM_Line>(line.xa, line.ya, line.xa, line.ya + hook));
    addElem(std::make_unique<GlM_Line>(line.xb, line.yb, line.xb, line.yb + hook));
    addElem(std::make_unique<GlM_Line>(line.xa, line.ya, middle - h, line.yAt(middle - h)));
    addElem(std::make_unique<GlM_Line>(middle + h, line.yAt(middle + h), line.xb, line.yb));
    layoutNextAttr();
}
