// Signs attached to notes: accidentals, grace signs, ornaments and arpeggios,
// tremolos, articulations, fermatas, fingerings and the texts of a note.

#include "layout/marks/GlMarkBuilder.h"
#include "layout/marks/GlMarkBuilderWalk.h"

#include "layout/LayoutStrings.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Attr.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/page/GlBlock.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/SyNote.h"
#include "model/symbols/SyNotePitchOctave.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <span>

namespace {

// Gives null both for a mark without elements and for one whose first element is no string, since
// a dynamic_cast of null is null; adoptAttached needs just one test for the two cases.
GlM_String* firstString(GlMark& mark)
{
    GlM_Elem* first = mark.firstElem();
    return dynamic_cast<GlM_String*>(first);
}

bool hasSmallHead(const GlMark_Note& note)
{
    return note.headFontKind() == GlMark_Note::kSmallMusicFontKind;
}

// Ties a mark to the note it is placed against. Marks of other types pass through untouched, and a
// null note is stored as it is.
void anchor(GlMark& mark, GlMark_Note* note)
{
    if (auto* attribute = dynamic_cast<GlMark_Attr*>(&mark))
        attribute->m_note = note;
}

// The cast cuts the fraction off: a staff space of 8 gives 9.6 and so a width of 9.
int headWidth()
{
    return static_cast<int>(1.2 * metrics().staffSpace);
}

} // namespace

// Folds the words of a note's state into one bit per kind, so that the methods below can skip a
// kind by a bit test instead of walking the word list. Without a state it returns before setting
// anything.
GlMarkBuilder::NoteSigns::NoteSigns(const Symbol& symbol)
{
    static_assert(eDUndef < kKinds);
    const SNoteAttrMode* state = symbol.getNoteState();
    if (!state)
        return;
    // The range test keeps the index and the shift valid. Kind 70, for example, goes to word 70 /
    // 64 = 1, bit 70 % 64 = 6.
    for (const DiWord* sign : state->m_on_words)
        if (sign && sign->kind() >= 0 && sign->kind() < kKinds)
            m_kinds[static_cast<std::size_t>(sign->kind()) / 64] |= std::uint64_t{1} << (static_cast<unsigned>(sign->kind()) % 64);
    // The heads the span ends of a note's state are read from; set is a serial other than 0.
    m_endsSpan = (state->m_slur_head.m_serial | state->m_appo_slur_head.m_serial | state->m_tie_head.m_serial
                  | state->m_phrase_slur_head.m_serial | state->m_cres_head.m_serial | state->m_gliss_head.m_serial)
              != 0;
}

// Places the signs attached to the symbol against its note, one case per kind, and stops with 0 at
// the first sign that fails. A missing current note is no failure and gives 1.
int GlMarkBuilder::attachedSigns(Symbol& symbol, const NoteSigns& signs)
{
    // As reset found the part-measure: missing or changed since its translation.
    if (m_untranslated)
        return 0;
    GlMark_Note* note = currentNoteMark();
    if (!note)
        return 1;
    GlMark_Note* own = noteMarkOf(placedSymbol(symbol));
    // A symbol of column 9 or more follows the current note: if that one has a small head, its own
    // head is made small too.
    if (own && symbol.column() >= 9 && hasSmallHead(*note) && own->headString())
        own->headString()->setFontKind(GlMark_Note::kSmallMusicFontKind);
    // The kinds the loop below handles.
    static constexpr NoteSigns::Kinds kHandled =
        NoteSigns::kindsOf({eDPedalStart, eDDynamics, eDAppoNote, eDOrnament, eDKeysign, eDRepeat, eDFermata, eDBreath});
    // Leaves before the attached signs are gathered. A kind given a new case below must also enter
    // kHandled, or a note carrying only that kind returns here without it.
    if (!signs.hasAny(kHandled))
        return 1;
    // The symbol's own mark is preferred; the current note's mark stands in when the symbol has
    // none. Pedal and dynamics marks below are anchored to the current note instead.
    GlMark_Note& target = own ? *own : *note;
    for (const DiWord* sign : symbol.getAttachedSymbols(Symbol::kAllKinds)) {
        if (!sign)
            continue;
        // Starts as success, so kinds without a case and a repeat sign whose symbol is not placed
        // do not end the loop.
        int done = 1;
        switch (sign->kind()) {
        case eDPedalStart:
        case eDDynamics: {
            // The mark must already be waiting among the pending ones; if none of this kind is
            // there, the whole call fails.
            std::shared_ptr<GlMark> mark = takePending(sign->kind());
            if (!mark)
                return 0;
            // Moves the mark's first element to the mark's own origin, leaving its position to the
            // anchor note.
            if (GlM_Elem* first = mark->firstElem())
                first->point(0) = {0, 0};
            anchor(*mark, note);
            break;
        }
        case eDAppoNote:
            done = graceSign(*sign, target);
            break;
        case eDOrnament:
            done = ornament(target);
            break;
        case eDKeysign:
            done = accidental(symbol, *sign, target);
            break;
        case eDRepeat:
            if (GlSymbol* placed = placedSymbol(symbol))
                done = tremolo(target, *placed);
            break;
        case eDFermata:
        case eDBreath:
            done = signAbove(*sign, target);
            break;
        default:
            break;
        }
        if (!done)
            return 0;
    }
    return 1;
}

// Shrinks the head of a grace note and, for signs of column 0, draws a slanting stroke through it
// as an element of the note itself.
int GlMarkBuilder::graceSign(const DiWord& sign, GlMark_Note& note)
{
    const int s = metrics().staffSpace;
    if (GlM_String* head = note.headString())
        head->setFontKind(GlMark_Note::kSmallMusicFontKind);
    // With a staff space of 8 the stroke runs from (0, -4) to (9, -12). The halving comes before
    // the factor 3, so a space of 7 ends at -9.
    if (sign.column() == 0) {
        try {
            // The elements after the head stand relative to it.
            note.addElem(std::make_unique<GlM_Line>(0, -s / 2, headWidth(), -3 * (s / 2)));
        } catch (const std::bad_alloc&) {
            layout_strings::showMemoryLack();
            return 0;
        }
    }
    return 1;
}

namespace {

// Adds an accidental's glyph to its mark at (x, y); the brackets written
// around it move to either side first: the opening ones 2S left of the
// glyph, each closing one S further left than the one before.
void addAccidentalGlyph(GlMark& mark, const std::string& text, int fontKind, int x, int y)
{
    // Calling this again for another head with the same x is harmless to the brackets: closeX
    // starts afresh at -s, so they land where they were.
    const int s = metrics().staffSpace;
    int closeX = -s;
    for (GlM_Elem* elem = mark.firstElem(); elem; elem = elem->next()) {
        auto* string = dynamic_cast<GlM_String*>(elem);
        // Strings in font kinds 4 and 19 are left where they are, whatever their text.
        if (!string || string->getFontKind() == 4 || string->getFontKind() == 19)
            continue;
        const std::string& t = string->getText();
        if (t == "[" || t == "(")
            string->setPos(x - 2 * s, -s);
        else if (t == "]" || t == ")") {
            // With a staff space of 8 the first closing bracket goes to -8 and the next to -16.
            string->setPos(closeX, -s);
            closeX -= s;
        }
    }
    auto glyph = std::make_unique<GlM_String>(text, fontKind);
    glyph->setPos(x, y);
    mark.addElem(std::move(glyph));
}

// An octave interval sign written with a chord: its doubled heads take the
// note's accidental too.
bool doublesItsAccidental(const Symbol& symbol)
{
    for (const DiWord* sign : symbol.getAttachedSigns(eDNote))
        if (sign && ((sign->row() == 7 && sign->column() == 12) || sign->column() == 11))
            return true;
    return false;
}

} // namespace

// Completes the pending accidental mark: adds the glyph left of the head, anchors the mark to the
// note and hands it to its placed symbol. For octave signs it then adds a glyph per matching chord
// head to the same mark.
int GlMarkBuilder::accidental(Symbol& symbol, const DiWord& sign, GlMark_Note& note)
{
    std::shared_ptr<GlMark> mark = takePending(eDKeysign);
    if (!mark)
        return 0;
    const int s = metrics().staffSpace;
    // One and a half staff spaces left of the head: -12 for a space of 8.
    const int x = static_cast<int>(-1.5 * s);
    const int fontKind = hasSmallHead(note) ? GlMark_Note::kSmallMusicFontKind : GlM_String::kMusicFontKind;
    try {
        // The text comes from the mark's own word, not from the sign passed in; a mark without a
        // word gets an empty glyph.
        addAccidentalGlyph(*mark, mark->m_word ? mark->m_word->text : std::string(), fontKind, x, 0);
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    anchor(*mark, &note);
    if (mark->m_symbol)
        mark->m_symbol->setMark(mark);

    // Chord heads a whole number of octaves from the note (an octave
    // interval sign) take its first accidental too, in the same mark, once
    // per note.
    const WordList signs = symbol.getAttachedSigns(eDKeysign);
    // Comparing with the first sign makes a note with several accidentals do this once. The head
    // string is needed because its headY is the reference for the offsets below.
    if (signs.empty() || signs.front() != &sign || !note.m_next || !note.headString() || !doublesItsAccidental(symbol))
        return 1;
    const std::span<const SyNotePitchOctave> pitches = symbol.getChordPitches();
    const GlMark_Note* member = note.m_next.get();
    try {
        // Pairs the i-th chord pitch with the i-th mark after the note, so both lists must keep
        // the same order; the loop ends with the shorter one. As the mark is anchored to the note,
        // y is the difference of the two heads' heights.
        for (std::size_t i = 0; i < pitches.size() && member; ++i, member = member->m_next.get())
            if (pitches[i].getPitch() == symbol.getPitch() && member->headString())
                addAccidentalGlyph(*mark, sign.text, fontKind, x, member->headY() - note.headY());
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

// Handles two shapes. Rows whose low three bits are 7 get a column of repeated glyphs left of the
// chord, as long as the chord's span; for the rest, the elements already in the mark are moved
// above the note.
int GlMarkBuilder::ornament(GlMark_Note& note)
{
    std::shared_ptr<GlMark> mark = takePending(eDOrnament);
    if (!mark)
        return 0;
    const int s = metrics().staffSpace;
    const DiWord* entry = mark->m_word;
    const int row = entry ? entry->row() : 0;
    const std::string text = entry ? entry->text : std::string();
    const int h = note.headString() ? note.headY() : 0;
    try {
        if ((row & 7) == 7) {
            const int span = note.m_chordSpan;
            // A span of 8 gives n = 10 / 4 = 2, and as the loop includes n, three glyphs are
            // drawn.
            const int n = (std::abs(span) + 2) / 4;
            const std::string glyph = text.substr(0, 1);
            for (int i = 0; i <= n; ++i) {
                auto string = std::make_unique<GlM_String>(glyph);
                // The sign of the span picks the direction, y growing downwards. With a staff
                // space of 8 and n = 2, a negative span puts the glyphs at 12, 28 and 44, a
                // positive one at 8, -8 and -24.
                string->setPos(-2 * headWidth(), span < 0 ? (s / 2) * (4 * i + 3) : (s / 2) * (2 - 4 * i));
                mark->addElem(std::move(string));
            }
            // Column 1 adds the text's second character as an end piece, half a staff space below
            // the lowest glyph: at 48 or 12 in the same example.
            if (entry && entry->column() == 1 && text.size() > 1) {
                auto end = std::make_unique<GlM_String>(text.substr(1, 1));
                end->setPos(-2 * headWidth(), span < 0 ? (s / 2) * (4 * n + 4) : 3 * (s / 2));
                mark->addElem(std::move(end));
            }
        } else {
            // A turn of these rows stands over the middle of the note's time, as a fermata's does.
            const int x = (row & 7) == 0 || (row & 7) == 2 ? (xOfStep(note.m_duration) - xOfStep(0)) / 2 : 0;
            // Takes the higher of the note's top and -h, the height of the top staff line seen
            // from the head. With h = 8, a top of -4 becomes -8, while a top of -20 stays.
            const int top = note.m_top + h > 0 ? -h : note.m_top;
            for (GlM_Elem* elem = mark->firstElem(); elem; elem = elem->next()) {
                gdi::Point& p = elem->point(0);
                p.x = x;
                // Adding the old p.y keeps the elements' vertical offsets to one another, while x
                // becomes the same for each. This shift is cumulative, so it must run once per
                // mark.
                p.y = top + p.y - s;
            }
        }
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    anchor(*mark, &note);
    return 1;
}

// Queues a new mark for the sign and fills it with one string per character of the entry's text.
// The mark is already pending when it is filled.
int GlMarkBuilder::stackedLetters(Symbol& symbol, GlSymbol& placed)
{
    std::shared_ptr<GlMark> mark;
    if (!appendPending(placed.getEntry(), &placed, &mark))
        return 0;
    // Signs of row 7 keep the mark as appendPending left it, without letters.
    if (symbol.row() == 7)
        return 1;
    const int s = metrics().staffSpace;
    const std::string& text = placed.getEntry()->text;
    try {
        for (std::size_t i = 0; i < text.size(); ++i) {
            auto string = std::make_unique<GlM_String>(text.substr(i, 1));
            // The stack grows upwards from the first character: with a staff space of 8, three
            // characters stand at 0, -16 and -32.
            string->setPos(0, -2 * s * static_cast<int>(i));
            mark->addElem(std::move(string));
        }
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

// Finds or makes the mark that carries this note's strokes, has tremoloStrokes draw them and
// enters the mark in the bar. Without a pending mark, the nearest earlier repeat sign decides
// whether the note continues a run.
int GlMarkBuilder::tremolo(GlMark_Note& note, GlSymbol& placed)
{
    std::shared_ptr<GlMark> mark = takePending(eDRepeat);
    if (!mark) {
        GlSymbol* earlier = nullptr;
        // Returning true ends the walk, so the nearest earlier repeat sign that already has a mark
        // is kept.
        walkBack(placed, [&](GlSymbol& other) {
            if (other.getKind() == eDRepeat && other.getMark()) {
                earlier = &other;
                return true;
            }
            return false;
        });
        const DiWord* entry = nullptr;
        // Each pass overwrites entry, so the last attached repeat sign counts.
        for (const DiWord* sign : placed.findSymbol() ? placed.findSymbol()->getAttachedSymbols(eDRepeat) : WordList{})
            entry = sign;
        // An earlier sign of row 1 goes on over this note: the new mark takes that sign's entry
        // and is chained to its mark. Otherwise the note's own entry is used and the mark is
        // queued.
        if (earlier && earlier->getEntry() && earlier->getEntry()->row() == 1) {
            mark = makeMark(earlier->getEntry(), nullptr);
            if (!mark)
                return 0;
            mark->m_symbol = earlier;
            if (auto* chain = dynamic_cast<GlMark_Attr*>(earlier->getMark()))
                chain->appendAttr(std::static_pointer_cast<GlMark_Attr>(mark));
        } else {
            mark = makeMark(entry, nullptr);
            if (!mark)
                return 0;
            m_pending.push_back(mark);
        }
        // Set only for a mark made here; one taken from the pending marks leaves the member as it
        // was.
        m_tremoloChain = mark.get();
    }
    if (!tremoloStrokes(*mark, note))
        return 0;
    attachToBar(mark);
    return 1;
}

// Draws the strokes from scratch, starting three staff spaces from the head on the stem's side and
// stepping back towards it.
int GlMarkBuilder::tremoloStrokes(GlMark& mark, GlMark_Note& note)
{
    const int s = metrics().staffSpace;
    // Columns count from 0, so column 2 means three strokes.
    const int strokes = (mark.m_word ? mark.m_word->column() : 0) + 1;
    const bool up = note.isStemUp();
    int x = up ? 0 : -headWidth();
    int y = up ? -3 * s : 3 * s;
    // Shifts the strokes by whole head widths, to the left for a positive m_stemShift.
    x += -headWidth() * note.m_stemShift;
    mark.clearElems();
    try {
        for (int i = 0; i < strokes; ++i) {
            // With a staff space of 8 and the stem up, three strokes start at y = -24, -20 and
            // -16; with the stem down at 24, 20 and 16. Each rises by 4 to its right end in both
            // cases.
            mark.addElem(std::make_unique<GlM_Line>(x, y, x + headWidth(), y - s / 2, GlM_Line::kThick));
            y += up ? s / 2 : -s / 2;
        }
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    anchor(mark, &note);
    return 1;
}

// Unlike the other cases of attachedSigns, this one makes its mark itself instead of taking a
// pending one, and queues it only when its string is in place.
int GlMarkBuilder::signAbove(const DiWord& sign, GlMark_Note& note)
{
    const int s = metrics().staffSpace;
    const int h = note.headString() ? note.headY() : 0;
    std::shared_ptr<GlMark> mark = makeMark(&sign, nullptr);
    if (!mark)
        return 0;
    int x = 0;
    int y = 0;
    // The difference of two xOfStep values is a pure distance, free of the measure's own left
    // offset.
    const int width = xOfStep(note.m_duration) - xOfStep(0);
    if (sign.kind() == eDFermata) {
        x = sign.column() == 1 ? width / 2 : 0;
        // One staff space above the higher of the note's top and the top staff line: with h = 8, a
        // top of -4 and a space of 8, y is -16.
        y = (note.m_top + h > 0 ? -h : note.m_top) - s;
    } else {
        x = xOfStep(note.m_duration / 2.0) - xOfStep(0);
        // Column 0 stands on the top staff line, other columns one space above it.
        y = sign.column() == 0 ? -h : -(h + s);
    }
    try {
        auto string = std::make_unique<GlM_String>(sign.text);
        string->setPos(x, y);
        mark->addElem(std::move(string));
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    anchor(*mark, &note);
    m_pending.push_back(std::move(mark));
    return 1;
}

bool GlMarkBuilder::carriesArticulation(const NoteSigns& signs)
{
    // The kinds of the rules of articulations below.
    static constexpr NoteSigns::Kinds kKinds = NoteSigns::kindsOf({eDStaccato, eDTenuto, eDAccent, eDBow, eDNaturalHarmonics});
    // These kinds must match kRules in articulations, which returns early on this test.
    return signs.hasAny(kKinds);
}

// Places articulations in the order of kRules. Each one pushes the note's m_top or m_bottom
// outwards, so the table's order is the stacking order from the head. A note without a head string
// is left alone.
int GlMarkBuilder::articulations(Symbol& symbol, GlSymbol& placed)
{
    GlMark_Note* note = noteMarkOf(&placed);
    if (!note || !note->headString())
        return 1;
    const int s = metrics().staffSpace;
    const int h = note->headY();
    struct Rule {
        int kind;
        // True writes the word's entire text, false only its first character.
        bool wholeText;
        int fontKind;
        // Whether a sign that would fall on a staff line inside the staff is moved half a space
        // off it; staccato decides this by its column instead.
        bool snap;
    };
    static constexpr Rule kRules[] = {
        {eDStaccato, false, 4, true}, {eDTenuto, true, 4, true}, {eDAccent, false, 4, false},
        {eDBow, false, 19, false},    {eDNaturalHarmonics, false, 19, false},
    };
    if (!carriesArticulation(NoteSigns(symbol)))
        return 1;
    for (const Rule& rule : kRules) {
        for (const DiWord* sign : symbol.getAttachedSigns(rule.kind)) {
            if (!sign)
                continue;
            std::shared_ptr<GlMark> mark = takePending(rule.kind, sign);
            // A pending mark of the right kind but of another word goes back into the queue, so
            // the sign it belongs to can still take it.
            if (mark && mark->m_word != sign) {
                m_pending.push_back(mark);
                mark = nullptr;
            }
            if (!mark) {
                GlSymbol* earlier = nullptr;
                walkBack(placed, [&](GlSymbol& other) {
                    if (other.getEntry() == sign && other.getMark()) {
                        earlier = &other;
                        return true;
                    }
                    return false;
                });
                // Only signs of an odd row may carry on from an earlier note. Any other sign
                // without a pending mark fails, as does one whose earlier mark is not found.
                if (!earlier || sign->row() % 2 == 0)
                    return 0;
                mark = makeMark(sign, nullptr);
                if (!mark)
                    return 0;
                // The continued mark points to the earlier sign and is chained to that sign's
                // mark, as in tremolo.
                mark->m_symbol = earlier;
                if (auto* chain = dynamic_cast<GlMark_Attr*>(earlier->getMark()))
                    chain->appendAttr(std::static_pointer_cast<GlMark_Attr>(mark));
            }
            int gap = s;
            if (rule.kind == eDStaccato)
                gap = sign->column() == 0 ? s / 2 : s;
            else if (rule.kind == eDAccent)
                gap = static_cast<int>(1.5 * s);
            else if (rule.kind == eDTenuto)
                gap = s / 2;
            const bool snap = rule.kind == eDStaccato ? sign->column() == 0 : rule.snap;
            const int x = rule.kind == eDNaturalHarmonics ? 2 * s : 0;
            int stem = note->m_stemKind;
            // Bow signs of columns 0 and 1 go above the note whatever the stem's direction.
            if (rule.kind == eDBow && sign->column() <= 1)
                stem = 1;
            int y = 0;
            // For stem kinds above 5 the sign stays at the mark's origin and the note's extents do
            // not change.
            if (stem <= 5) {
                const bool above = stem == 1 || stem == 2 || stem == 5;
                if (above) {
                    y = note->m_top - gap;
                    // y + h is the height measured from the top staff line, so 0 or more means
                    // that the sign would stand inside or below the staff's top.
                    if (y + h >= 0) {
                        // For example, with a space of 8 and h = 16, a y of -8 lies on a line (8 %
                        // 8 is 0) and becomes -12.
                        if (snap && (y + h) % s == 0)
                            y -= s / 2;
                        else if (!snap && y + h >= s)
                            y = -h;
                    }
                    // Leaves the gap again beyond the sign, so the next one above starts outside
                    // it.
                    note->m_top = y - gap;
                } else {
                    y = note->m_bottom + gap;
                    if (y + h <= 4 * s) {
                        if (snap && (y + h) % s == 0)
                            y += s / 2;
                        else if (!snap)
                            y += 4 * s - h;
                    }
                    note->m_bottom = gap + y;
                }
            }
            try {
                // Drops what the mark held before, so that only the string built here remains.
                mark->clearElems();
                auto string = std::make_unique<GlM_String>(rule.wholeText ? sign->text : sign->text.substr(0, 1), rule.fontKind);
                string->setPos(stem <= 5 ? x : 0, stem <= 5 ? y : 0);
                mark->addElem(std::move(string));
            } catch (const std::bad_alloc&) {
                layout_strings::showMemoryLack();
                return 0;
            }
            anchor(*mark, note);
            attachToBar(mark);
        }
    }
    return 1;
}

// Writes the note's chord signs to its right in a row, each as a mark of its own, and queues them.
int GlMarkBuilder::chordSigns(Symbol& symbol, GlMark_Note& note, const NoteSigns& signs)
{
    if (!signs.has(eDNote))
        return 1;
    const int s = metrics().staffSpace;
    // Leaves room for augmentation dots: with a head width of 9 the row starts at 9 without dots
    // and at 27 with one.
    int x = note.m_dotCount > 0 ? headWidth() * (note.m_dotCount + 2) : headWidth();
    for (const DiWord* sign : symbol.getChordSigns()) {
        if (!sign)
            continue;
        std::shared_ptr<GlMark> mark = makeMark(sign, nullptr);
        if (!mark)
            return 0;
        try {
            auto string = std::make_unique<GlM_String>(sign->text, sign->row() <= 1 ? 11 : 21);
            string->setPos(x, -s / 2);
            mark->addElem(std::move(string));
        } catch (const std::bad_alloc&) {
            layout_strings::showMemoryLack();
            return 0;
        }
        anchor(*mark, &note);
        m_pending.push_back(std::move(mark));
        // Widens the note's right edge but does not pull it in; noteTexts puts its texts at that
        // edge.
        note.m_right = std::max(note.m_right, x - s);
        x += s;
    }
    return 1;
}

// Adds the texts of one kind as elements of the note itself, so they need no mark, anchor or
// pending entry.
int GlMarkBuilder::noteTexts(Symbol& symbol, GlMark_Note& note, int kind, const NoteSigns& signs)
{
    const int s = metrics().staffSpace;
    const bool rest = symbol.kind() == eDRest;
    if (kind == eDPosition && (rest || symbol.column() >= 9))
        return 1;
    if (!signs.has(kind))
        return 1;
    try {
        for (const DiWord* sign : symbol.getAttachedSigns(kind)) {
            if (!sign)
                continue;
            auto string = std::make_unique<GlM_String>(sign->text, 17);
            if (kind == eDStringNumber) {
                string->setPos(-s, -s / 2);
            } else {
                string->setPos(note.m_right, note.m_top - 3 * s);
                // Raising the top makes further texts stack: from a top of -24 and a space of 8,
                // the first stands at -48 and the next at -72.
                note.m_top -= 3 * s;
            }
            note.addElem(std::move(string));
        }
    } catch (const std::bad_alloc&) {
        layout_strings::showMemoryLack();
        return 0;
    }
    return 1;
}

// Takes the pending mark for each attached sign of the kind, resets its first string's place and
// font, and anchors it to the current note. Too few pending marks give 0.
int GlMarkBuilder::adoptAttached(Symbol& symbol, int kind, const NoteSigns& signs)
{
    if (!signs.has(kind))
        return 1;
    GlMark_Note* note = currentNoteMark();
    for (const DiWord* sign : symbol.getAttachedSigns(kind)) {
        if (!sign)
            continue;
        std::shared_ptr<GlMark> mark = takePending(kind);
        if (!mark)
            return 0;
        if (GlM_String* first = firstString(*mark)) {
            first->setPos(kind == eDCresAbbrev ? metrics().cellPitch / 2 : 0, 0);
            if (kind == eDHand)
                first->setFontKind(18);
            else
                first->setFontKind(6);
        }
        anchor(*mark, note);
    }
    return 1;
}
