// The staff marks of signs around the notes: bar lines, key and time
// signatures placed before the next note, tremolo strokes, grace-note slashes
// and arpeggios, built from translated measures with a dictionary that has
// those signs.

#include "LayoutFixture.h"

#include "layout/marks/GlMarkGrid.h"
#include "layout/marks/GlMark_Attr.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/marks/StaffGeometry.h"
#include "layout/marks/GlMark_Spanning.h"
#include "layout/marks/GlMark_Staff.h"
#include "layout/page/GlBlock.h"
#include "layout/page/GlSymbol.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/SyNotePitchOctave.h"
#include "model/symbols/Symbol.h"
#include "platform/gdi/RecordingDrawContext.h"
#include "support/ExtendedDictionary.h"

#include <map>
#include <stdexcept>

namespace {

using codes::BarLine;
using codes::LineChange;

constexpr SymbolCode kFinalBar = makeSymbolCode(eDEndLine, 0, 1);
constexpr SymbolCode kThreeSharps = makeSymbolCode(eDKey, 0, 2);
constexpr SymbolCode kThreeFour = makeSymbolCode(eDTime, 0, 2);
constexpr SymbolCode kSixEight = makeSymbolCode(eDTime, 1, 2);
constexpr SymbolCode kArpeggio = makeSymbolCode(eDOrnament, 7, 0);

std::string sign(const char* name, const char* text, int textType = 0)
{
    return fixtureEntryLine(name, "13", name, name, 1, false, text, textType);
}

class StaffSignsTest : public LayoutTest {
protected:
    StaffSignsTest()
    {
        std::map<int, ReplacedKind> kinds;
        kinds[eDEndLine] = {1, 2, {{{0, 0}, sign("double", "D")}, {{0, 1}, sign("final", "F")}}};
        kinds[eDKey] = {2, 3, {{{0, 0}, sign("sharp", "#")}, {{0, 2}, sign("3sharps", "###")},
                               {{1, 0}, sign("flat", "b")}}};
        kinds[eDTime] = {2, 3, {{{0, 2}, sign("3/4", "34")}, {{1, 2}, sign("6/8", "6x8y")}}};
        kinds[eDRepeat] = {2, 3, {{{0, 2}, sign("trem3", "/")}, {{1, 2}, sign("trem3again", "/")}}};
        kinds[eDAppoNote] = {1, 1, {{{0, 0}, sign("grace", "g")}}};
        kinds[eDOrnament] = {8, 2, {{{0, 0}, sign("turn", "t")}, {{1, 0}, sign("trill", "r")}, {{7, 0}, sign("arpeggio", "~")}}};
        kinds[eDTriplet] = {2, 1, {{{1, 0}, sign("triplets", "3")}}};
        kinds[eDCresStart] = {1, 1, {{{0, 0}, sign("cresc", "<")}}};
        kinds[eDSlur] = {1, 1, {{{0, 0}, sign("slur", "(")}}};
        kinds[eDTie] = {1, 1, {{{0, 0}, sign("tie", "{")}}};
        kinds[eDTempoNote] = {1, 1, {{{0, 0}, sign("tempo", "q")}}};
        kinds[eDJumpStart] = {1, 3, {{{0, 0}, sign("repeat", ":")}, {{0, 2}, sign("volta2", "2")}}};
        kinds[eDStaccato] = {1, 1, {{{0, 0}, sign("staccato", ".")}}};
        kinds[eDTenuto] = {1, 1, {{{0, 0}, sign("tenuto", "-")}}};
        kinds[eDAccent] = {1, 1, {{{0, 0}, sign("accent", ">")}}};
        kinds[eDBow] = {1, 1, {{{0, 0}, sign("downBow", "n")}}};
        kinds[eDMeasureRepeat] = {3, 6, {{{2, 0}, sign("repeat", "%")}, {{2, 3}, sign("number", "#")}, {{0, 2}, sign("two", "2")}}};
        kinds[eDFermata] = {1, 2, {{{0, 0}, sign("fermata", "U")}, {{0, 1}, sign("fermataOver", "W")}}};
        kinds[eDBreath] = {1, 2, {{{0, 0}, sign("comma", ",")}, {{0, 1}, sign("commaHigh", "'")}}};
        kinds[eDTremolo] = {1, 1, {{{0, 0}, sign("between", "=")}}};
        kinds[eDGliss] = {1, 1, {{{0, 0}, sign("gliss", "~")}}};
        kinds[eDBracket] = {2, 1, {{{1, 0}, sign("breath", "v")}}};
        kinds[eDStringNumber] = {1, 1, {{{0, 0}, sign("string", "5")}}};
        kinds[eDPosition] = {1, 1, {{{0, 0}, sign("position", "II")}}};
        m_files.writeDictionary(extendedFixtureCsv(kinds));
        m_files.writeExplanations();
        SymbolDictionary::reset();
        EXPECT_EQ(SymbolDictionary::instance().loadFrom(m_files.folder()), 1);
    }

    // One translated measure of the codes; notes and rests get the steps in order.
    ScPart& measure(const ScoreBuilder::Codes& codes, double noteLength = 480)
    {
        makeScore();
        ScoreBuilder::Codes line = codes;
        line.push_back(LineChange);
        builder->measure({line});
        Score& score = builder->score();
        score.setPartChanged(0, 0, false);
        ScPart& part = *score.getPart(0, 0);
        part.getEndMode().m_beats = 3;
        part.getEndMode().m_beat_type = 4;
        double step = 0;
        for (const auto& symbol : part.getSymbols()) {
            if (symbol->kind() != eDNote && symbol->kind() != eDRest)
                continue;
            if (SyNotePitchOctave* pitch = symbol->getPitchOctave())
                pitch->setOctave(4);
            symbol->setStartStep(step);
            symbol->setDuration(noteLength);
            step += noteLength;
        }
        return part;
    }
    static GlMark* markOf(const Symbol& symbol)
    {
        GlSymbol* placed = placedSymbol(symbol);
        return placed ? placed->getMark() : nullptr;
    }
    static std::vector<gdi::Point> stringPositions(const GlMark& mark)
    {
        std::vector<gdi::Point> points;
        for (GlM_Elem* elem = mark.firstElem(); elem; elem = elem->next())
            if (auto* text = dynamic_cast<GlM_String*>(elem))
                points.push_back(text->pos());
        return points;
    }
    static void attach(Symbol& symbol, SymbolCode code)
    {
        symbol.getNoteState()->m_on_words.push_back(SymbolDictionary::instance().getEntryByCode(code));
    }

    DictionaryFiles m_files;
};

TEST_F(StaffSignsTest, AMusicLineOpensWithItsKeyTheHeaderTimeAndTheLineJoiningTheStaves)
{
    makeScore({0, 0});
    builder->header({kSixEight, LineChange});
    for (int m = 0; m < 2; ++m)
        builder->measure({{codes::note(0, 2), BarLine, codes::BlockChange}, {codes::note(4, 2), BarLine, codes::BlockChange}});
    builder->measure({{}, {}});
    Score& score = builder->score();
    for (int m = 0; m < 2; ++m)
        for (int p = 0; p < 2; ++p) {
            score.setPartChanged(m, p, false);
            score.getPart(m, p)->getStartMode().m_key_kind = 1;  // two flats
            score.getPart(m, p)->getStartMode().m_key_count = 2;
        }
    relayout();
    auto musicLine = [&](int part, int measure) -> GlL_Music& {
        for (GlLine* line : lines())
            if (line->getKind() == GlLine::kMusicLine && line->getPart() == part
                && line->getSymbol(0)->getMeasureNo() == measure)
                return static_cast<GlL_Music&>(*line);
        throw std::runtime_error("no such line");
    };
    const int s = 16;
    GlL_Music& first = musicLine(0, 0);
    GlL_Music& second = musicLine(1, 0);
    // Staff, clef, key, time and, on the first part's line, the joining line.
    ASSERT_EQ(first.marks().getCount(), 5);
    ASSERT_EQ(second.marks().getCount(), 4);
    const auto key = stringPositions(*first.marks().getAt(2));
    ASSERT_EQ(key.size(), 2u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(key[static_cast<std::size_t>(i)], keySignatureAccidentalPos(1, 0, first.getClef(), i, s / 2, 2));
    EXPECT_EQ(dynamic_cast<GlM_String*>(first.marks().getAt(2)->firstElem())->getText(), "b");
    // The opening time signature splits into its numerator and denominator.
    const GlMark& time = *first.marks().getAt(3);
    EXPECT_EQ(stringPositions(time), (std::vector<gdi::Point>{{-2 * s, s}, {-2 * s, 3 * s}}));
    EXPECT_EQ(dynamic_cast<GlM_String*>(time.firstElem())->getText(), "6x");
    EXPECT_EQ(dynamic_cast<GlM_String*>(time.elemAt(1))->getText(), "8y");
    // The joining line runs from this staff's top line to the last staff's bottom line.
    auto* join = dynamic_cast<GlM_Line*>(first.marks().getAt(4)->firstElem());
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->from(), (gdi::Point{-leftAreaWidth(), 0}));
    EXPECT_EQ(join->to(), (gdi::Point{-leftAreaWidth(), second.lineY() + 4 * s - first.lineY()}));
    // The lines of the next block keep their key but open with no time signature.
    EXPECT_EQ(musicLine(0, 1).marks().getCount(), 4);
    EXPECT_EQ(musicLine(1, 1).marks().getCount(), 3);
}

TEST_F(StaffSignsTest, AFinalBarIsAThinLineAndAFilledBarAtTheEndOfItsBraille)
{
    ScoreBuilder::Codes codes(10, codes::note(4, 3));
    codes.push_back(kFinalBar);
    ScPart& part = measure(codes, 240);
    relayout();
    const Symbol& bar = *part.getSymbol(10);
    ASSERT_EQ(placedSymbol(bar)->getStart(), 10);
    GlMark* mark = markOf(bar);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getKind(), eStaff);
    auto* thin = dynamic_cast<GlM_Line*>(mark->elemAt(0));
    auto* filled = dynamic_cast<GlM_Line*>(mark->elemAt(1));
    ASSERT_TRUE(thin && filled);
    EXPECT_EQ(thin->from().x, 10 * 48 + 24 - 8);
    EXPECT_EQ(thin->getStyle(), GlM_Line::kPlain);
    EXPECT_EQ(filled->from().x, 504);
    EXPECT_EQ(filled->getStyle(), GlM_Line::kBar);
    EXPECT_EQ(filled->to().y, 4 * 16);
}

TEST_F(StaffSignsTest, AKeySignatureBeforeTheFirstNoteStandsInTheLeadingArea)
{
    ScPart& part = measure({kThreeSharps, codes::note(4, 2), BarLine});
    relayout();
    GlMark* mark = markOf(*part.getSymbol(0));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getKind(), eDivide);
    const auto points = stringPositions(*mark);
    ASSERT_EQ(points.size(), 3u);
    const int x = 8 + 16;  // S/2 + S: no clef or repeat in the measure
    EXPECT_EQ(points[0].x, x);
    EXPECT_EQ(points[1].x, x + 16);
    EXPECT_EQ(points[2].x, x + 32);
    EXPECT_EQ(static_cast<GlMark_Attr*>(mark)->m_note, markOf(*part.getSymbol(1)));
    auto& grid = dynamic_cast<GlMarkGrid&>(root->markGrid());
    EXPECT_EQ(grid.itemAt(0, 0)->getKeyX(), 4 * 16);
}

TEST_F(StaffSignsTest, ATimeSignatureDrawsItsNumeratorAndDenominatorInTheTwoHalves)
{
    ScPart& part = measure({kThreeFour, codes::note(4, 2), BarLine});
    relayout();
    GlMark* mark = markOf(*part.getSymbol(0));
    ASSERT_NE(mark, nullptr);
    auto* upper = dynamic_cast<GlM_String*>(mark->elemAt(0));
    auto* lower = dynamic_cast<GlM_String*>(mark->elemAt(1));
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(upper->getText(), "3");
    EXPECT_EQ(upper->pos().y, 16);
    EXPECT_EQ(lower->getText(), "4");
    EXPECT_EQ(lower->pos().y, 48);
    EXPECT_EQ(upper->pos().x, 16 + 16);  // S + key, clef and repeat widths (none) + S
}

TEST_F(StaffSignsTest, TremoloStrokesSlantDownFromTheStemOfAStemDownNote)
{
    ScPart& part = measure({codes::note(0, 2), BarLine});
    Symbol& note = *part.getSymbol(0);
    note.getPitchOctave()->setOctave(5);  // C5: stem down
    attach(note, makeSymbolCode(eDRepeat, 0, 2));
    relayout();
    auto* noteMark = dynamic_cast<GlMark_Note*>(markOf(note));
    ASSERT_NE(noteMark, nullptr);
    ASSERT_EQ(noteMark->getStemKind(), GlMark_Note::kStemDown);
    auto& grid = dynamic_cast<GlMarkGrid&>(root->markGrid());
    // The tremolo waits in the pending list of the measure, anchored on the note.
    GlMark* tremolo = nullptr;
    for (const auto& pending : grid.itemAt(0, 0)->pending())
        if (pending->m_word && pending->m_word->kind() == eDRepeat)
            tremolo = pending.get();
    ASSERT_NE(tremolo, nullptr);
    EXPECT_EQ(static_cast<GlMark_Attr*>(tremolo)->m_note, noteMark);
    ASSERT_EQ(tremolo->elemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* stroke = dynamic_cast<GlM_Line*>(tremolo->elemAt(i));
        ASSERT_NE(stroke, nullptr);
        EXPECT_EQ(stroke->from().x, -19);
        EXPECT_EQ(stroke->from().y, 48 - 8 * i);
        EXPECT_EQ(stroke->to().x, 0);
        EXPECT_EQ(stroke->to().y, 40 - 8 * i);
        EXPECT_EQ(stroke->getStyle(), GlM_Line::kThick);
    }
}

// A tremolo sign of the repeating row lends its mark to the next tremolo
// sign of the measure, which carries the later note's strokes down its
// chain: the line draws that shared mark once, also when the second sign
// is highlighted at the caret in the lower pane.
TEST_F(StaffSignsTest, ATremoloMarkSharedByTwoSignsIsDrawnOnce)
{
    constexpr SymbolCode kRepeating = makeSymbolCode(eDRepeat, 1, 2);
    ScPart& part = measure({codes::note(4, 2), kRepeating, codes::note(5, 2), kRepeating, BarLine});
    attach(*part.getSymbol(0), kRepeating);
    attach(*part.getSymbol(2), kRepeating);
    relayout();
    GlSymbol* first = placedSymbol(*part.getSymbol(1));
    GlSymbol* second = placedSymbol(*part.getSymbol(3));
    ASSERT_TRUE(first && second);
    ASSERT_NE(first->getMark(), nullptr);
    ASSERT_EQ(second->getMark(), first->getMark()) << "the second sign repeats the first one's mark";
    ASSERT_EQ(first->getLine(), second->getLine());
    auto* chained = dynamic_cast<GlMark_Attr*>(static_cast<GlMark_Attr*>(first->getMark())->nextAttr());
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(chained->m_note, markOf(*part.getSymbol(2)));

    // Three strokes for each of the two notes, each stroke slanted.
    const auto slantedLines = [](const gdi::RecordingDrawContext& dc) {
        std::vector<std::pair<gdi::Point, gdi::Point>> strokes;
        for (const gdi::DrawCall& call : dc.calls())
            if (call.kind == gdi::DrawCall::Kind::Line && call.points[0].x != call.points[1].x
                && call.points[0].y != call.points[1].y)
                strokes.emplace_back(call.points[0], call.points[1]);
        return strokes;
    };
    for (int lowerPane : {0, 1}) {
        SCOPED_TRACE(lowerPane);
        root->setLowerPaneMode(lowerPane);
        placeCaret(0, second->getStart());
        gdi::RecordingDrawContext dc;
        root->setOutput(&view, dc);
        first->getLine()->symbols().drawMarks(*root);
        const auto strokes = slantedLines(dc);
        EXPECT_EQ(strokes.size(), 6u);
        for (std::size_t i = 0; i < strokes.size(); ++i)
            for (std::size_t j = i + 1; j < strokes.size(); ++j)
                EXPECT_FALSE(strokes[i] == strokes[j]) << "stroke " << i << " drawn twice";
    }
    root->setLowerPaneMode(0);
}

TEST_F(StaffSignsTest, AGraceNoteGetsASmallHeadAndASlash)
{
    ScPart& part = measure({codes::note(4, 3), codes::note(4, 2), BarLine});
    Symbol& grace = *part.getSymbol(0);
    attach(grace, makeSymbolCode(eDAppoNote, 0, 0));
    relayout();
    auto* mark = dynamic_cast<GlMark_Note*>(markOf(grace));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->headFontKind(), GlMark_Note::kSmallMusicFontKind);
    GlM_Line* slash = nullptr;
    for (GlM_Elem* elem = mark->firstElem(); elem; elem = elem->next())
        if (auto* line = dynamic_cast<GlM_Line*>(elem))
            slash = line;
    ASSERT_NE(slash, nullptr);
    // Like every element after the head, the slash is drawn relative to it.
    EXPECT_EQ(slash->from(), (gdi::Point{0, -8}));
    EXPECT_EQ(slash->to(), (gdi::Point{19, -24}));
}

// A note mark draws every element after its head relative to the head, so
// the texts added to it are placed by the head's box alone.
TEST_F(StaffSignsTest, TextsAddedToANoteStandByItsHeadsBox)
{
    const int s = 16;
    ScPart& part = measure({codes::note(4, 2), makeSymbolCode(eDBracket, 1, 0), BarLine});
    Symbol& note = *part.getSymbol(0);
    attach(note, makeSymbolCode(eDStringNumber, 0, 0));
    attach(note, makeSymbolCode(eDPosition, 0, 0));
    part.getSymbol(1)->m_translate = 1;
    relayout();
    auto* mark = dynamic_cast<GlMark_Note*>(markOf(note));
    ASSERT_NE(mark, nullptr);
    ASSERT_GT(mark->headX(), 0);
    std::map<std::string, gdi::Point> at;
    for (GlM_Elem* elem = mark->firstElem()->next(); elem; elem = elem->next())
        if (auto* text = dynamic_cast<GlM_String*>(elem))
            at[text->getText()] = text->pos();
    ASSERT_EQ(at.count("5"), 1u);
    ASSERT_EQ(at.count("II"), 1u);
    ASSERT_EQ(at.count("v"), 1u) << "the breath sign marks the note before it";
    EXPECT_EQ(at["5"], (gdi::Point{-s, -s / 2}));
    // The position text raised the box top by 3S before the breath was placed.
    EXPECT_EQ(at["II"], (gdi::Point{mark->m_right, mark->m_top}));
    EXPECT_EQ(at["v"], (gdi::Point{mark->m_right, (mark->m_top + mark->m_bottom) / 2 - s}));
}

// A chord written with an octave interval sign doubles its note: the heads
// on the note's step take its accidental too, each at its own height, in the
// note's accidental mark; other chord heads and chords without the sign
// keep the one accidental.
TEST_F(StaffSignsTest, AnOctaveDoubledChordHeadTakesTheNotesAccidental)
{
    const int s = 16;
    DiWord octaveSign;
    octaveSign.code = makeSymbolCode(eDNote, 7, 12);
    DiWord elevenSign;
    elevenSign.code = makeSymbolCode(eDNote, 2, 11);
    struct Case {
        const char* name;
        const DiWord* interval;
        std::vector<int> glyphYs;  // relative to the C4 head at 80
    };
    const Case cases[] = {
        {"octave sign", &octaveSign, {0, 24 - 80, -32 - 80}},  // C5 at 24, C6 at -32
        {"column 11 sign", &elevenSign, {0, 24 - 80, -32 - 80}},
        {"no interval sign", nullptr, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScPart& part = measure({makeSymbolCode(eDKeysign, 0, 0), codes::note(0, 2), BarLine});
        Symbol& chord = *part.getSymbol(1);
        chord.getNoteState()->m_note_type = 1;  // a chord
        for (auto [pitch, octave] : {std::pair{0, 5}, std::pair{2, 4}, std::pair{0, 6}}) {
            SyNotePitchOctave member;
            member.setPitch(pitch);
            member.setOctave(octave);
            chord.addChordPitch(member);
        }
        attach(chord, makeSymbolCode(eDKeysign, 0, 0));
        if (c.interval)
            chord.getNoteState()->m_on_words.push_back(c.interval);
        relayout();
        auto* note = dynamic_cast<GlMark_Note*>(markOf(chord));
        ASSERT_NE(note, nullptr);
        ASSERT_EQ(note->headY(), 80);
        auto* accidental = dynamic_cast<GlMark_Attr*>(markOf(*part.getSymbol(0)));
        ASSERT_NE(accidental, nullptr);
        EXPECT_EQ(accidental->m_note, note);
        std::vector<int> ys;
        for (const gdi::Point& at : stringPositions(*accidental)) {
            EXPECT_EQ(at.x, static_cast<int>(-1.5 * s));
            ys.push_back(at.y);
        }
        EXPECT_EQ(ys, c.glyphYs);
    }
}

TEST_F(StaffSignsTest, AnArpeggioBesideAChordDrawsOneGlyphPerFourSteps)
{
    ScPart& part = measure({kArpeggio, codes::note(4, 2), BarLine});
    Symbol& chord = *part.getSymbol(1);
    chord.getNoteState()->m_note_type = 1;  // a chord
    SyNotePitchOctave low;
    low.setPitch(5);
    low.setOctave(3);  // A3: six steps below G4
    chord.addChordPitch(low);
    attach(chord, kArpeggio);
    relayout();
    auto* note = dynamic_cast<GlMark_Note*>(markOf(chord));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_chordSpan, -6);
    ASSERT_NE(note->m_next, nullptr);
    GlMark* arpeggio = markOf(*part.getSymbol(0));
    ASSERT_NE(arpeggio, nullptr);
    EXPECT_EQ(static_cast<GlMark_Attr*>(arpeggio)->m_note, note);
    const auto points = stringPositions(*arpeggio);
    ASSERT_EQ(points.size(), 3u);
    const int expectedY[3] = {24, 56, 88};  // 3S/2, 7S/2, 11S/2
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(points[i].x, -2 * 19);
        EXPECT_EQ(points[i].y, expectedY[i]);
    }
}

TEST_F(StaffSignsTest, ATupletSignWrittenOnceServesTheLaterTupletsOfTheMeasure)
{
    ScoreBuilder::Codes codes{makeSymbolCode(eDTriplet, 1, 0)};
    for (int i = 0; i < 6; ++i)
        codes.push_back(codes::note(4, 3));
    codes.push_back(BarLine);
    ScPart& part = measure(codes, 160);
    for (int i = 0; i < 6; ++i) {
        SNoteAttrMode& state = *part.getSymbol(i + 1)->getNoteState();
        state.m_tuplet_total = 3;
        state.m_tuplet_index = static_cast<std::uint16_t>(i % 3 + 1);
        state.m_tuplet_number = 3;
    }
    relayout();
    // Each bracket, once laid out, is its number, two hooks and two strokes,
    // and its three notes are beamed together.
    auto* first = dynamic_cast<GlMark_Triplet*>(markOf(*part.getSymbol(0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_count, 3);
    EXPECT_EQ(first->m_number, 3);
    EXPECT_EQ(first->elemCount(), 5);
    EXPECT_EQ(first->m_note, markOf(*part.getSymbol(3)));
    // The second tuplet has no sign of its own: the odd row repeats the first one.
    auto* second = dynamic_cast<GlMark_Triplet*>(first->nextAttr());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_symbol, placedSymbol(*part.getSymbol(0)));
    EXPECT_EQ(second->m_note, markOf(*part.getSymbol(6)));
    EXPECT_EQ(second->elemCount(), 5);
    for (int i = 0; i < 6; ++i) {
        auto* note = dynamic_cast<GlMark_Note*>(markOf(*part.getSymbol(i + 1)));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->m_beamCount, 3) << i;
        EXPECT_EQ(note->m_beamIndex, i % 3 + 1) << i;
    }
}

TEST_F(StaffSignsTest, AHairpinRunsFromItsStartNoteToTheNoteThatEndsIt)
{
    ScPart& part = measure({makeSymbolCode(eDCresStart, 0, 0), codes::note(4, 2), codes::note(5, 2), BarLine});
    Symbol& start = *part.getSymbol(1);
    Symbol& end = *part.getSymbol(2);
    end.getNoteState()->m_cres_head = start.m_id;
    relayout();
    auto* hairpin = dynamic_cast<GlMark_Cres*>(markOf(*part.getSymbol(0)));
    ASSERT_NE(hairpin, nullptr);
    EXPECT_EQ(hairpin->getStartNote(), markOf(start));
    EXPECT_EQ(hairpin->getEndNote(), markOf(end));
    EXPECT_EQ(hairpin->m_note, markOf(end));
    // int(duration x (cells - 1) x P / (end step + 240) + 0.5) with the measure's four cells.
    EXPECT_EQ(hairpin->m_extraWidth, static_cast<int>(480.0 * (part.getCellWidth() - 1) * 48 / (960 + 240) + 0.5));
}

TEST_F(StaffSignsTest, ASlurOverALineBreakIsDrawnFromItsFirstNoteToItsLast)
{
    ScPart& part = measure({codes::note(4, 2), makeSymbolCode(eDSlur, 0, 0), LineChange, codes::note(5, 2), BarLine});
    Symbol& first = *part.getSymbol(0);
    Symbol& last = *part.getSymbol(3);
    last.getNoteState()->m_slur_head = first.m_id;
    relayout();
    ASSERT_NE(placedSymbol(first)->getLine(), placedSymbol(last)->getLine());
    auto* slur = dynamic_cast<GlMark_Slur*>(markOf(*part.getSymbol(1)));
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->getStartNote(), markOf(first));
    EXPECT_EQ(slur->getEndNote(), markOf(last));
    ASSERT_NE(slur->getBar(), nullptr);
    EXPECT_EQ(slur->getBar()->getMeasure(), 0);
}

TEST_F(StaffSignsTest, ASlurWhoseStartIsInAChangedMeasureDrawsNothing)
{
    makeScore();
    builder->measure({{codes::note(4, 2), makeSymbolCode(eDSlur, 0, 0), BarLine, LineChange}});
    builder->measure({{codes::note(5, 2), BarLine, LineChange}});
    Score& score = builder->score();
    score.setPartChanged(1, 0, false);  // only the second measure is translated
    Symbol& last = *score.getPart(1, 0)->getSymbol(0);
    last.getPitchOctave()->setOctave(4);
    last.setDuration(480);
    last.getNoteState()->m_slur_head = score.getPart(0, 0)->getSymbol(0)->m_id;
    relayout();
    EXPECT_EQ(markOf(*score.getPart(0, 0)->getSymbol(1)), nullptr);
    EXPECT_NE(markOf(last), nullptr) << "the note itself stays";
}

TEST_F(StaffSignsTest, ASecondTieEndingAtTheSameSignIsChainedToTheFirstAndDrawnWithIt)
{
    ScPart& part = measure({codes::note(4, 2), makeSymbolCode(eDTie, 0, 0), codes::note(5, 2), codes::note(6, 2), BarLine});
    const SymbolID start = part.getSymbol(0)->m_id;
    part.getSymbol(2)->getNoteState()->m_tie_head = start;
    part.getSymbol(3)->getNoteState()->m_tie_head = start;
    relayout();
    auto* first = dynamic_cast<GlMark_Slur*>(markOf(*part.getSymbol(1)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getStartNote(), markOf(*part.getSymbol(0)));
    EXPECT_EQ(first->getEndNote(), markOf(*part.getSymbol(2)));
    auto* second = dynamic_cast<GlMark_Slur*>(first->nextAttr());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getStartNote(), markOf(*part.getSymbol(0)));
    EXPECT_EQ(second->getEndNote(), markOf(*part.getSymbol(3)));
    EXPECT_EQ(second->m_symbol, placedSymbol(*part.getSymbol(1)));

    gdi::RecordingDrawContext dc;
    root->setOutput(&view, dc);
    first->draw(*root);
    EXPECT_EQ(dc.callsOf(gdi::DrawCall::Kind::Path).size(), 2u) << "both ties are drawn";
}

// A tremolo between two notes draws its strokes between stems of one length:
// once the measure is built, the first note's stem ends as far from its head
// as the second one's.
TEST_F(StaffSignsTest, ATremoloBetweenTwoNotesGivesTheFirstTheStemOfTheSecond)
{
    ScPart& part = measure({codes::note(2, 2), makeSymbolCode(eDTremolo, 0, 0), codes::note(6, 2), BarLine});
    part.getSymbol(1)->setCarrierId(part.getSymbol(0)->m_id);
    relayout();
    auto* between = dynamic_cast<GlMark_Between*>(markOf(*part.getSymbol(1)));
    ASSERT_NE(between, nullptr);
    GlMark_Note* first = between->getStartNote();
    GlMark_Note* second = between->getEndNote();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->headY(), second->headY());
    EXPECT_EQ(first->m_stemEndY - first->headY(), second->m_stemEndY - second->headY());
}

// Relayout rebuilds the marks on every edit, and a spanning sign may be laid
// out when it is made and again at its bar line: each layout replaces the
// strokes of the one before instead of adding a second copy.
TEST_F(StaffSignsTest, ASpanningSignLaidOutAgainKeepsOneCopyOfItsStrokes)
{
    // A tremolo between two notes of the measure: laid out when the second
    // note is built, and again with the measure's spanning signs at the bar.
    ScPart& part = measure({codes::note(4, 2), makeSymbolCode(eDTremolo, 0, 0), codes::note(6, 2), BarLine});
    part.getSymbol(1)->setCarrierId(part.getSymbol(0)->m_id);
    relayout();
    auto* between = dynamic_cast<GlMark_Between*>(markOf(*part.getSymbol(1)));
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(between->getStartNote(), markOf(*part.getSymbol(0)));
    EXPECT_EQ(between->getEndNote(), markOf(*part.getSymbol(2)));
    EXPECT_EQ(between->elemCount(), 1) << "one stroke for column 0";
    EXPECT_EQ(between->getBar(), root->findBar(0, 0)) << "the bar line lays it out again";

    gdi::RecordingDrawContext dc;
    root->setOutput(&view, dc);
    between->draw(*root);
    EXPECT_EQ(dc.count(gdi::DrawCall::Kind::Line), 1u);

    // Every spanning kind: a second layout leaves what the first one built.
    ScPart& slurred = measure({makeSymbolCode(eDCresStart, 0, 0), codes::note(4, 2), makeSymbolCode(eDSlur, 0, 0),
                               codes::note(5, 2), BarLine});
    Symbol& last = *slurred.getSymbol(3);
    last.getNoteState()->m_slur_head = slurred.getSymbol(1)->m_id;
    last.getNoteState()->m_cres_head = slurred.getSymbol(1)->m_id;
    relayout();
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        GlMark* mark = markOf(*slurred.getSymbol(i));
        ASSERT_NE(mark, nullptr);
        const int count = mark->elemCount();
        ASSERT_GT(count, 0);
        mark->layout();
        EXPECT_EQ(mark->elemCount(), count);
    }
}

TEST_F(StaffSignsTest, AGlissandoRunsFromItsStartHeadToTheHeadOfTheNoteThatEndsIt)
{
    ScPart& part = measure({codes::note(4, 2), makeSymbolCode(eDGliss, 0, 0), codes::note(1, 2), codes::note(2, 2),
                            BarLine});
    const SymbolID start = part.getSymbol(0)->m_id;
    part.getSymbol(2)->getNoteState()->m_gliss_head = start;
    // A later note still carrying the head finds the sign already drawn.
    part.getSymbol(3)->getNoteState()->m_gliss_head = start;
    relayout();
    auto* gliss = dynamic_cast<GlMark_Between*>(markOf(*part.getSymbol(1)));
    ASSERT_NE(gliss, nullptr);
    auto* from = dynamic_cast<GlMark_Note*>(markOf(*part.getSymbol(0)));
    auto* to = dynamic_cast<GlMark_Note*>(markOf(*part.getSymbol(2)));
    ASSERT_TRUE(from && to);
    EXPECT_EQ(gliss->getStartNote(), from);
    EXPECT_EQ(gliss->getEndNote(), to);
    EXPECT_EQ(gliss->getBar(), root->findBar(0, 0));
    ASSERT_EQ(gliss->elemCount(), 2) << "a line and its word, once";
    auto* line = dynamic_cast<GlM_Line*>(gliss->elemAt(0));
    auto* word = dynamic_cast<GlM_String*>(gliss->elemAt(1));
    ASSERT_TRUE(line && word);
    const int h = 19;
    EXPECT_EQ(line->from(), (gdi::Point{from->headX(), from->headY()}));
    EXPECT_EQ(line->to(), (gdi::Point{to->headX() - h, to->headY()}));
    EXPECT_EQ(word->getText(), "Gliss");
    EXPECT_EQ(word->pos(), (gdi::Point{from->headX() + (to->headX() - h - from->headX()) / 2,
                                       from->headY() + (to->headY() - from->headY()) / 2}));
}

TEST_F(StaffSignsTest, ATempoMarkAndItsDigitsStandSideBySideAboveTheStaffUntilAnotherSignComes)
{
    ScPart& part = measure({makeSymbolCode(eDTempoNote, 0, 0), codes::digit(1), codes::digit(2), codes::note(4, 2),
                            codes::digit(3), BarLine});
    relayout();
    const int s = 16;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GlMark* mark = markOf(*part.getSymbol(i));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->getKind(), eAttr);
        EXPECT_EQ(stringPositions(*mark), (std::vector<gdi::Point>{{2 * s * i, -4 * s}}));
        EXPECT_EQ(mark->getBar(), root->findBar(0, 0));
    }
    EXPECT_EQ(markOf(*part.getSymbol(4)), nullptr) << "the note ended the tempo mark";
}

TEST_F(StaffSignsTest, AVoltaBracketsTheMeasureAndARepeatStartDrawsItsBarsAndDots)
{
    const int s = 16;
    ScPart& volta = measure({makeSymbolCode(eDJumpStart, 0, 2), codes::note(4, 2), BarLine});
    relayout();
    GlMark* mark = markOf(*volta.getSymbol(0));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(static_cast<GlMark_Attr*>(mark)->m_note, markOf(*volta.getSymbol(1)));
    // Before the first note the sign stands at x 0; its number 2S further per ending.
    auto* number = dynamic_cast<GlM_String*>(mark->elemAt(0));
    auto* post = dynamic_cast<GlM_Line*>(mark->elemAt(1));
    auto* beam = dynamic_cast<GlM_Line*>(mark->elemAt(2));
    ASSERT_TRUE(number && post && beam);
    EXPECT_EQ(number->pos(), (gdi::Point{2 * s, -s}));
    EXPECT_EQ(post->from(), (gdi::Point{-s, -3 * s}));
    EXPECT_EQ(post->to(), (gdi::Point{-s, -s}));
    EXPECT_EQ(beam->to(), (gdi::Point{-s + 3 * 48, -3 * s}));

    ScPart& start = measure({makeSymbolCode(eDJumpStart, 0, 0), codes::note(4, 2), BarLine});
    relayout();
    GlMark* repeat = markOf(*start.getSymbol(0));
    ASSERT_NE(repeat, nullptr);
    auto* thick = dynamic_cast<GlM_Line*>(repeat->elemAt(0));
    auto* thin = dynamic_cast<GlM_Line*>(repeat->elemAt(1));
    ASSERT_TRUE(thick && thin);
    EXPECT_EQ(thick->getStyle(), GlM_Line::kBar);
    EXPECT_EQ(thick->from().x, -s / 4);
    EXPECT_EQ(thin->from().x, s / 2);
    const auto dots = stringPositions(*repeat);
    EXPECT_EQ(dots, (std::vector<gdi::Point>{{s, 3 * s / 2}, {s, 5 * s / 2}}));
}

TEST_F(StaffSignsTest, AStaccatoThatWouldSitOnAStaffLineMovesIntoTheSpaceBelow)
{
    ScPart& part = measure({makeSymbolCode(eDStaccato, 0, 0), codes::note(4, 2), BarLine});
    Symbol& note = *part.getSymbol(1);
    attach(note, makeSymbolCode(eDStaccato, 0, 0));
    relayout();
    auto* noteMark = dynamic_cast<GlMark_Note*>(markOf(note));
    ASSERT_NE(noteMark, nullptr);
    ASSERT_EQ(noteMark->getStemKind(), GlMark_Note::kStemUp);
    GlMark* staccato = markOf(*part.getSymbol(0));
    ASSERT_NE(staccato, nullptr);
    auto* dot = dynamic_cast<GlM_String*>(staccato->firstElem());
    ASSERT_NE(dot, nullptr);
    // G4 (h = 48), box bottom S/2, gap S/2: y = 16 puts it on the bottom line (64); it moves to 24.
    EXPECT_EQ(dot->pos().y, 24);
    EXPECT_EQ(noteMark->m_bottom, 8 + 24);
    EXPECT_EQ(static_cast<GlMark_Attr*>(staccato)->m_note, noteMark);
    EXPECT_EQ(staccato->getBar(), root->findBar(0, 0));
}

// Articulations stand above a stem-down note and below a stem-up one, by
// their gap from the note's box; the staff is judged at head y + their y.
TEST_F(StaffSignsTest, ArticulationsStandByTheBoxOnTheSideAwayFromTheStem)
{
    const int s = 16;
    struct Case {
        const char* name;
        SymbolCode sign;
        int octave;
        int pitch;
        int staffY;     // head y + the sign's y
        int boxTop;     // the note's box after the sign
        int boxBottom;
    };
    const Case cases[] = {
        // D5 (h 16, stem down, top -S/2): a tenuto S/2 above lands on the top
        // line and moves up into the space; the box top takes its gap again.
        {"tenuto above D5", makeSymbolCode(eDTenuto, 0, 0), 5, 1, -s / 2, -3 * s / 2 - s / 2, 4 * s},
        // B4 (h 32, stem down): an accent 1.5S above lands on the top line, less than S below it: it stays.
        {"accent above B4", makeSymbolCode(eDAccent, 0, 0), 4, 6, 0, -2 * s - 3 * s / 2, 4 * s},
        // G4 (h 48, stem up, bottom S/2): an accent 1.5S below lies under the staff already.
        {"accent below G4", makeSymbolCode(eDAccent, 0, 0), 4, 4, 48 + s / 2 + 3 * s / 2, -4 * s, 2 * s + 3 * s / 2},
        // A bow of column 0 counts the note as stem down: above G4's stem (top -4S).
        {"bow above G4", makeSymbolCode(eDBow, 0, 0), 4, 4, 48 - 5 * s, -6 * s, s / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScPart& part = measure({c.sign, codes::note(c.pitch, 2), BarLine});
        Symbol& note = *part.getSymbol(1);
        note.getPitchOctave()->setOctave(c.octave);
        attach(note, c.sign);
        relayout();
        auto* noteMark = dynamic_cast<GlMark_Note*>(markOf(note));
        ASSERT_NE(noteMark, nullptr);
        auto* mark = dynamic_cast<GlMark_Attr*>(markOf(*part.getSymbol(0)));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->m_note, noteMark);
        auto* glyph = dynamic_cast<GlM_String*>(mark->firstElem());
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->pos().x, 0);
        EXPECT_EQ(noteMark->headY() + glyph->pos().y, c.staffY);
        EXPECT_EQ(noteMark->m_top, c.boxTop);
        EXPECT_EQ(noteMark->m_bottom, c.boxBottom);
    }
}

TEST_F(StaffSignsTest, AFermataOverANoteInsideTheStaffStandsAStaffSpaceAboveTheTopLine)
{
    ScPart& part = measure({codes::note(0, 2), makeSymbolCode(eDFermata, 0, 0), BarLine});
    Symbol& note = *part.getSymbol(0);
    note.getPitchOctave()->setOctave(5);  // C5: a stem down, the box top inside the staff
    attach(note, makeSymbolCode(eDFermata, 0, 0));
    relayout();
    auto* noteMark = dynamic_cast<GlMark_Note*>(markOf(note));
    ASSERT_NE(noteMark, nullptr);
    GlMark* fermata = markOf(*part.getSymbol(1));
    ASSERT_NE(fermata, nullptr) << "the fermata's own symbol adopted the note's mark";
    auto* glyph = dynamic_cast<GlM_String*>(fermata->firstElem());
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(noteMark->headY() + glyph->pos().y, -16);
}

// The signs set over a note stand relative to its head (their marks are
// drawn at the head), so their place on the staff is head y + their own y:
// over the note's box, never lower than S above the top line, or centred
// over the note's time.
TEST_F(StaffSignsTest, SignsOverANoteStandOverItsBoxOrTheTopLine)
{
    const int s = 16;
    enum class X { Head, HalfNote, HalfFirstHalf };
    struct Case {
        const char* name;
        SymbolCode sign;
        bool before;  // written before the note in braille (else after it)
        int octave;   // of the note C (a stem down, box top -S/2) or G (stem up, box top -4S)
        int pitch;
        X x;
        int staffY;   // head y + the sign's y
    };
    const Case cases[] = {
        {"fermata over C5", makeSymbolCode(eDFermata, 0, 0), false, 5, 0, X::Head, -s},
        {"fermata over G4", makeSymbolCode(eDFermata, 0, 0), false, 4, 4, X::Head, 48 - 4 * s - s},
        {"centred fermata", makeSymbolCode(eDFermata, 0, 1), false, 5, 0, X::HalfNote, -s},
        {"comma on the top line", makeSymbolCode(eDBreath, 0, 0), false, 4, 4, X::HalfFirstHalf, 0},
        {"raised comma", makeSymbolCode(eDBreath, 0, 1), false, 4, 4, X::HalfFirstHalf, -s},
        {"turn over C5", makeSymbolCode(eDOrnament, 0, 0), true, 5, 0, X::HalfNote, -s},
        {"trill over C5", makeSymbolCode(eDOrnament, 1, 0), true, 5, 0, X::Head, -s},
        {"trill over G4", makeSymbolCode(eDOrnament, 1, 0), true, 4, 4, X::Head, 48 - 4 * s - s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScPart& part = c.before ? measure({c.sign, codes::note(c.pitch, 2), BarLine})
                                : measure({codes::note(c.pitch, 2), c.sign, BarLine});
        Symbol& note = *part.getSymbol(c.before ? 1 : 0);
        note.getPitchOctave()->setOctave(c.octave);
        attach(note, c.sign);
        relayout();
        auto* noteMark = dynamic_cast<GlMark_Note*>(markOf(note));
        ASSERT_NE(noteMark, nullptr);
        auto* mark = dynamic_cast<GlMark_Attr*>(markOf(*part.getSymbol(c.before ? 0 : 1)));
        ASSERT_NE(mark, nullptr) << "the sign's own symbol holds its mark";
        EXPECT_EQ(mark->m_note, noteMark);
        auto* glyph = dynamic_cast<GlM_String*>(mark->firstElem());
        ASSERT_NE(glyph, nullptr);
        const GlMarkBuilder& item = *dynamic_cast<GlMarkGrid&>(root->markGrid()).itemAt(0, 0);
        const int x = c.x == X::Head       ? 0
                      : c.x == X::HalfNote ? (item.xOfStep(480) - item.xOfStep(0)) / 2
                                           : item.xOfStep(240) - item.xOfStep(0);
        ASSERT_GT(item.xOfStep(480) - item.xOfStep(0), 2 * 19) << "a note's time is wider than its box";
        EXPECT_EQ(glyph->pos().x, x);
        EXPECT_EQ(noteMark->headY() + glyph->pos().y, c.staffY);
    }
}

TEST_F(StaffSignsTest, AMeasureRepeatNamesTheMeasuresToPlayAgainInTheMiddleOfTheMeasure)
{
    ScPart& part = measure({makeSymbolCode(eDMeasureRepeat, 2, 3), makeSymbolCode(eDMeasureRepeat, 0, 2), BarLine});
    relayout();
    auto* mark = dynamic_cast<GlMark_Note*>(markOf(*part.getSymbol(0)));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(placedSymbol(*part.getSymbol(1))->getFriend(), placedSymbol(*part.getSymbol(0)))
        << "the number sign belongs to the measure repeat that drew it";
    auto& grid = dynamic_cast<GlMarkGrid&>(root->markGrid());
    const int middle = grid.itemAt(0, 0)->width(GlMarkBuilder::XEnd) / 2;
    const auto points = stringPositions(*mark);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, middle);
    EXPECT_EQ(points[0].y, 7 * 16);
    auto* text = dynamic_cast<GlM_String*>(mark->elemAt(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), "2Mes.Back&Play");
    EXPECT_EQ(text->pos().y, -16);
    EXPECT_EQ(text->getFontKind(), 10);
    EXPECT_EQ(mark->getBar(), root->findBar(0, 0));
}

TEST_F(StaffSignsTest, AMeasureRepeatClosedByALaterBarLineStandsInTheMiddleOfTheClosingMeasure)
{
    // A measure repeat standing for the measure whose bar line follows in the
    // next part-measure, which is therefore provisional.
    makeScore();
    builder->measure({{codes::note(4, 2), BarLine}})
        .measure({{makeSymbolCode(eDMeasureRepeat, 2, 0)}})
        .measure({{BarLine, LineChange}});
    Score& score = builder->score();
    for (int m = 0; m < 3; ++m)
        score.setPartChanged(m, 0, false);
    ScPart& repeat = *score.getPart(1, 0);
    repeat.setFlags(repeat.getFlags() | 2U);
    ASSERT_TRUE(score.getPart(2, 0)->isProvisionalMeasure());
    relayout();

    auto* mark = dynamic_cast<GlMark_Note*>(markOf(*repeat.getSymbol(0)));
    ASSERT_NE(mark, nullptr);
    auto& grid = dynamic_cast<GlMarkGrid&>(root->markGrid());
    const int closingEnd = grid.itemAt(2, 0)->width(GlMarkBuilder::XEnd);
    ASSERT_GT(closingEnd, 0);
    const auto points = stringPositions(*mark);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points[0], (gdi::Point{closingEnd / 2, 2 * 16}));
    // The repeated measure has no bar line of its own: it draws under its last piece.
    const GlBar& bar = *root->findBar(0, 1);
    ASSERT_GT(bar.getPieceCount(), 0);
    EXPECT_EQ(bar.getPiece(bar.getPieceCount() - 1)->drawnSteps, bar.getEndStep());
    EXPECT_EQ(mark->m_pieceIndex, bar.getPieceCount() - 1);
}

} // namespace

namespace {

class RecordingNotices : public LayoutNotices {
public:
    void notice(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class OctaveShiftNoticeTest : public LayoutTest {
protected:
    OctaveShiftNoticeTest()
    {
        std::map<int, ReplacedKind> kinds;
        kinds[eDOctave] = {3, 1,
                           {{{0, 0}, fixtureEntryLine("oct", "13", "oct", "oct", 1, false, "o", 0)},
                            {{1, 0}, fixtureEntryLine("end", "13", "end", "end", 1, false, "e", 0)},
                            {{2, 0}, fixtureEntryLine("8va", "13", "8va", "8va", 1, false, "8", 0)}}};
        m_files.writeDictionary(extendedFixtureCsv(kinds));
        m_files.writeExplanations();
        SymbolDictionary::reset();
        EXPECT_EQ(SymbolDictionary::instance().loadFrom(m_files.folder()), 1);
    }
    DictionaryFiles m_files;
};

// A lyric part draws no bar line, so the shift has nothing to end on.
TEST_F(OctaveShiftNoticeTest, AShiftWithoutItsEndIsReportedOnceNotOnEveryRelayout)
{
    makeScore({kLyricPart}).measure({{makeSymbolCode(eDOctave, 2, 0), codes::note(4, 2), BarLine, LineChange}});
    builder->measure({{}});  // the empty measure that ends every score
    Score& score = builder->score();
    score.setPartChanged(0, 0, false);
    Symbol& note = *score.getPart(0, 0)->getSymbol(1);
    note.getPitchOctave()->setOctave(4);
    note.setDuration(480);
    note.getNoteState()->m_octave_sign = -8;
    RecordingNotices notices;
    auto guard = layout_services::notices().scopedInstall(notices);
    relayout();
    ASSERT_EQ(notices.texts.size(), 1u);
    EXPECT_EQ(notices.texts[0],
              "第1パート、第1小節目から開始するオクターブシフトの終了がありませんので、シフト範囲が表示されません。");
    root->relayout();
    root->relayout();
    EXPECT_EQ(notices.texts.size(), 1u) << "the same notice is not repeated while nothing changes";
}

TEST_F(OctaveShiftNoticeTest, AShiftNeverEndedIsDrawnByTheFinalBarLineToTheLastNote)
{
    makeScore().measure({{makeSymbolCode(eDOctave, 2, 0), codes::note(4, 2), codes::note(5, 2), BarLine, LineChange}});
    builder->measure({{}});  // the empty measure that ends every score
    Score& score = builder->score();
    score.setPartChanged(0, 0, false);
    ScPart& part = *score.getPart(0, 0);
    for (int i : {1, 2}) {
        Symbol& note = *part.getSymbol(i);
        note.getPitchOctave()->setOctave(4);
        note.setStartStep(480.0 * (i - 1));
        note.setDuration(480);
        note.getNoteState()->m_octave_sign = -8;
    }
    RecordingNotices notices;
    auto guard = layout_services::notices().scopedInstall(notices);
    relayout();
    EXPECT_TRUE(notices.texts.empty());
    auto* bar = dynamic_cast<GlMark_Staff*>(placedSymbol(*part.getSymbol(3))->getMark());
    ASSERT_NE(bar, nullptr);
    auto* shift = dynamic_cast<GlMark_OctaveShift*>(bar->m_nextMark.get());
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->getStartNote(), placedSymbol(*part.getSymbol(1))->getMark());
    EXPECT_EQ(shift->getEndNote(), placedSymbol(*part.getSymbol(2))->getMark());
    ASSERT_EQ(shift->elemCount(), 4) << "text, dotted line and hook";

    gdi::RecordingDrawContext dc;
    root->setOutput(&view, dc);
    bar->draw(*root);
    const auto texts = dc.callsOf(gdi::DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "8va");
}

TEST_F(OctaveShiftNoticeTest, AnEndSignClosesTheShiftFromItsStartNoteToTheNoteBeforeIt)
{
    for (const int endRow : {1, 0}) {
        SCOPED_TRACE(endRow);
        makeScore().measure({{makeSymbolCode(eDOctave, 2, 0), codes::note(4, 2), codes::note(5, 2),
                              makeSymbolCode(eDOctave, endRow, 0), codes::note(6, 2), BarLine, LineChange}});
        builder->measure({{}});
        Score& score = builder->score();
        score.setPartChanged(0, 0, false);
        ScPart& part = *score.getPart(0, 0);
        for (int i : {1, 2, 4}) {
            Symbol& note = *part.getSymbol(i);
            note.getPitchOctave()->setOctave(4);
            note.setStartStep(480.0 * (i == 4 ? 2 : i - 1));
            note.setDuration(480);
            note.getNoteState()->m_octave_sign = i == 4 ? 0 : -8;
        }
        relayout();
        GlMark* end = placedSymbol(*part.getSymbol(3))->getMark();
        if (endRow == 0) {
            EXPECT_EQ(end, nullptr) << "an octave sign of row 0 ends nothing";
            continue;
        }
        auto* shift = dynamic_cast<GlMark_OctaveShift*>(end);
        ASSERT_NE(shift, nullptr);
        EXPECT_EQ(shift->m_symbol, placedSymbol(*part.getSymbol(3)));
        EXPECT_EQ(shift->getStartNote(), placedSymbol(*part.getSymbol(1))->getMark());
        EXPECT_EQ(shift->getEndNote(), placedSymbol(*part.getSymbol(2))->getMark());
    }
}

} // namespace
