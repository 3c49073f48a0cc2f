/*
 * Fits a score's printed parts, as ink staves, onto the printer's page and rewrites a line layout
 * to match. setUp reads the page and derives the row heights; layoutMeasures finds the measure
 * widths, the line of each measure and the braces; makeHeaderLines and makePrintLines turn that
 * into lines and blocks. The order matters, because later steps read fields that earlier ones
 * filled: the blocks need the measure lines and the y where the header ended. Lengths are in
 * tenths of a millimetre.
 */
#include "layout/print/FineLayout.h"

#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"

#include "model/lines/ScLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include <algorithm>

namespace {

constexpr int kBassClef = 1;
constexpr int kPitchStart = 32;
constexpr int kLeastRoom = 14;  // half staff units above and below a staff at least
constexpr int kNoShortestNote = 960;
// A mask of two bits, 2 and 4; measureKind asks whether either of them is set.
constexpr std::uint32_t kPlaceholderBits = 6;

// Classes of the parts for the brackets and braces.
enum BraceClass : int {
    // The first four values must stay the lowest, with kGroupEnd the highest of them:
    // computeBraces tests cls <= kGroupEnd to find the plain staff rows.
    kLonePart = 0,
    kGroupStart = 1,
    kGroupMember = 2,
    kGroupEnd = 3,
    kRightHand = 4,
    kLeftHand = 5,
    kLyric = 6,
    kChord = 7,
    kNotPrinted = 8,
};

bool isNoteOrRest(const Symbol& symbol)
{
    return symbol.isNote() || symbol.kind() == eDRest;
}

bool isLeadingSign(int kind)
{
    return kind == eDKey || kind == eDTime || kind == eDClef || kind == eDJumpStart || kind == eDJumpEnd;
}

bool isPassedOver(int kind)
{
    return kind == eDSpace || kind == eDChangeLine || kind == eDChangeBlock;
}

} // namespace

// ---- set-up ----

int FineLayout::setUp(Score& score, int fixed, int systemsPerPage, int proportional, int measuresPerLine)
{
    m_score = &score;
    m_fixed = fixed;
    // Counts of 0 or less (from a damaged file) would divide by zero below.
    m_systemsPerPage = std::max(systemsPerPage, 1);
    m_proportional = proportional;
    m_measuresPerLine = std::max(measuresPerLine, 1);
    const LayoutMetrics& m = metrics();
    m_topMargin = m.topMargin;
    m_bottomMargin = m.bottomMargin;
    m_leftMargin = m.leftMargin;
    m_rightMargin = m.rightMargin;
    m_headerLineHeight = m.brailleFontHeight;
    m_headerLines = score.getHeaderCount();

    PrinterPages* printer = layout_services::printer().get();
    gdi::Size page;
    m_defaultPage = false;
    // The printer is asked twice, the second time after its defaults are reloaded. The fallback
    // page comes in, and m_defaultPage is set, when both attempts fail or there is no printer.
    if (!printer || !printer->defaultPageSizeMm(page)) {
        if (printer)
            printer->reloadDefaults();
        if (!printer || !printer->defaultPageSizeMm(page)) {
            page = PrinterPages::kNoPrinterPageMm;
            m_defaultPage = true;
        }
    }
    // Millimetres become tenths: a page 210 wide gives 2100, less both side margins. The printable
    // size is stored, and paperSize adds the margins back.
    m_lineWidth = page.cx * 10 - m_leftMargin - m_rightMargin;
    m_pageHeight = page.cy * 10 - m_topMargin - m_bottomMargin;
    // Must come last, since it shares out the page height by the settings stored above.
    computeRowHeights();
    return 1;
}

bool FineLayout::isPrinted(int part) const
{
    const ScPartType* type = m_score ? m_score->getPartType(part) : nullptr;
    return type && type->m_staffPrint != 0;
}

int FineLayout::partKindOf(int part) const
{
    const ScPartType* type = m_score ? m_score->getPartType(part) : nullptr;
    return type ? type->m_kind : kStaffPart;
}

int FineLayout::lyricRowsOf(int part) const
{
    const LayoutMetrics& m = metrics();
    const int lyrics = m_score ? m_score->countLyricParts(part) : 0;
    return lyrics > 0 ? lyrics * (m.lyricRow + m.lyricGap) - m.lyricGap : 0;
}

// Finds one room above and one below that serve all staff rows, taken from the most demanding
// part. Lyric and chord-name parts are left out, and so are notes without a pitch or octave.
void FineLayout::computeRowHeights()
{
    const int s = metrics().staffSpace;
    int largestUp = kLeastRoom;
    int largestDown = kLeastRoom;
    int staffParts = 0;
    for (int part = 0; part < m_score->getPartCount(); ++part) {
        if (!isPrinted(part) || isLyricOrChordNameKind(partKindOf(part)))
            continue;
        ++staffParts;
        int high = kPitchStart;
        int low = kPitchStart;
        for (int measure = 0; measure < m_score->getMeasureCount(); ++measure) {
            const ScPart* partMeasure = m_score->getPart(measure, part);
            if (!partMeasure || partMeasure->isChanged())
                continue;
            for (const auto& symbol : partMeasure->getSymbols()) {
                if (!symbol->isNote() || symbol->getPitch() == Symbol::kUndefinedPitch
                    || symbol->getOctave() == Symbol::kUndefinedOctave)
                    continue;
                // A scale of 8 steps per octave: pitch 3 in octave 4 gives 3 + 32 = 35. Both
                // extremes start at 32, so a part without notes needs no more than kLeastRoom.
                const int value = symbol->getPitch() + 8 * symbol->getOctave();
                high = std::max(high, value);
                low = std::min(low, value);
            }
        }
        const ScPartType* type = m_score->getPartType(part);
        const bool bass = type && type->m_clef == kBassClef;
        // The distance is taken from 36, or from 26 with the bass clef. A highest note of 54
        // without the bass clef needs 18, more than the least 14, and makes the upper height 20
        // half staff spaces.
        largestUp = std::max(largestUp, bass ? high - 26 : high - 36);
        largestDown = std::max(largestDown, bass ? 26 - low : 36 - low);
    }
    m_upperHeight = (largestUp + 2) * (s / 2);
    m_lowerHeight = (largestDown + 2) * (s / 2);
    m_rowHeight = m_upperHeight + m_lowerHeight;
    if (m_fixed || staffParts == 0)
        return;
    // Shares among the staff rows what the systems leave of the page: with 2500 units, two systems
    // of 1000 and two staff parts, each row gains 500 / 4 = 125. If the systems need more than the
    // page, the share is negative and the rows close up. systemHeight reads the heights stored
    // just above, so those must be set first.
    const int spare = (m_pageHeight - m_systemsPerPage * systemHeight()) / (m_systemsPerPage * staffParts);
    m_upperHeight += spare;
    m_rowHeight += spare;
}

// ---- heights ----

int FineLayout::systemHeight() const
{
    if (!m_score)
        return 0;
    const LayoutMetrics& m = metrics();
    int height = 0;
    bool lyric = false;
    for (int part = 0; part < m_score->getPartCount(); ++part) {
        if (!isPrinted(part))
            continue;
        switch (partKindOf(part)) {
        case kChordNamePart: break;
        case kLyricPart:
            height += m.lyricGap + m.lyricRow;
            lyric = true;
            break;
        // The right hand brings both upper rooms of the pair and its own lower room, the left hand
        // only its lower room; together they make two full rows.
        case kPianoRightHand: height += m_rowHeight + m_upperHeight; break;
        case kPianoLeftHand: height += m_lowerHeight; break;
        default: height += m_lowerHeight + m_upperHeight; break;
        }
    }
    // Each lyric row was added with a gap, and one gap is taken back for the system.
    return lyric ? height - m.lyricGap : height;
}

// Works back from the system's end. For a single staff with lyrics, the system height is one row
// plus the lyric rows; with both taken off, 4 staff spaces remain, the distance from the top line
// to the bottom line.
int FineLayout::lastStaffBottom() const
{
    int bottom = systemHeight() + 4 * metrics().staffSpace - m_lowerHeight - m_upperHeight;
    int last = -1;
    for (int part = 0; m_score && part < m_score->getPartCount(); ++part)
        if (isPrinted(part) && !isLyricOrChordNameKind(partKindOf(part)))
            last = part;
    if (last >= 0)
        bottom -= lyricRowsOf(last);
    return bottom;
}

gdi::Size FineLayout::paperSize() const
{
    return {m_lineWidth + m_leftMargin + m_rightMargin, m_pageHeight + m_topMargin + m_bottomMargin};
}

int FineLayout::firstStaffPart() const
{
    for (int part = 0; m_score && part < m_score->getPartCount(); ++part)
        if (isPrinted(part) && !isLyricOrChordNameKind(partKindOf(part)))
            return part;
    return -1;
}

// Final only after layoutMeasures has found m_keyWidth; printOrigin depends on it as well.
int FineLayout::leftAreaWidth() const
{
    return 9 * metrics().staffSpace + m_keyWidth;
}

gdi::Point FineLayout::printOrigin() const
{
    return {m_leftMargin + leftAreaWidth(), m_topMargin};
}

int FineLayout::lineOfMeasure(int measure) const
{
    if (measure < 0 || measure >= static_cast<int>(m_lineOfMeasure.size()))
        return -1;
    return m_lineOfMeasure[static_cast<std::size_t>(measure)];
}

// ---- measures ----

int FineLayout::measureKind(int measure) const
{
    // Judges a measure by the first printed part alone. 0 is an ordinary measure; with a
    // placeholder bit set, 2 has no symbols, 3 a bar line alone, 4 other signs before the bar
    // line, and 1 other signs without a bar line.
    const ScPart* part = m_firstPrintedPart >= 0 ? m_score->getPart(measure, m_firstPrintedPart) : nullptr;
    if (!part || (part->getFlags() & kPlaceholderBits) == 0)
        return 0;
    if (part->getSymbolCount() == 0)
        return 2;
    bool other = false;
    for (const auto& symbol : part->getSymbols()) {
        const int kind = symbol->kind();
        if (isPassedOver(kind))
            continue;
        if (kind == eDBarLine || kind == eDEndLine)
            return other ? 4 : 3;
        other = true;
    }
    return other ? 1 : 0;
}

// The shorter the shortest note, the larger the share of the line that 1920 steps get. With one
// part, a shortest note of 240 and no leading signs, a measure ending at step 1920 gets usable / 4
// times the zoom; two leading signs make it 240 / 3 = 80, and the share rises to usable / 2.
int FineLayout::proportionalWidth(int measure, int usable) const
{
    int shortest = kNoShortestNote;
    double end = 0.0;
    for (int part = 0; part < m_score->getPartCount(); ++part) {
        if (!isPrinted(part))
            continue;
        const ScPart* partMeasure = m_score->getPart(measure, part);
        if (!partMeasure)
            continue;
        int leading = 0;
        for (const auto& symbol : partMeasure->getSymbols()) {
            // Notes not yet translated have no duration and say nothing.
            if (isNoteOrRest(*symbol) && symbol->getDuration() > 0.0)
                shortest = std::min(shortest, static_cast<int>(symbol->getDuration()));
            if (symbol->kind() == eDKeysign)
                shortest = std::min(shortest, 120);
            if (isLeadingSign(symbol->kind()))
                ++leading;
        }
        end = std::max(end, partMeasure->getEndStep());
        shortest /= 1 + leading;
    }
    const int density = shortest <= 60 ? usable : shortest <= 120 ? usable / 2 : shortest <= 480 ? usable / 4
                                                                                                  : usable / 5;
    // Measures shorter than 960 steps get 240 more, so that even an empty one keeps some width.
    const int steps = end < 960.0 ? static_cast<int>(end) + 240 : static_cast<int>(end);
    return static_cast<int>(static_cast<float>(density) * static_cast<float>(steps) / 1920.0F * zoomFactor());
}

void FineLayout::layoutMeasures()
{
    if (!m_score)
        return;
    const int s = metrics().staffSpace;
    const int measures = m_score->getMeasureCount();
    m_printedParts = 0;
    m_firstPrintedPart = -1;
    m_keyWidth = 0;
    for (int part = 0; part < m_score->getPartCount(); ++part) {
        if (!isPrinted(part))
            continue;
        ++m_printedParts;
        if (m_firstPrintedPart < 0)
            m_firstPrintedPart = part;
        // The last measure of the score is left out here and below, where its width stays 0.
        for (int measure = 0; measure + 1 < measures; ++measure) {
            const ScPart* partMeasure = m_score->getPart(measure, part);
            if (!partMeasure)
                continue;
            const int naturals = partMeasure->getKeyNaturalCount();
            // One staff space for each sign of the key, and for naturals one each and one more: 2
            // signs after 3 naturals take 2 + 3 + 1 = 6 spaces.
            const int width = (partMeasure->getStartMode().m_key_count + (naturals > 0 ? naturals + 1 : 0)) * s;
            m_keyWidth = std::max(m_keyWidth, width);
        }
    }

    // Can be worked out only now, because the left area includes the key width found above.
    const int usable = m_lineWidth - leftAreaWidth();
    std::vector<int> widths(static_cast<std::size_t>(std::max(measures, 0)), 0);
    for (int measure = 0; measure + 1 < measures; ++measure) {
        int width = 0;
        // A measure without a bar line gives up 5 units, the width of a measure that holds a bar
        // line alone, so such a pair together is as wide as one ordinary measure.
        switch (measureKind(measure)) {
        case 2: width = 0; break;
        case 3: width = 5; break;
        case 1: width = m_proportional ? usable / 4 - 5 : usable / m_measuresPerLine - 5; break;
        default: width = m_proportional ? proportionalWidth(measure, usable) : usable / m_measuresPerLine; break;
        }
        widths[static_cast<std::size_t>(measure)] = width;
    }
    placeMeasuresOnLines(widths, usable);
    for (int measure = 0; measure < measures; ++measure)
        m_score->getMeasure(measure).setFixedCellWidth(widths[static_cast<std::size_t>(measure)]);
    computeBraces();
}

// Fills lines from left to right and starts a new one when the next measure no longer fits.
// `widths` is changed in place: a line is stretched when the next one begins, so the last line
// keeps its natural widths.
void FineLayout::placeMeasuresOnLines(std::vector<int>& widths, int usable)
{
    const int count = static_cast<int>(widths.size());
    m_lineOfMeasure.assign(widths.size(), 0);
    int lineStart = 0;
    int sum = 0;
    for (int k = 0; k < count; ++k) {
        const int width = widths[static_cast<std::size_t>(k)];
        if (k == 0) {
            m_lineOfMeasure[0] = m_headerLines;
            sum = width;
            continue;
        }
        // The test for a sum above 0 keeps a too wide measure from closing a line of no width,
        // which would divide by zero below.
        if (sum + width > usable && sum > 0) {
            // The finished line is stretched to fill the line width exactly.
            int given = 0;
            for (int j = lineStart; j < k - 1; ++j) {
                int& w = widths[static_cast<std::size_t>(j)];
                w = static_cast<int>(static_cast<float>(usable) / static_cast<float>(sum) * static_cast<float>(w));
                given += w;
            }
            // The last measure of the line takes what rounding left over: three measures of 300 on
            // a line of 1000 become 333, 333 and 334. A measure too wide for the line and alone on
            // it is cut to the line width here.
            widths[static_cast<std::size_t>(k - 1)] = usable - given;
            // Counted in lines of parts, so the number grows by one system: with 2 header lines
            // and 3 printed parts the systems start at 2, 5 and 8.
            m_lineOfMeasure[static_cast<std::size_t>(k)] = m_lineOfMeasure[static_cast<std::size_t>(k - 1)] + m_printedParts;
            lineStart = k;
            sum = width;
        } else {
            m_lineOfMeasure[static_cast<std::size_t>(k)] = m_lineOfMeasure[static_cast<std::size_t>(k - 1)];
            sum += width;
        }
    }
}

// Needs three passes: forwards to class the parts, backwards to find where each group ends, and
// forwards again to set the heights. Three staves, a piano pair and one more staff give a bracket,
// a brace and a lone part without a sign.
void FineLayout::computeBraces()
{
    const int s = metrics().staffSpace;
    const int parts = m_score->getPartCount();
    std::vector<int> classes(static_cast<std::size_t>(std::max(parts, 0)), kNotPrinted);
    int group = 0;
    for (int part = 0; part < parts; ++part) {
        int& cls = classes[static_cast<std::size_t>(part)];
        if (!isPrinted(part)) {
            cls = kNotPrinted;
            continue;
        }
        switch (partKindOf(part)) {
        case kPianoRightHand:
            cls = kRightHand;
            // A piano pair ends the running group, so the next ordinary staff starts a new one.
            group = 0;
            break;
        case kPianoLeftHand: cls = kLeftHand; break;
        case kLyricPart: cls = kLyric; break;
        case kChordNamePart: cls = kChord; break;
        default:
            cls = group == 0 ? kGroupStart : kGroupMember;
            ++group;
            break;
        }
    }
    int count = 0;
    bool open = false;
    for (int part = parts - 1; part >= 0; --part) {
        int& cls = classes[static_cast<std::size_t>(part)];
        if (cls == kGroupStart && !open) {
            // A start with no member after it gets no bracket. Left as kGroupStart, it would set a
            // top in the third pass that no group end closes.
            cls = kLonePart;
        } else if (cls == kGroupMember && !open) {
            cls = kGroupEnd;
            open = true;
            ++count;
        } else if (cls == kRightHand) {
            open = false;
            ++count;
        }
    }
    m_braces.assign(static_cast<std::size_t>(count), Brace{});
    std::size_t current = 0;
    int y = 0;
    for (int part = 0; part < parts && current < m_braces.size(); ++part) {
        const int cls = classes[static_cast<std::size_t>(part)];
        if (cls == kGroupStart) {
            m_braces[current].top = y;
            m_braces[current].kind = Brace::kBracket;
        } else if (cls == kRightHand) {
            m_braces[current].top = y;
            m_braces[current].kind = Brace::kBrace;
            y += m_rowHeight;
        } else if (cls == kGroupEnd || cls == kLeftHand) {
            // The sign ends at the bottom line of its last staff, and only then does the next
            // entry of m_braces come up.
            m_braces[current].bottom = y + 4 * s;
            ++current;
        }
        // The right hand has already moved y by its row. Lyric parts do not move it themselves;
        // their rows are added with the staff they belong to.
        if (cls <= kGroupEnd || cls == kLeftHand)
            y += m_lowerHeight + m_upperHeight + lyricRowsOf(part);
    }
}

// ---- the line layout ----

void FineLayout::makeHeaderLines(ScLayout& layout)
{
    layout.clearPageTopLines();
    std::vector<ScLayoutLine> lines;
    for (int i = 0; i < m_headerLines; ++i)
        lines.emplace_back(0, i, SymbolID{}, SymbolID{}, i);
    layout.setHeaderLines(std::move(lines));
    // makePrintLines goes on from these four values, so it has to run after this method. Each
    // header line takes twice the font height.
    m_page = 0;
    m_lineInPage = m_headerLines;
    m_lineNumber = m_headerLines;
    m_y = m_headerLines * 2 * m_headerLineHeight;
}

void FineLayout::makePrintLines(ScLayout& layout)
{
    layout.clearBlocks();
    if (!m_score)
        return;
    const int measures = m_score->getMeasureCount();
    // The final measure is printed only if some part has more than one symbol in it. An empty
    // score gives -2, and the loop below does not run.
    int last = measures - 2;
    if (measures > 0)
        for (int part = 0; part < m_score->getPartCount(); ++part)
            if (const ScPart* p = m_score->getPart(measures - 1, part); p && p->getSymbolCount() > 1)
                last = measures - 1;
    const int system = systemHeight();
    for (int first = 0; first <= last;) {
        // Gathers the run of measures that placeMeasuresOnLines gave the same line number; the run
        // becomes one block.
        int end = first;
        while (end + 1 <= last && lineOfMeasure(end + 1) == lineOfMeasure(first))
            ++end;
        ScLayoutBlock block;
        for (int part = 0; part < m_score->getPartCount(); ++part) {
            if (!isPrinted(part))
                continue;
            SymbolID firstId{};
            SymbolID lastId{};
            for (int m = first; m <= end; ++m)
                if (const ScPart* p = m_score->getPart(m, part); p && p->getSymbolCount() > 0) {
                    // The first symbol found stays and the last one is overwritten, so empty
                    // measures at either end are passed over. A part without symbols in the run
                    // still gets its line, with both ids unset.
                    if (!firstId.isSet())
                        firstId = p->getSymbol(0)->m_id;
                    lastId = p->getSymbol(p->getSymbolCount() - 1)->m_id;
                }
            block.lines().emplace_back(0, 0, firstId, lastId, 0);
        }
        // The page is chosen before the lines get their positions, so a system is never split.
        // With a height of 2000, systems of 700 and y at 100, two fit (1500) and the third opens a
        // page.
        if (m_pageHeight < m_y + system) {
            ++m_page;
            m_lineInPage = 0;
            m_y = 0;
        }
        m_y += system;
        // The line in the page starts again at 0 on a new page, while the line number runs on
        // through the document.
        for (ScLayoutLine& line : block.lines())
            line.setPosition(m_page, m_lineInPage++, m_lineNumber++);
        layout.blocks().push_back(std::move(block));
        first = end + 1;
    }
}

int layoutForPrint(Score& score, FineLayout& fine, int fixed, int systemsPerPage, int proportional,
                   int measuresPerLine)
{
    if (!fine.setUp(score, fixed, systemsPerPage, proportional, measuresPerLine))
        return 0;
    fine.layoutMeasures();
    // Only the current score has a line layout to rewrite. For another score the answer is 0,
    // though its measure widths are already stored by then.
    ScLayout* layout = CurrentScore::score() == &score ? CurrentScore::layout() : nullptr;
    if (!layout)
        return 0;
    fine.makeHeaderLines(*layout);
    fine.makePrintLines(*layout);
    return 1;
}
