/*
 * Fills, measures, places and draws one music line, which belongs to one part and a range of
 * measures. build() sets the part, clef and heights, then fills in the symbols and has the
 * layout's mark grid make the staff marks; rebuild() does the same from one measure on. place()
 * later turns the stored heights into positions and returns where the next line starts, and draw()
 * picks braille row, staff and rules by the layout's mode. Lyric and chord parts go through the
 * same path but get no staff marks.
 */
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlPage.h"
#include "layout/page/StaffMarkGrid.h"

#include "model/lines/ScLayoutLine.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"

namespace {

constexpr int kAutomaticClef = 17;

bool isLyricOrChord(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type && isLyricOrChordNameKind(type->m_kind);
}

int partKind(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type ? type->m_kind : 0;
}

bool hasChordRow(const Score& score, int part)
{
    return score.isFirstMusicPart(part) && score.hasChordPart();
}

} // namespace

// The clef at the measure's start wins; an automatic one (17), or a missing part-measure, falls
// back to the part type's clef. If that is automatic or out of range too, the result is 0. So 17
// in the measure and 1 in the type gives 1, while 17 in both gives 0, and callers never see 17.
int resolvedClef(const Score& score, int measure, int part)
{
    if (isLyricOrChord(score, part))
        return 0;
    const ScPart* partMeasure = score.getPart(measure, part);
    int clef = partMeasure ? partMeasure->getStartMode().m_clef : kAutomaticClef;
    if (clef == kAutomaticClef) {
        const ScPartType* type = score.getPartType(part);
        clef = type ? type->m_clef : kAutomaticClef;
    }
    return clef >= 0 && clef < kAutomaticClef ? clef : 0;
}

GlL_Music::GlL_Music() : GlLine(kMusicLine)
{
    // A music line's own marks are its staff lines and clef, with a key and
    // a time signature on some lines: taken in one go.
    m_marks.reserve(kOwnMarks);
}

GlL_Music::~GlL_Music() = default;

bool GlL_Music::isLyricOrChordPart() const
{
    const Score* score = CurrentScore::score();
    return score && isLyricOrChord(*score, m_part);
}

int GlL_Music::build(Score& score, const ScLayoutLine& layoutLine, int flag)
{
    m_number = layoutLine.getLineNumber();
    m_part = layoutLine.getPartNumber();
    m_firstMeasure = layoutLine.getFirstId().getMeasureNo();
    m_lastMeasure = layoutLine.getLastId().getMeasureNo();
    // The clef is resolved for drawing only: an automatic clef stays
    // automatic in the score, so that a later change of the part's clef
    // still reaches it.
    m_clef = resolvedClef(score, m_firstMeasure, m_part);
    // Needs m_part, which selects the chord row and the number of lyric rows.
    computeHeights();
    GlLayout* root = layout();
    if (!root || !fillSymbols(*root, layoutLine, 0, 0, flag))
        return 0;
    if (isLyricOrChordPart())
        return 1;
    return buildStaffMarks();
}

int GlL_Music::rebuild(Score& score, const ScLayoutLine& layoutLine, int measure)
{
    m_marks.deleteAll();
    m_part = layoutLine.getPartNumber();
    const ScPart* partMeasure = score.getPart(measure, m_part);
    m_clef = partMeasure ? partMeasure->getStartMode().m_clef : 0;
    // Filling restarts at the first symbol of the measure. The search stops at the first later
    // measure, so it counts on symbols being in measure order; if the measure has no symbol here,
    // from stays 0 and the line is filled from its start.
    int from = 0;
    for (int i = 0; i < symbols().getCount(); ++i) {
        const int symbolMeasure = symbols().getAt(i)->getMeasureNo();
        if (symbolMeasure > measure)
            break;
        if (symbolMeasure == measure) {
            from = i;
            break;
        }
    }
    GlLayout* root = layout();
    const int filled = root ? fillSymbols(*root, layoutLine, from, 0, 0) : 0;
    computeHeights();
    if (!isLyricOrChordPart())
        buildStaffMarks();
    return filled;
}

// Must run again whenever the part changes. The chord row is added to both heights before
// m_staffBlockWithoutLyrics is taken, so that value includes chords but no lyrics. There is one
// gap fewer than lyric rows: two rows of 20 with a gap of 4 add 2 * 24 - 4 = 44.
void GlL_Music::computeHeights()
{
    const LayoutMetrics& m = metrics();
    m_staffTop = 5 * m.staffSpace;
    m_staffBlock = 14 * m.staffSpace;
    const Score* score = CurrentScore::score();
    if (score && hasChordRow(*score, m_part)) {
        m_staffTop += m.chordRow;
        m_staffBlock += m.chordRow;
    }
    m_staffBlockWithoutLyrics = m_staffBlock;
    const int lyrics = score ? score->countLyricParts(m_part) : 0;
    if (lyrics > 0)
        m_staffBlock += lyrics * (m.lyricRow + m.lyricGap) - m.lyricGap;
}

int GlL_Music::place(int y, bool showStaff, bool showAbbreviations)
{
    const LayoutMetrics& m = metrics();
    const Score* score = CurrentScore::score();
    GlLayout* root = layout();
    if (root && root->isStaffPrintMode()) {
        // In staff print a lyric or chord line takes no height, since the rows are counted in the
        // height of the music part they belong to.
        if (isLyricOrChordPart()) {
            m_y = y;
            m_height = 0;
        } else {
            const int above = root->staffPrintSpaceAbove();
            const int below = root->staffPrintSpaceBelow();
            const int sum = above + below;
            m_y = y + above - 2 * m.staffSpace;
            m_height = above + below;
            const int kind = score ? partKind(*score, m_part) : 0;
            // Kinds 2 and 3 divide the space between their staves at its middle. With 60 above and
            // 41 below, kind 2 takes 51 + 60 = 111 and a kind 3 line after it starts its staff 50
            // further down, so the staves stay 101 apart, the same as above + below. Rounding up
            // in one and down in the other keeps the odd unit.
            if (kind == 2) {
                m_height = (sum + 1) / 2 + above;
            } else if (kind == 3) {
                m_y = y + sum / 2 - 2 * m.staffSpace;
                m_height = sum / 2 + below;
            }
            const int lyrics = score ? score->countLyricParts(m_part) : 0;
            if (lyrics > 0)
                m_height += lyrics * (m.lyricRow + m.lyricGap) - m.lyricGap;
            if (score && hasChordRow(*score, m_part))
                m_height += m.chordRow;
        }
        m_brailleY = m_y;
        return y + m_height;
    }
    m_y = y;
    m_height = m.brailleFontHeight + m.musicLineGap;
    m_brailleY = y;
    // The staff goes above the braille row, so its height also pushes m_brailleY down. With a font
    // height of 20, a gap of 4 and a staff block of 112, the line is 24 + 116 = 140 high and the
    // braille starts at y + 116.
    if (showStaff) {
        // The staff block already holds the lyric rows of the part.
        const int above = m.musicLineGap + (isLyricOrChordPart() ? 0 : m_staffBlock);
        m_height += above;
        m_brailleY = y + above;
    }
    if (showAbbreviations)
        m_height += m.gapAboveMusicAbbreviation + m.smallFontHeight;
    return y + m_height;
}

int GlL_Music::buildStaffMarks()
{
    GlLayout* root = layout();
    Score* score = CurrentScore::score();
    if (!root || !score)
        return 0;
    return root->markGrid().buildStaffMarks(*root, *this, *score);
}

void GlL_Music::addConnection()
{
    if (GlLayout* root = layout())
        root->markGrid().addConnection(*root, *this);
}

void GlL_Music::draw(GlLayout& root, int widths)
{
    // Braille output has its own path through the base class and uses no pens, staff or rules from
    // here.
    if (root.isBrailleOutput()) {
        GlLine::draw(root, widths);
        return;
    }
    const bool lowerPane = root.isLowerPaneMode() != 0;
    const bool staffPrint = root.isStaffPrintMode();
    if (!lowerPane && !staffPrint)
        drawBrailleRow(root);
    if (root.showStaff() || lowerPane) {
        drawOwnMarks(root);
        root.selectPen(5);
        symbols().drawMarks(root);
    }
    if (root.showRules() && !lowerPane && !staffPrint) {
        root.selectPen(3);
        drawRules(root, widths);
    }
}

void GlL_Music::drawOwnMarks(GlLayout& root)
{
    root.selectPen(5);
    root.setTextColor(2);
    for (const auto& mark : m_marks.marks())
        if (mark)
            mark->draw(root);
}

// Searches forward from this line, itself included, over the following pages for the last part
// that is neither lyrics nor chords. Returns null when no such line is left or this line is on no
// page.
GlL_Music* GlL_Music::findLastPartLine() const
{
    const Score* score = CurrentScore::score();
    if (!score || !m_page)
        return nullptr;
    int lastPart = -1;
    for (int p = 0; p < score->getPartCount(); ++p)
        if (!isLyricOrChord(*score, p))
            lastPart = p;
    int from = m_page->getIndexOf(*this, 0);
    for (const GlPage* page = m_page; page; page = page->nextPage(), from = 0)
        for (int j = from; j < page->getLineCount(); ++j) {
            GlLine* line = page->getLine(j);
            if (line && line->getKind() == kMusicLine && line->getPart() == lastPart)
                return static_cast<GlL_Music*>(line);
        }
    return nullptr;
}

// Starts one past this line, so it does not return itself. The kind check has to stay ahead of the
// static_cast, which does no check of its own.
GlL_Music* GlL_Music::findNextSamePartLine() const
{
    if (!m_page)
        return nullptr;
    int from = m_page->getIndexOf(*this, 0) + 1;
    for (const GlPage* page = m_page; page; page = page->nextPage(), from = 1)
        for (int j = from; j < page->getLineCount(); ++j) {
            GlLine* line = page->getLine(j);
            if (line && line->getKind() == kMusicLine && line->getPart() == m_part)
                return static_cast<GlL_Music*>(line);
        }
    return nullptr;
}
