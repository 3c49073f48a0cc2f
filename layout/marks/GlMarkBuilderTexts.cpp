// Clefs, key and time signatures, texts, tempo marks and beat groups.

#include "layout/marks/GlMarkBuilder.h"

#include "layout/LayoutStrings.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMarkGrid.h"
#include "layout/marks/GlMark_Attr.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/marks/GlMark_Staff.h"
#include "layout/marks/StaffGeometry.h"
#include "layout/page/GlBlock.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/score/ScoreUtilities.h"
#include "model/score/SharedUtilities.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

const DiWord* entryOf(int kind, int row, int column)
{
    return SymbolDictionary::instance().getEntry(kind, row, column);
}

// A null entry gives an empty string, so callers can pass the result of a failed dictionary lookup
// straight on and still get a string element, just an empty one.
std::string textOf(const DiWord* entry)
{
    return entry ? entry->text : std::string();
}

// The allocations here can throw std::bad_alloc. Nothing is caught at this level: the placing
// methods wrap their calls, show the memory message and return 0. The mark owns the string
// afterwards.
void addString(GlMark& mark, const std::string& text, int x, int y, int fontKind)
{
    auto string = std::make_unique<GlM_String>(text, fontKind);
    string->setPos(x, y);
    mark.addElem(std::move(string));
}

// Ties the mark to the note it belongs to. Marks that are not a GlMark_Attr fail the cast and stay
// untied, so this can be called on a mark of unknown type.
void anchor(GlMark& mark, GlMark_Note* note)
{
    if (auto* attribute = dynamic_cast<GlMark_Attr*>(&mark))
        attribute->m_note = note;
}

// Without the 0xC8 bytes (a spacer of the music font's digits).
std::string withoutSpacers(std::string text)
{
    // The cast matters where char is signed: the stored byte then compares as a negative number
    // and would never equal the int 0xC8, which is 200.
    text.erase(std::remove(text.begin(), text.end(), static_cast<char>(0xC8)), text.end());
    return text;
}

// A new mark of its own for the placed symbol; null, after the message, when
// memory ran out.
template <class Mark>
std::shared_ptr<Mark> attachNewMark(GlSymbol& placed)
{
    std::shared_ptr<Mark> mark;
    try {
        mark = std::make_shared<Mark>();
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return nullptr;
    }
    mark->m_word = placed.getEntry();
    mark->m_symbol = &placed;
    // The placed symbol gets its mark before any string is added, so a caller that runs out of
    // memory later leaves an empty mark attached rather than none.
    placed.setMark(mark);
    return mark;
}

} // namespace

// ---- signs placed before the next note ----

int GlMarkBuilder::placeClef(GlMark& mark)
{
    const int x = leadingX(eDClef, mark);
    const std::string text = textOf(mark.m_word);
    int count = 0;
    // Clefs stand in staff parts (part kind 4 places their glyphs as 3.102 does).
    const auto [first, second] = staffSymbolWidth(mark.m_word ? mark.m_word->column() : 0, 4, count);
    try {
        // A text of two or more characters is split into its first and last one, each with its own
        // height. A one-character text with count 2 is drawn twice, once at each height.
        addString(mark, text.size() <= 1 ? text : text.substr(0, 1), x, first, GlMark_Note::kSmallMusicFontKind);
        if (count > 1 && !text.empty())
            addString(mark, text.substr(text.size() - 1), x, second, GlMark_Note::kSmallMusicFontKind);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    anchor(mark, currentNoteMark());
    return 1;
}

// The row selects what is drawn and column + 1 is the number of signs. Rows 2 and 5 draw naturals
// only. The other branch takes rows whose remainder by 3 is 0 or 1, with 1 selecting the second
// accidental, so row 4, column 2 draws three of those at x, x + s and x + 2s.
int GlMarkBuilder::placeKeySignature(GlMark& mark)
{
    const int s = metrics().staffSpace;
    const int row = mark.m_word ? mark.m_word->row() : 0;
    const int column = mark.m_word ? mark.m_word->column() : 0;
    const int x = leadingX(eDKey, mark);
    const ScPart* measurePart = partMeasure();
    // The part type's clef wins unless it is automatic or negative; then the clef in force at the
    // end of the measure is taken. Values above 16 fall back to 0, which keeps the index given to
    // keySignatureAccidentalPos between 0 and 16 for the values tested here.
    int clef = partType() ? partType()->m_clef : 0;
    if (clef == ScPartType::kAutomaticClef || clef < 0)
        clef = measurePart ? measurePart->getEndMode().m_clef : 0;
    if (clef > 16)
        clef = 0;
    try {
        if (row == 2 || row == 5) {
            const int cancelCount = measurePart ? measurePart->getKeyNaturalCount() : 0;
            const int cancelType = measurePart ? (measurePart->getStartMode().m_key_kind == 1 ? 1 : 0) : 0;
            const std::string natural = textOf(entryOf(eDKeysign, 0, 2));
            for (int i = 0; i <= column; ++i) {
                // Naturals run from right to left, starting with the last sign of the old
                // signature. With cancelCount 3 and column 1, sign 2 goes to x + s and then sign 1
                // to x, while sign 0 gets no natural.
                const gdi::Point at = keySignatureAccidentalPos(cancelType, 0, clef, cancelCount - i - 1, s / 2, cancelCount);
                addString(mark, natural, x + column * s - i * s, at.y, GlM_String::kMusicFontKind);
            }
        }
        if (row % 3 != 2) {
            const int flats = row % 3 == 1 ? 1 : 0;
            const std::string accidental = textOf(entryOf(eDKeysign, 0, flats));
            for (int i = 0; i <= column; ++i) {
                const gdi::Point at = keySignatureAccidentalPos(flats, 0, clef, i, s / 2, column + 1);
                addString(mark, accidental, x + i * s, at.y, GlM_String::kMusicFontKind);
            }
        }
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    anchor(mark, currentNoteMark());
    return 1;
}

// Splits the text into the upper and lower number. "34" gives "3" and "4", and "1216" gives "12"
// and "16". One character gives an empty lower half, and an empty text gives two empty halves.
std::pair<std::string, std::string> GlMarkBuilder::timeSignatureHalves(const std::string& text)
{
    // Two characters each when the glyphs carry their spacers; a bare
    // two-character text is one digit over the other.
    const std::size_t half = text.size() >= 4 ? 2 : 1;
    const std::string upper = text.substr(0, std::min(half, text.size()));
    const std::string lower = text.size() > half ? text.substr(half) : std::string();
    return {withoutSpacers(upper), withoutSpacers(lower)};
}

int GlMarkBuilder::placeTimeSignature(GlMark& mark)
{
    GlMark_Note* current = currentNoteMark();
    // Without a current note there is nothing to tie the signature to, so the method reports
    // failure before it adds any element.
    if (!current)
        return 0;
    const int s = metrics().staffSpace;
    const int x = leadingX(eDTime, mark);
    const std::string text = textOf(mark.m_word);
    try {
        // Columns above 1 are numbers set one over the other, at s and 3s. Columns 0 and 1 are a
        // single glyph centred between those heights, at 2s.
        if (mark.m_word && mark.m_word->column() > 1) {
            const auto [upper, lower] = timeSignatureHalves(text);
            addString(mark, upper, x, s, GlM_String::kMusicFontKind);
            addString(mark, lower, x, 3 * s, GlM_String::kMusicFontKind);
        } else {
            addString(mark, text, x, 2 * s, GlM_String::kMusicFontKind);
        }
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    anchor(mark, current);
    return 1;
}

// Runs once the text has been collected: it puts the first element back at the mark's origin and
// ties the mark to the current note. A run that collected nothing has no first element, hence the
// test.
int GlMarkBuilder::placeRunText(GlMark& mark, bool practice)
{
    if (GlM_Elem* first = mark.firstElem())
        first->point(0) = {0, 0};
    anchor(mark, currentNoteMark());
    if (practice)
        if (auto* bottom = dynamic_cast<GlMark_Bottom*>(&mark))
            bottom->m_below = 0;
    return 1;
}

// ---- texts ----

int GlMarkBuilder::bottomText(Symbol& symbol, GlSymbol& placed)
{
    std::shared_ptr<GlMark> mark;
    if (!appendPending(placed.getEntry(), &placed, &mark))
        return 0;
    const int p = metrics().cellPitch;
    const int kind = symbol.kind();
    const int column = symbol.column();
    try {
        // Font kind 13 is used for columns 3 and 4 of kind 1 alone; the rest come from the music
        // font.
        addString(*mark, textOf(placed.getEntry()), 0, 0, kind == 1 && (column == 3 || column == 4) ? 13 : GlM_String::kMusicFontKind);
        // Column 1 of kind 1 also gets a dotted line, one cell pitch to each side of the mark's
        // origin.
        if (kind == 1 && column == 1)
            mark->addElem(std::make_unique<GlM_Line>(-p, 0, p, 0, GlM_Line::kDotted));
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

int GlMarkBuilder::openRun(Symbol& /*symbol*/, GlSymbol& placed, int flag)
{
    if (!appendPending(placed.getEntry(), &placed))
        return 0;
    // The flag is set only once the pending mark exists. appendToRun and closeRun take the flag as
    // the sign that there is a mark to look for.
    m_runFlags |= flag;
    return 1;
}

int GlMarkBuilder::closeRun(GlSymbol& placed, int flag)
{
    // A closing symbol without an open run is ignored and counts as success, so a stray one does
    // not stop the layout.
    if ((m_runFlags & flag) == 0)
        return 1;
    m_runFlags &= ~flag;
    // These numbers are the kinds under which findPending looks for the run's mark. appendToRun
    // maps the flags to the same three numbers, so both places must change together.
    const int runKind = flag == kRunText ? 0 : flag == kRunPartName ? 47 : 62;
    // Every run, the kind-0 one included, links its opening symbol to its
    // closing one.
    if (GlMark* mark = findPending(runKind, true); mark && mark->m_symbol)
        mark->m_symbol->setFriend(&placed);
    return 1;
}

// Adds the symbol's text to the string of the open run. When several runs are open, the plain text
// run is preferred, then the part name, then the practice run. Symbols outside a run are ignored,
// apart from the kana and tempo number cases below.
int GlMarkBuilder::appendToRun(Symbol& symbol, GlSymbol& placed, bool kana)
{
    const int kind = symbol.kind();
    int runKind = -1;
    if (m_runFlags & kRunText)
        runKind = 0;
    else if (m_runFlags & kRunPartName)
        runKind = 47;
    else if (m_runFlags & kRunPractice)
        runKind = 62;
    // Practice numbers belong in a practice run only. In another run, or in none, they are skipped
    // without an error.
    if (kind == eDPracticeNumber && runKind != 62)
        return 1;
    if (runKind < 0) {
        if (kana)
            return 0;
        // tempoText sets kInTempo when it meets a tempo note; from then on numbers outside a run
        // are drawn as part of the tempo mark.
        if (kind == eDNumber && (m_runFlags & kInTempo))
            return tempoText(symbol, placed);
        return 1;
    }
    const bool blank = kind == eDSpace;
    // Blanks that follow a line change inside a run are dropped, so the new line does not begin
    // with a gap. The first symbol that is not blank clears the flag below, and later blanks count
    // again.
    if (blank && (m_runFlags & kLineChangeInRun))
        return 1;
    GlMark* mark = findPending(runKind, true);
    if (!mark)
        return 1;
    std::string text = textOf(placed.getEntry());
    if (blank && !kana)
        text += ' ';
    try {
        // The first piece creates the string and fixes its font, 7 for kana and 6 otherwise. Later
        // pieces extend that same string, so they take over its font whatever their own kind is.
        if (auto* first = dynamic_cast<GlM_String*>(mark->firstElem()))
            first->appendText(text);
        else
            addString(*mark, text, 0, 0, kana ? 7 : 6);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    // Each piece points to the symbol that opened the run, while closeRun points the opening
    // symbol to the closing one.
    placed.setFriend(mark->m_symbol);
    if (!blank)
        m_runFlags &= ~kLineChangeInRun;
    return 1;
}

// Places one piece of a tempo mark. m_textX carries the pen position from call to call: with a
// staff space of 10, a piece at x = 0 leaves the next one to start at 20, whatever the width of
// its text.
int GlMarkBuilder::tempoText(Symbol& symbol, GlSymbol& placed)
{
    const int s = metrics().staffSpace;
    const DiWord* entry = placed.getEntry();
    const std::shared_ptr<GlMark> mark = attachNewMark<GlMark_Attr>(placed);
    if (!mark)
        return 0;
    const int font = entry && entry->textType != 0 ? 4 : 3;
    int x = m_textX;
    int y = -4 * s;
    if (symbol.kind() == eDTempoNote) {
        m_runFlags |= kInTempo;
        // Tempo notes from column 3 on do not continue at m_textX. They take a fresh x from the
        // current note, or two staff spaces without one, and stand lower by half the staff area.
        // The pieces after them continue from that x.
        if (symbol.column() >= 3) {
            const GlMark_Note* current = currentNoteMark();
            x = current ? static_cast<int>(current->m_duration + 0.5) : 2 * s;
            y = -4 * s + metrics().staffArea / 2;
        }
    }
    try {
        addString(*mark, textOf(entry), x, y, font);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    m_textX = x + 2 * s;
    anchor(*mark, currentNoteMark());
    attachToBar(mark);
    return 1;
}

// Sets the text three quarters of the way through the current note. Without a current note nothing
// is drawn, and that counts as success.
int GlMarkBuilder::quarterText(Symbol& /*symbol*/, GlSymbol& placed)
{
    GlMark_Note* current = currentNoteMark();
    if (!current)
        return 1;
    std::shared_ptr<GlMark> mark = makeMark(placed.getEntry(), &placed);
    if (!mark)
        return 0;
    try {
        // Subtracting the x of step 0 leaves a pure distance, because the text is placed relative
        // to its mark. For a duration of 480 this is the distance from step 0 to step 360.
        addString(*mark, textOf(placed.getEntry()), xOfStep(current->m_duration * 3 / 4.0) - xOfStep(0), 0,
                  GlM_String::kMusicFontKind);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    anchor(*mark, current);
    return 1;
}

// The text is added to the mark of the preceding symbol, so that symbol must have been given its
// mark first. If it has none, nothing is drawn and the result is still 1; with no preceding symbol
// at all the result is 0.
int GlMarkBuilder::breathText(Symbol& symbol, GlSymbol& /*placed*/)
{
    const int s = metrics().staffSpace;
    Symbol* previous = prevTranslatedSymbolOf(symbol);
    // A dot is passed over in favour of the note or rest before it, whose box already takes the
    // dots into account through m_dotCount or m_right.
    if (previous && previous->kind() == eDDot)
        previous = prevNoteOrRestOf(symbol);
    if (!previous)
        return 0;
    GlSymbol* target = placedSymbol(*previous);
    GlMark* mark = target ? target->getMark() : nullptr;
    if (!mark)
        return 1;
    const std::string text = textOf(entryOf(eDBracket, 1, 0));
    try {
        if (mark->getKind() == eNote) {
            auto& note = static_cast<GlMark_Note&>(*mark);
            const bool rest = note.m_word && note.m_word->kind() == eDRest;
            // Relative to the head, like every element after it.
            const int x = rest ? (note.m_dotCount + 1) * s + note.m_right : note.m_right;
            addString(note, text, x, (note.m_top + note.m_bottom) / 2 - s, 17);
        } else {
            addString(*mark, text, s, 0, 17);
        }
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

namespace {

// Where a context text stands on a note: beside its box, S above the box's
// middle, relative to the head like every element after it. Other marks take
// it at their origin.
int contextTextY(const GlMark_Note* note)
{
    return note ? (note->m_top + note->m_bottom) / 2 - metrics().staffSpace : 0;
}

GlMark_Note* asNote(GlMark& mark)
{
    // The cast relies on the rule that a mark answering eNote is a GlMark_Note; a new mark class
    // must not reuse that kind.
    return mark.getKind() == eNote ? static_cast<GlMark_Note*>(&mark) : nullptr;
}

} // namespace

// Both tests are independent, so one symbol can receive both texts. The placed symbol must already
// have its mark, as both makers return 0 without one.
int GlMarkBuilder::contextTexts(Symbol& symbol, GlSymbol& placed)
{
    // Asked here, so that the texts' makers run only for the few symbols that take them.
    const Symbol* previous = previousTranslated(symbol);
    if (checkFifthContext(symbol, previous) && !fifthContextText(placed))
        return 0;
    if (followsEntry61(previous) && !entry61Text(placed))
        return 0;
    return 1;
}

// Finds the nearest earlier symbol of the same measure part whose m_translate is not 0, or null if
// there is none. m_symbolCursor remembers where the last symbol was found, which saves a search
// when symbols are asked for in order.
Symbol* GlMarkBuilder::previousTranslated(const Symbol& symbol)
{
    Score* sc = score();
    const ScPart* part = sc ? sc->getPart(symbol.m_id.getMeasureNo(), symbol.m_id.getPartIndex()) : nullptr;
    if (!part)
        return nullptr;
    const auto& symbols = part->getSymbols();
    const auto holds = [&](std::size_t i) { return i < symbols.size() && symbols[i].get() == &symbol; };
    std::size_t at = m_symbolCursor + 1;
    // Tries the symbol after the last one found, then the last one itself, for a repeated
    // question. Only if both miss is the whole list searched from its end.
    if (!holds(at) && !holds(at = m_symbolCursor)) {
        at = symbols.size();
        while (at-- > 0 && symbols[at].get() != &symbol) {
        }
        // When the search finds nothing, the final decrement takes the unsigned index below 0 and
        // wraps it to a huge value, which this test catches.
        if (at >= symbols.size())
            return nullptr;
    }
    m_symbolCursor = at;
    while (at-- > 0)
        if (symbols[at]->m_translate != 0)
            return symbols[at].get();
    return nullptr;
}

// Puts a pair of brackets around the mark, at the left and right edge of a note's box. On other
// marks both stand at x = 0.
int GlMarkBuilder::fifthContextText(GlSymbol& placed)
{
    GlMark* mark = placed.getMark();
    if (!mark)
        return 0;
    GlMark_Note* note = asNote(*mark);
    const int y = contextTextY(note);
    int right = note ? note->m_right : 0;
    if (note && note->m_word && note->m_word->kind() == eDRest)
        right += (note->m_dotCount + 1) * metrics().staffSpace;
    try {
        addString(*mark, textOf(entryOf(eDBracket, 0, 3)), note ? note->m_left : 0, y, 17);
        addString(*mark, textOf(entryOf(eDBracket, 1, 3)), right, y, 17);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

int GlMarkBuilder::entry61Text(GlSymbol& placed)
{
    GlMark* mark = placed.getMark();
    if (!mark)
        return 0;
    GlMark_Note* note = asNote(*mark);
    try {
        // Only the opening bracket is drawn here. Its counterpart, row 1 of the same column, is
        // the one breathText adds.
        addString(*mark, textOf(entryOf(eDBracket, 0, 0)), note ? note->m_left : 0, contextTextY(note), 17);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

// ---- beat groups ----

int GlMarkBuilder::beatGroup(Symbol& symbol, GlSymbol& placed)
{
    auto* group = dynamic_cast<SyBeatGroup*>(&symbol);
    Score* sc = score();
    if (!group || !sc || !m_layout)
        return 1;
    const DiWord* entry = placed.getEntry();
    const int type = group->m_group_kind;
    const std::shared_ptr<GlMark_BeatGroup> mark = attachNewMark<GlMark_BeatGroup>(placed);
    if (!mark)
        return 0;
    const LayoutMetrics& m = metrics();
    if (type == 0) {
        const int reference = sc->getFirstMusicPart();
        const ScPart* refPart = sc->getPart(m_measure, reference);
        GlBar* bar = m_layout->findBar(reference, m_measure);
        GlMarkBuilder* item = nullptr;
        // The x of a step depends on the builder of its own measure and part, so the reference
        // part's builder is asked instead of this one.
        if (auto* grid = dynamic_cast<GlMarkGrid*>(&m_layout->markGrid()))
            item = grid->itemAt(m_measure, reference);
        if (!refPart || refPart->isChanged() || !bar || !item)
            return 0;
        const int start = static_cast<int>(symbol.getStartStep() + 0.5);
        mark->m_words[GlMark_BeatGroup::kStartWord] = start;
        mark->m_words[GlMark_BeatGroup::kDurationWord] = static_cast<int>(symbol.getDuration() + 0.5);
        mark->m_words[GlMark_BeatGroup::kPieceWord] = bar->drawnPieceIndex();
        mark->m_words[GlMark_BeatGroup::kPartWord] = reference;
        const GlBarPiece* piece = bar->drawnPiece();
        if (!piece || !piece->line)
            return 0;
        int x = item->xOfStep(start);
        const int baseY = m.chordRow / 2 + piece->line->lineY();
        // The step is negative because y grows downwards. With a chord row of 30, level 1 stands
        // 10 above the base and level -1 stands 10 below it.
        const int levelStep = m.chordRow / -3;
        bool raised = false;
        bool figure = false;
        std::vector<int> digits;
        auto place = [&](const std::string& text, int font, int advance, int level) {
            addString(*mark, text, x, baseY + level * levelStep, font);
            // The pen moves by a fixed advance for each byte of the text, not by its measured
            // width, so members follow one another in the order of m_symbols.
            x += advance * static_cast<int>(text.size());
        };
        try {
            if (entry && !entry->text.empty())
                place(entry->text, 3, m.textAdvance / 2, 0);
            const ScPart* own = partMeasure();
            for (const SymbolID& id : group->m_symbols) {
                const Symbol* member = own ? own->findSymbol(id) : nullptr;
                const DiWord* word = member ? member->m_word.get() : nullptr;
                if (!word || word->text.empty())
                    continue;
                int font = 15;
                int advance = static_cast<int>(m.textAdvance * 0.45);
                if (word->textType == 1) {
                    font = 5;
                    advance = m.textAdvance / 3;
                } else if (word->kind() == eDHarmony && word->column() <= 1) {
                    advance = static_cast<int>(m.textAdvance * 0.55);
                }
                // Two states carry over between members. raised holds everything between harmony
                // columns 11 and 12 at level 1, both ends included. figure starts at columns 2 and
                // 3 and lasts through numbers and number modes; the first other member ends it.
                // Outside both, members in font 15 go to level -1 and those in font 5 to level 0.
                int level = 0;
                const int kind = word->kind();
                if (kind == eDHarmony && word->column() == 11) {
                    level = 1;
                    raised = true;
                } else if (kind == eDHarmony && word->column() == 12) {
                    level = 1;
                    raised = false;
                } else if (raised) {
                    level = 1;
                } else if (kind == eDHarmony && (word->column() == 2 || word->column() == 3)) {
                    level = 1;
                    figure = true;
                } else if (!figure) {
                    level = font == 15 ? -1 : 0;
                } else if (kind == eDNumberMode) {
                    level = 0;
                } else if (kind == eDNumber) {
                    level = 1;
                } else {
                    level = 0;
                    figure = false;
                }
                if (kind == eDNumber) {
                    const int column = word->column();
                    // Joins two digits into one number, so that 1 followed by 3 counts as a single
                    // entry 13. A second entry lifts its number to level 1: after 6, a 9 is
                    // raised, while the 3 of 13 is not raised by this rule.
                    if ((column == 1 || column == 3) && !digits.empty() && digits.back() == 1)
                        digits.back() = column + 10;
                    else if (column == 5)
                        level = 1;
                    else if (column != 4)
                        digits.push_back(column);
                    if (digits.size() >= 2)
                        level = 1;
                }
                place(word->text, font, advance, level);
            }
        } catch (const std::bad_alloc&) {
            layout_strings::showMemoryLack();
            return 0;
        }
        return 1;
    }
    if (type == 2) {
        const ScPartType* lyricType = partType();
        if (!lyricType)
            return 0;
        const int melody = lyricType->m_attached_part;
        const int verse = lyricType->m_lyric_line;
        const ScPart* melodyPart = sc->getPart(m_measure, melody);
        if (!melodyPart || melodyPart->isChanged())
            return 0;
        const int d = sc->countLyricParts(melody);
        std::string text = group->getNameText();
        if (text == "_-")
            text = "-";
        const ScPart* own = partMeasure();
        const int index = own ? own->getBeatGroupIndex(group) : -2;
        SymbolID noteId{};
        int x = 0;
        // noteId and x are filled in by this call and used below, so the call must come before the
        // note is looked up.
        const double step = melodyPart->getNoteStepFromLyric(verse, index, noteId, x);
        // -2 is also the value index starts with when this part has no measure, so such a syllable
        // is not placed.
        if (index == -2)
            return 0;
        const Symbol* note = melodyPart->findSymbol(noteId);
        if (!note)
            return 1;
        // The syllable takes the note's step and length in its mark only; the
        // layout leaves the score as it is.
        mark->m_words[GlMark_BeatGroup::kDurationWord] = static_cast<int>(note->getDuration() + 0.5);
        mark->m_words[GlMark_BeatGroup::kStartWord] = static_cast<int>(step + 0.5);
        GlBar* bar = m_layout->findBar(melody, m_measure);
        const GlBarPiece* piece = bar ? bar->drawnPiece() : nullptr;
        if (!piece || !piece->line)
            return 0;
        mark->m_words[GlMark_BeatGroup::kPieceWord] = bar->drawnPieceIndex();
        // The note's id is kept as three plain numbers, so the mark holds no pointer to the note.
        mark->m_words[GlMark_BeatGroup::kNoteMeasureWord] = noteId.m_measure;
        mark->m_words[GlMark_BeatGroup::kNotePartWord] = noteId.m_part;
        mark->m_words[GlMark_BeatGroup::kNoteSerialWord] = noteId.m_serial;
        mark->m_words[GlMark_BeatGroup::kPartWord] = melody;
        const GlLine& line = *piece->line;
        // Only music lines have a staff top, and the kind test must come before the cast.
        const int staffOffset = line.getKind() == GlLine::kMusicLine ? static_cast<const GlL_Music&>(line).staffTop() : 0;
        try {
            // Each verse gets its own row, counted upwards from the staff offset: with two lyric
            // parts, verse 0 stands two rows up and verse 1 one row. Half of lyricRow2 shifts the
            // text to the left of the note's x.
            addString(*mark, text, x - m.lyricRow2 / 2, line.lineY() + staffOffset - (m.lyricGap + m.lyricRow) * (d - verse), 15);
        } catch (const std::bad_alloc&) {
            layout_strings::showMemoryLack();
            return 0;
        }
        return 1;
    }
    return 1;
}
