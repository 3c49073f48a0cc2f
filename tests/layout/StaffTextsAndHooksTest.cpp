// Texts written in braille as runs, the converter hooks that a relayout calls
// while the score is being converted, and chords with heads a second apart.

#include "LayoutFixture.h"

#include "layout/marks/GlMark_Attr.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/page/GlSymbol.h"

#include "model/ModelServices.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/SyNotePitchOctave.h"
#include "model/symbols/Symbol.h"

#include <string>
#include <vector>

namespace {

using codes::BarLine;
using codes::LineChange;

// Both signs share one kind and differ only in the last argument: 0 opens a text run and 1 closes
// it.
constexpr SymbolCode kTextOpen = makeSymbolCode(eDExpress, 0, 0);
constexpr SymbolCode kTextClose = makeSymbolCode(eDExpress, 0, 1);

// Each test builds a single measure with the helper below, adjusts its symbols by hand where
// needed, lays it out and then inspects the marks or the recorded hook calls.
class StaffTextsTest : public LayoutTest {
protected:
    // One translated 4/4 measure; its notes follow each other by noteLength.
    ScPart& measure(const ScoreBuilder::Codes& codes, double noteLength = 480)
    {
        makeScore();
        // The codes are copied because a line change has to end the line. It goes last, so a
        // symbol's index in the part still matches its position in the caller's list.
        ScoreBuilder::Codes line = codes;
        line.push_back(LineChange);
        builder->measure({line});
        Score& score = builder->score();
        // The part counts as translated from here on, so the beats, octaves, steps and durations
        // that follow are filled in by hand.
        score.setPartChanged(0, 0, false);
        ScPart& part = *score.getPart(0, 0);
        part.getEndMode().m_beats = 4;
        part.getEndMode().m_beat_type = 4;
        // Only notes advance the step. Rests keep their own values and leave no gap for the notes
        // after them, so a test with rests must set those times itself.
        double step = 0;
        for (const auto& symbol : part.getSymbols())
            if (symbol->kind() == eDNote) {
                symbol->getPitchOctave()->setOctave(4);
                symbol->setStartStep(step);
                symbol->setDuration(noteLength);
                step += noteLength;
            }
        return part;
    }
};

TEST_F(StaffTextsTest, ATextRunCollectsItsLettersAndBlanksAtTheNextNote)
{
    // Indexes used below: 0 opening sign, 1 letter, 2 blank, 3 letter, 4 closing sign, 5 note.
    ScPart& part = measure({kTextOpen, codes::letter(0), codes::Space, codes::letter(1), kTextClose, codes::note(4, 2), BarLine});
    relayout();
    GlSymbol* open = placedSymbol(*part.getSymbol(0));
    GlSymbol* close = placedSymbol(*part.getSymbol(4));
    ASSERT_TRUE(open && close);
    GlMark* mark = open->getMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getKind(), eBottom);
    auto* text = dynamic_cast<GlM_String*>(mark->firstElem());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), "a b");
    EXPECT_EQ(text->pos().x, 0);
    EXPECT_EQ(text->pos().y, 0);
    // The text belongs to the first note after the closing sign, although its mark is held by the
    // opening sign.
    EXPECT_EQ(static_cast<GlMark_Attr*>(mark)->m_note, placedSymbol(*part.getSymbol(5))->getMark());
    // The letters point at the opening sign; the opening sign at the closing one.
    EXPECT_EQ(placedSymbol(*part.getSymbol(1))->getFriend(), open);
    EXPECT_EQ(placedSymbol(*part.getSymbol(3))->getFriend(), open);
    EXPECT_EQ(open->getFriend(), close);
}

TEST_F(StaffTextsTest, AClosingSignWithoutARunChangesNothing)
{
    ScPart& part = measure({kTextClose, codes::letter(0), codes::note(4, 2), BarLine});
    relayout();
    // With no run open, neither the closing sign nor the letter gets a friend, and the letter gets
    // no mark, yet both are still placed.
    EXPECT_EQ(placedSymbol(*part.getSymbol(0))->getFriend(), nullptr);
    EXPECT_EQ(placedSymbol(*part.getSymbol(1))->getFriend(), nullptr);
    EXPECT_EQ(placedSymbol(*part.getSymbol(1))->getMark(), nullptr);
}

// ---- converter hooks ----

class Conversion : public ScoreConverter {};

// Writes the calls of the different hooks into one list of strings, so that a test can compare
// their order across notes, rests and beams as well as their arguments.
class RecordingLayoutConverter : public LayoutConverter {
public:
    // Attribute calls are deliberately not recorded, so they never appear in an expected list.
    void convertAttribute(ScoreConverter&, Symbol&, ScPart&, const Symbol*&) override {}
    void setNoteNotation(ScoreConverter&, Symbol& symbol, GlSymbol&, int value) override
    {
        calls.push_back("note " + std::to_string(symbol.getSerial()) + " " + std::to_string(value));
    }
    void setRestNotation(ScoreConverter&, Symbol& symbol, GlSymbol&) override
    {
        calls.push_back("rest " + std::to_string(symbol.getSerial()));
    }
    void setBeamNotation(ScoreConverter&, GlSymbol& placed, int position, int count, int stemKind) override
    {
        // Position 1 of a beam of 2 reads "1/2", followed by the stem kind as a number.
        calls.push_back("beam " + std::to_string(placed.getSerial()) + " " + std::to_string(position) + "/" +
                        std::to_string(count) + " stem " + std::to_string(stemKind));
    }
    void endBeamGroup(ScoreConverter&, GlSymbol& placed) override
    {
        calls.push_back("end beam " + std::to_string(placed.getSerial()));
    }
    std::vector<std::string> calls;
};

TEST_F(StaffTextsTest, TheConverterHearsOfEachNoteRestAndBeamWhileTheScoreIsConverted)
{
    ScPart& part = measure({codes::note(4, 3), codes::note(4, 3), codes::QuarterRest, codes::note(4, 1), BarLine}, 240);
    Symbol& rest = *part.getSymbol(2);
    // The helper skipped the rest and put the third note at 480. The rest now takes 480 to 960 and
    // the note 960 to 1920, which fills the 4/4 measure: 240 + 240 + 480 + 960.
    rest.setStartStep(480);
    rest.setDuration(480);
    part.getSymbol(3)->setStartStep(960);
    part.getSymbol(3)->setDuration(960);
    RecordingLayoutConverter hooks;
    Conversion conversion;
    // The guard is declared after the hooks and is therefore destroyed before them.
    auto guard = layout_services::converter().scopedInstall(hooks);
    builder->score().setConverter(&conversion);
    relayout();
    // The conversion is a local object while the score belongs to the fixture, so the pointer is
    // cleared before the test ends.
    builder->score().setConverter(nullptr);
    const auto serial = [&](int i) { return std::to_string(part.getSymbol(i)->getSerial()); };
    // The beam is reported when its last note is built, after that note.
    const std::vector<std::string> expected{
        "note " + serial(0) + " 0",
        "beam " + serial(0) + " 1/2 stem " + std::to_string(GlMark_Note::kStemUpByBeam),
        "end beam " + serial(0),
        "note " + serial(1) + " 0",
        "rest " + serial(2),
        "note " + serial(3) + " 0",
    };
    // Comparing whole lists also proves that nothing extra is reported: the second beamed note has
    // no beam call of its own, and the last note has none at all.
    EXPECT_EQ(hooks.calls, expected);
}

TEST_F(StaffTextsTest, WithoutAConversionTheConverterHearsNothing)
{
    measure({codes::note(4, 3), codes::note(4, 3), BarLine}, 240);
    RecordingLayoutConverter hooks;
    // The hooks are installed just as in the test above. The only missing piece is setConverter on
    // the score, which is what makes a relayout report.
    auto guard = layout_services::converter().scopedInstall(hooks);
    relayout();
    EXPECT_TRUE(hooks.calls.empty());
}

// ---- chords ----

TEST_F(StaffTextsTest, AChordHeadASecondAwayMovesToTheOtherSideOfTheStem)
{
    ScPart& part = measure({codes::note(4, 2), BarLine});
    Symbol& chord = *part.getSymbol(0);
    chord.getNoteState()->m_note_type = 1;
    SyNotePitchOctave a4;
    a4.setPitch(5);
    a4.setOctave(4);  // a second above G4
    SyNotePitchOctave b4;
    b4.setPitch(6);
    b4.setOctave(4);  // and a second above that
    chord.addChordPitch(a4);
    chord.addChordPitch(b4);
    relayout();
    auto* g = dynamic_cast<GlMark_Note*>(placedSymbol(chord)->getMark());
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->m_next, nullptr);
    GlMark_Note* a = g->m_next.get();
    ASSERT_NE(a->m_next, nullptr);
    GlMark_Note* b = a->m_next.get();
    // The span counts pitch steps from the lowest to the highest head: G is 4 and B is 6, which
    // gives 2.
    EXPECT_EQ(g->m_chordSpan, 2);
    // The side a head moves to depends on the stem, so the positions below hold only for an up
    // stem.
    ASSERT_TRUE(g->isStemUp());
    EXPECT_EQ(a->headX(), g->headX() + 19) << "the A moves right of the up stem";
    EXPECT_EQ(a->m_stemShift, 1);
    EXPECT_EQ(b->headX(), g->headX()) << "the B a second above the moved A stays";
    EXPECT_EQ(b->m_stemShift, 0);
}

TEST_F(StaffTextsTest, TheDotsOfAChordStandInOneColumnBesideEveryHead)
{
    // A dotted half lasts 480 * 2 * 1.5 = 1440 at this scale, but the single note here is given
    // 720; the checks below concern only where the dots stand.
    ScPart& part = measure({codes::note(4, 2), codes::Dot, BarLine}, 720);
    Symbol& chord = *part.getSymbol(0);
    chord.getNoteState()->m_note_type = 1;
    chord.getNoteState()->m_dot_count = 1;
    SyNotePitchOctave a4;
    a4.setPitch(5);
    a4.setOctave(4);
    chord.addChordPitch(a4);
    relayout();
    auto* g = dynamic_cast<GlMark_Note*>(placedSymbol(chord)->getMark());
    ASSERT_TRUE(g && g->m_next);
    GlMark_Note* a = g->m_next.get();
    auto* dot = dynamic_cast<GlMark_Attr*>(placedSymbol(*part.getSymbol(1))->getMark());
    ASSERT_NE(dot, nullptr) << "the dot symbol adopted the note's dot";
    EXPECT_EQ(dot->m_note, g);
    // The A moved right of the stem: both dots stand two head widths and a staff space right of the G.
    ASSERT_NE(dot->firstElem(), nullptr);
    // Dot positions are relative to their own note's head, so the G's dot is at 16 + 38 = 54.
    EXPECT_EQ(dot->firstElem()->point(0).x, 16 + 2 * 19);
    EXPECT_EQ(dot->firstElem()->point(0).y, -8) << "the G lies on a line: its dot moves up into the space";
    // The braille has a single dot sign, so the A's dot hangs behind the first one as a further
    // attribute.
    auto* copy = dot->nextAttr();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_note, a);
    // The A's head is already 19 to the right, so its dot needs an offset of only 35 to reach the
    // same column: 19 + 35 = 54.
    EXPECT_EQ(a->headX() + copy->firstElem()->point(0).x, g->headX() + 16 + 2 * 19);
    EXPECT_EQ(copy->firstElem()->point(0).y, 0) << "the A lies in a space";
}

} // namespace
