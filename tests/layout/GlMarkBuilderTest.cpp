// The staff-mark builder: its coordinate rules, the dispatch of symbols by
// dictionary kind, the grid's storage, and the marks of notes, rests, stems
// and beams built from translated measures.

#include "LayoutFixture.h"

#include "layout/marks/GlMarkBuilder.h"
#include "layout/marks/GlMarkGrid.h"
#include "layout/marks/GlMarkPool.h"
#include "layout/marks/GlMark_Attr.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/marks/StaffGeometry.h"
#include "layout/page/GlBlock.h"
#include "layout/page/GlSymbol.h"

#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/SyNotePitchOctave.h"
#include "model/symbols/Symbol.h"
#include "platform/gdi/RecordingDrawContext.h"

#include <tuple>

// Sets the current and previous note directly, so leadingX can be tested without building a
// measure. It stays outside the unnamed namespace because a class declared in there would be a
// different type from the one GlMarkBuilder knows.
class GlMarkBuilderTestAccess {
public:
    static void setNotes(GlMarkBuilder& builder, GlSymbol* current, GlSymbol* previous)
    {
        builder.m_currentNote = current;
        builder.m_previousNote = previous;
    }
};

namespace {

using codes::BarLine;
using codes::LineChange;
using Route = GlMarkBuilder::Route;

// Returns the entry by value. Marks keep a plain pointer to their entry, so a caller must store
// the result in a variable that outlives the mark.
DiWord entryWithCode(SymbolCode code)
{
    DiWord entry;
    entry.code = code;
    return entry;
}

// With S = 16 the left margin is 0 + 32 + 28 = 60 and the right one lies at 400 - 16 = 384, which
// leaves 324 units. Step 0 already stands 240 of 2160 parts into them, hence 36; step 1920 reaches
// 2160 of 2160 and step -240 reaches 0.
TEST(GlMarkBuilderCoordinates, AStepLiesBetweenTheMarginsInProportionToItsTime)
{
    struct Case {
        int xEnd;
        int keyWidth;
        double step;
        double endStep;
        double minStart;
        int x;
    };
    // Left margin = time + 2S + key + clef + repeat start; right = S.
    const Case cases[] = {
        {400, 28, 0, 1920, 0, 60 + 36},     // 60 + int(324 * 240 / 2160 + 0.5)
        {400, 28, 1920, 1920, 0, 60 + 324},  // the end of the measure lies at the right margin
        {400, 28, -240, 1920, -240, 60 + 0}, // a pickup before the bar starts at the left margin
        {0, 28, 0, 1920, 0, 0},              // no x end yet: 0
    };
    for (const Case& c : cases) {
        // A new builder for each case, so that no width is carried over from the case before.
        GlMarkBuilder builder;
        builder.setWidth(GlMarkBuilder::XEnd, c.xEnd);
        builder.setWidth(GlMarkBuilder::KeyWidth, c.keyWidth);
        builder.setSteps(c.endStep, c.minStart);
        EXPECT_EQ(builder.xOfStep(c.step), c.x) << c.step;
    }
}

// A step is 8 units and y grows downwards from the top line. F5 is the treble top line and middle
// C lies ten steps lower, so 10 * 8 = 80. On the bass staff the top line is A3, two steps below
// middle C, which gives -16. The case without a clef shows the index of middle C itself: (0 - 29)
// * 8 = -232.
TEST(GlMarkBuilderCoordinates, APitchLiesHalfAStaffSpacePerStepBelowTheClefsTopLine)
{
    const std::tuple<int, int, int, int> cases[] = {
        // octave, step, clef, y
        {4, 0, 0, 80},    // middle C on a treble staff: the first ledger line below
        {4, 4, 0, 48},    // G4
        {5, 3, 0, 0},     // F5 on the top line
        {4, 6, 0, 32},    // B4 on the middle line
        {4, 0, 1, -16},   // middle C above a bass staff
        {4, 0, 2, 32},    // middle C on the alto clef's middle line
        {4, 0, 8, 136},   // treble clef an octave up
        {4, 0, 13, -72},  // bass clef an octave down
        {4, 0, 17, -232}, // no clef: top index 0
    };
    for (const auto& [octave, step, clef, y] : cases)
        EXPECT_EQ(GlMarkBuilder::yOfPitch(diatonicIndex(octave, step), clef), y) << octave << "/" << step << " clef " << clef;
}

TEST(GlMarkBuilderCoordinates, LeadingSignsStandInTheLeadingAreaOrBeforeTheNote)
{
    GlMarkBuilder builder;
    builder.setWidth(GlMarkBuilder::XEnd, 400);
    builder.setWidth(GlMarkBuilder::ClefWidth, 48);
    builder.setWidth(GlMarkBuilder::KeyWidth, 64);
    builder.setWidth(GlMarkBuilder::RepeatStartWidth, 16);
    // Column 2 of the key row stands for three sharps, the count that enters the key positions
    // below.
    const DiWord key = entryWithCode(makeSymbolCode(eDKey, 0, 2));
    GlMark_Attr mark;
    mark.m_word = &key;
    // Before the first note.
    EXPECT_EQ(builder.leadingX(eDClef, mark), 16 + 16 + 16);
    // No time width has been set, so the sum consists of the key, clef and repeat widths plus
    // fixed distances.
    EXPECT_EQ(builder.leadingX(eDTime, mark), 16 + 64 + 48 + 16 + 16);
    EXPECT_EQ(builder.leadingX(eDJumpEnd, mark), 400 - 16);
    EXPECT_EQ(builder.leadingX(eDKey, mark), 8 + 48 + 16 + 0 + 16);
    // Asking for a key position has a side effect: the cursor moves past the signs, here from 0 to
    // 64. The first call therefore gives 88 and the same call repeated gives 152, so the order of
    // these checks matters.
    EXPECT_EQ(builder.getKeyX(), 4 * 16) << "three sharps move the key cursor by 4S";
    EXPECT_EQ(builder.leadingX(eDKey, mark), 8 + 48 + 16 + 64 + 16);
    EXPECT_EQ(builder.leadingX(eDRepeat, mark), 0);

    // After an earlier note: relative to the head of the current one.
    GlSymbol current;
    // Stays without a mark; the positions below are reckoned from the current note's head at x 200
    // alone.
    GlSymbol previous;
    auto note = std::make_shared<GlMark_Note>();
    auto head = std::make_unique<GlM_String>("n");
    head->setPos(200, 48);
    note->addElem(std::move(head));
    current.setMark(note);
    GlMarkBuilderTestAccess::setNotes(builder, &current, &previous);
    // Room for three signs of 16 each is taken off to the left of the head: 200 - 32 - 8 - 48 =
    // 112. The key cursor, moved twice by now, has no part in it.
    EXPECT_EQ(builder.leadingX(eDKey, mark), 200 - 32 - 8 - 16 * 3);
    EXPECT_EQ(builder.leadingX(eDClef, mark), 200 - 48);
    EXPECT_EQ(builder.leadingX(eDRepeat, mark), 200 - 32);
}

// routeOf is static and needs no score or builder state. The kind alone does not settle the route:
// kind 62 opens a run in column 0, closes it in column 1 and appends in column 2, while kind 47
// opens in column 5 and closes in column 4. The part kind can also suppress a symbol, as with kind
// 22 in row 8, which gives PairedNote for part kind 0 and None for 6.
TEST(GlMarkBuilderDispatch, EachKindRowAndColumnGoesToItsHandler)
{
    const std::tuple<int, int, int, int, Route> cases[] = {
        // kind, row, column, part kind, route
        {0, 0, 0, 0, Route::OpenRun},         {0, 0, 1, 0, Route::CloseRun},
        {3, 0, 0, 0, Route::BottomText},      {7, 0, 0, 0, Route::Pending},
        {16, 0, 0, 0, Route::Pending},        {43, 0, 0, 0, Route::Pending},
        {14, 7, 0, 0, Route::StackedLetters}, {21, 2, 0, 0, Route::OctaveShiftEnd},
        {22, 8, 0, 0, Route::PairedNote},     {22, 8, 0, 6, Route::None},
        {22, 3, 2, 6, Route::FullNote},       {23, 0, 0, 0, Route::AdoptFirst},
        {23, 0, 0, 6, Route::None},           {27, 1, 0, 0, Route::AdoptTremolo},
        {28, 0, 0, 0, Route::BetweenNotes},   {36, 0, 0, 0, Route::QuarterText},
        {37, 0, 0, 0, Route::AdoptLast},      {38, 0, 2, 6, Route::None},
        {38, 0, 2, 0, Route::FullRest},       {39, 0, 0, 5, Route::SingleBar},
        {42, 0, 0, 0, Route::TempoText},      {44, 0, 1, 0, Route::DoubleBar},
        {45, 0, 0, 6, Route::None},           {46, 0, 0, 0, Route::RepeatEnd},
        {47, 0, 5, 0, Route::OpenRun},        {47, 0, 4, 0, Route::CloseRun},
        {50, 0, 0, 0, Route::AppendToRun},    {54, 0, 3, 0, Route::AppendKana},
        {59, 0, 7, 0, Route::Jump},           {60, 2, 0, 0, Route::MeasureRepeat},
        {61, 1, 0, 0, Route::BreathText},     {61, 0, 0, 0, Route::None},
        {62, 0, 0, 0, Route::OpenRun},        {62, 0, 1, 0, Route::CloseRun},
        {62, 0, 2, 0, Route::AppendToRun},    {62, 0, 3, 0, Route::None},
        {64, 0, 0, 0, Route::LineChange},     {66, 0, 2, 0, Route::AppendToRun},
        {66, 0, 1, 0, Route::None},           {57, 0, 0, 0, Route::None},
    };
    for (const auto& [kind, row, column, partKind, route] : cases)
        EXPECT_EQ(GlMarkBuilder::routeOf(kind, row, column, partKind, false), route)
            << kind << "/" << row << "/" << column << " part kind " << partKind;
    // The same entry with part kind 0 and the flag off is AppendToRun in the table above.
    EXPECT_EQ(GlMarkBuilder::routeOf(66, 0, 2, 5, true), Route::BeatGroup);
}

// Records the handler each symbol reaches and answers from a script.
class RecordingBuilder : public GlMarkBuilder {
public:
    // Stands in for the real handlers behind dispatch. The route is recorded before the answer is
    // given, so a failed call is listed as well.
    int handle(Route route, Symbol&, GlSymbol& placed) override
    {
        routes.push_back(route);
        if (!answer)
            placed.setMark(std::make_shared<GlMark_Attr>());  // made, then the handler fails
        return answer;
    }
    std::vector<Route> routes;
    // Handed back to the dispatcher as the handler's result; 0 means failure.
    int answer = 1;
};

// Dispatch must pass on the handler's result, and after a failure it must also take away the mark
// the handler had already attached.
TEST_F(LayoutTest, TheDispatcherCallsOneHandlerAndAFailedOneLeavesNoMarkBehind)
{
    makeScore().lines(1);
    RecordingBuilder builder;
    GlSymbol placed;
    Symbol note(eDNote, 2, 3);
    Symbol bar(eDBarLine, 0, 0);
    EXPECT_EQ(builder.dispatch(note, placed), 1);
    EXPECT_EQ(builder.dispatch(bar, placed), 1);
    // Compared before the failing call below, which adds a third route to the list.
    EXPECT_EQ(builder.routes, (std::vector<Route>{Route::FullNote, Route::SingleBar}));

    // The successful calls attach no mark, so a mark could only come from the failing call, and
    // the null check shows that dispatch removed it.
    builder.answer = 0;
    EXPECT_EQ(builder.dispatch(note, placed), 0);
    EXPECT_EQ(placed.getMark(), nullptr);
}

// makeMark creates the mark and links it in one go: the mark points to its entry and its placed
// symbol, and the placed symbol already holds the mark when the call returns.
TEST(GlMarkBuilderFactory, TheEntryKindChoosesTheMarkClass)
{
    const std::pair<int, int> cases[] = {
        {0, eBottom},  {5, eBottom},   {36, eBottom},       {62, eBottom}, {6, eCres},    {35, eCres},
        {8, eSlur},    {34, eSlur},    {12, eTriplet},      {21, eOctaveShift}, {22, eNote},
        {38, eNote},   {60, eNote},    {28, eNotesBetween}, {30, eNotesBetween}, {39, eStaff},
        {44, eStaff},  {40, eDivide},  {46, eDivide},       {59, eJump},   {20, eAttr},   {61, eAttr},
    };
    for (const auto& [kind, markKind] : cases) {
        // Declared before the placed symbol and the mark, so it is destroyed after them and the
        // mark's pointer to it stays valid.
        const DiWord entry = entryWithCode(makeSymbolCode(kind, 0, 0));
        GlSymbol placed;
        std::shared_ptr<GlMark> mark = GlMarkBuilder::makeMark(&entry, &placed);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->getKind(), markKind) << "kind " << kind;
        EXPECT_EQ(mark->m_word, &entry);
        EXPECT_EQ(mark->m_symbol, &placed);
        EXPECT_EQ(placed.getMark(), mark.get());
    }
}

// ---- built from translated measures ----

class StaffMarksBuildTest : public LayoutTest {
protected:
    // One note or rest as translation would leave it. Times are in steps, 480 to a quarter and
    // 1920 to a 4/4 measure. The code and the duration are independent, so a quarter rest code may
    // be given 240 steps.
    struct NoteAt {
        SymbolCode code;
        int octave;
        double start;
        double duration;
        int dots = 0;
    };

    // A one-part score of translated measures of the notes, each closed by a bar line.
    void measures(const std::vector<std::vector<NoteAt>>& all, int beats = 4, int beatType = 4)
    {
        // Each call starts a new score, which lets the table tests call this once per case and
        // find their notes at measure 0 again.
        makeScore();
        for (const auto& notes : all) {
            ScoreBuilder::Codes line;
            for (const NoteAt& n : notes)
                line.push_back(n.code);
            line.push_back(BarLine);
            line.push_back(LineChange);
            builder->measure({line});
        }
        Score& score = builder->score();
        // The second pass fills in by hand what translation would supply. It has to come before
        // the relayout, because the marks are built from these values.
        for (std::size_t m = 0; m < all.size(); ++m) {
            const int measure = static_cast<int>(m);
            // A part still flagged as changed would get no note marks, only its bar line.
            score.setPartChanged(measure, 0, false);
            ScPart* part = score.getPart(measure, 0);
            // The time signature is read from the end mode of the part; it decides how eighths are
            // beamed.
            part->getEndMode().m_beats = beats;
            part->getEndMode().m_beat_type = beatType;
            for (std::size_t i = 0; i < all[m].size(); ++i) {
                Symbol& symbol = *part->getSymbol(static_cast<int>(i));
                const NoteAt& n = all[m][i];
                // Rests have no pitch, so their octave in the table is ignored.
                if (SyNotePitchOctave* pitch = symbol.getPitchOctave())
                    pitch->setOctave(n.octave);
                symbol.setStartStep(n.start);
                symbol.setDuration(n.duration);
                if (SNoteAttrMode* state = symbol.getNoteState())
                    state->m_dot_count = static_cast<std::uint16_t>(n.dots);
            }
        }
        relayout();
    }
    // Gives null when the symbol is not placed, has no mark, or has a mark of another kind; rests
    // count as notes here. The layout owns the mark and replaces it in a relayout, so the pointer
    // must be fetched again afterwards.
    GlMark_Note* noteMark(int measure, int index)
    {
        GlSymbol* placed = placedSymbol(*builder->score().getPart(measure, 0)->getSymbol(index));
        GlMark* mark = placed ? placed->getMark() : nullptr;
        return mark && mark->getKind() == eNote ? static_cast<GlMark_Note*>(mark) : nullptr;
    }
    // The cast is to a reference, so a root with another kind of grid throws std::bad_cast instead
    // of giving null.
    GlMarkGrid& grid() { return dynamic_cast<GlMarkGrid&>(root->markGrid()); }
};

// Steps count up from C as 0, so 4 is G and 6 is B.
constexpr SymbolCode note(int step, int column)
{
    return codes::note(step, column);
}

TEST_F(StaffMarksBuildTest, StemsPointAwayFromTheMiddleLine)
{
    // The middle line lies at y 32. A head below it (y above 32) gets its stem up, and a head on
    // or above it gets its stem down: G4 at 48 goes up, B4 at exactly 32 goes down.
    measures({{{note(4, 2), 4, 0, 480}, {note(6, 2), 4, 480, 480}, {note(0, 2), 5, 960, 480}, {note(0, 2), 4, 1440, 480}}});
    const std::pair<int, int> expected[] = {
        {48, GlMark_Note::kStemUp},   // G4
        {32, GlMark_Note::kStemDown}, // B4 on the middle line
        {24, GlMark_Note::kStemDown}, // C5
        {80, GlMark_Note::kStemUp},   // C4 on its ledger line
    };
    for (int i = 0; i < 4; ++i) {
        GlMark_Note* mark = noteMark(0, i);
        ASSERT_NE(mark, nullptr) << i;
        EXPECT_EQ(mark->headY(), expected[i].first) << i;
        EXPECT_EQ(mark->getStemKind(), expected[i].second) << i;
        EXPECT_EQ(mark->m_startStep, 480 * i);
        EXPECT_EQ(mark->m_duration, 480);
    }
    // Pass bar placed every head at the x of its step, in step order.
    GlMarkBuilder* item = grid().itemAt(0, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_GT(item->width(GlMarkBuilder::XEnd), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(noteMark(0, i)->headX(), item->xOfStep(480 * i)) << i;
    // The measure has six symbols, but the bar line and the line change are not entered among its
    // notes.
    ASSERT_EQ(item->notes().size(), 4u);
    EXPECT_EQ(item->notes()[0], noteMark(0, 0));
}

// A group must start on the beat and consist of undotted eighths without a gap. In 4/4 the pair at
// 0 and 240 grows to four when 480 and 720 follow. In 6/8 a group takes three eighths, 720 steps:
// starting at 240 the notes miss the beat, and the one at 720 is on it but alone, so all stay
// unbeamed.
TEST_F(StaffMarksBuildTest, EighthsAreBeamedByTheBeatOfTheTimeSignature)
{
    struct Case {
        const char* name;
        std::vector<NoteAt> notes;
        int beats;
        int beatType;
        std::vector<int> groupSizes;  // per note, 0: not beamed
    };
    const Case cases[] = {
        {"two eighths on the beat in 4/4", {{note(4, 3), 4, 0, 240}, {note(4, 3), 4, 240, 240}}, 4, 4, {2, 2}},
        {"an eighth off the beat starts no group", {{codes::QuarterRest, 4, 0, 240}, {note(4, 3), 4, 240, 240}}, 4, 4, {0, 0}},
        {"four eighths in 4/4: the pair on the beat goes on to the half measure",
         {{note(4, 3), 4, 0, 240}, {note(4, 3), 4, 240, 240}, {note(4, 3), 4, 480, 240}, {note(4, 3), 4, 720, 240}},
         4, 4, {4, 4, 4, 4}},
        {"two eighths on the second beat in 4/4", {{codes::QuarterRest, 4, 0, 480}, {note(4, 3), 4, 480, 240}, {note(4, 3), 4, 720, 240}}, 4, 4, {0, 2, 2}},
        {"three eighths from step 0 in 6/8", {{note(4, 3), 4, 0, 240}, {note(4, 3), 4, 240, 240}, {note(4, 3), 4, 480, 240}}, 6, 8, {3, 3, 3}},
        {"three eighths from step 240 in 6/8",
         {{codes::QuarterRest, 4, 0, 240}, {note(4, 3), 4, 240, 240}, {note(4, 3), 4, 480, 240}, {note(4, 3), 4, 720, 240}},
         6, 8, {0, 0, 0, 0}},
        {"a dotted eighth breaks the group",
         {{note(4, 3), 4, 0, 240}, {note(4, 3), 4, 240, 360, 1}, {note(4, 3), 4, 600, 240}}, 4, 4, {0, 0, 0}},
        {"a rest breaks the group", {{note(4, 3), 4, 0, 240}, {codes::QuarterRest, 4, 240, 240}, {note(4, 3), 4, 480, 240}}, 4, 4, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        measures({c.notes}, c.beats, c.beatType);
        for (std::size_t i = 0; i < c.groupSizes.size(); ++i) {
            // Rests are checked too: their marks are also note marks, with a beam count of 0.
            GlMark_Note* mark = noteMark(0, static_cast<int>(i));
            ASSERT_NE(mark, nullptr) << i;
            EXPECT_EQ(mark->m_beamCount, c.groupSizes[i]) << i;
        }
    }
}

// The heads lie at 48 (G4), 24 (C5) and 64 (E4). Alone, C5 would turn its stem down, but the group
// overrules it so that all stems meet one beam.
TEST_F(StaffMarksBuildTest, ABeamOfThreeRunsAtTheHighestStemEndAndTurnsTheStemsTogether)
{
    measures({{{note(4, 3), 4, 0, 240}, {note(0, 3), 5, 240, 240}, {note(2, 3), 4, 480, 240}}}, 6, 8);
    GlMark_Note* first = noteMark(0, 0);
    GlMark_Note* second = noteMark(0, 1);
    GlMark_Note* last = noteMark(0, 2);
    ASSERT_TRUE(first && second && last);
    // Two of three stems point up: the beam goes up.
    EXPECT_EQ(first->getStemKind(), GlMark_Note::kStemUpByBeam);
    EXPECT_EQ(second->getStemKind(), GlMark_Note::kStemUpByBeam);
    // The links run backwards from the last note to the first, while m_beamIndex counts forward
    // from 1.
    EXPECT_EQ(last->m_beam_prev_note, second);
    EXPECT_EQ(second->m_beam_prev_note, first);
    EXPECT_EQ(first->m_beamIndex, 1);
    EXPECT_EQ(last->m_beamIndex, 3);
    // y grows downwards, so the smallest head y is the highest: 24 - 4 * 16 = -40. All three stems
    // reach that level, which keeps the beam horizontal.
    const int highest = std::min({first->headY(), second->headY(), last->headY()}) - 4 * 16;
    EXPECT_EQ(first->m_stemEndY, highest);
    EXPECT_EQ(last->m_stemEndY, highest);
    // The first note also carries the far end of the beam, so both ends can be read from it.
    EXPECT_EQ(first->m_lastStemEndY, highest);
    EXPECT_EQ(first->m_lastStemX, last->headX());
}

// The rest starts at y 32 and moves by 4 * 16 = 64, to 96 for a low voice or -32 for a high one.
// Voice order 1 turns the direction round. A second key decides before the first: in the fifth
// case key1 is 2, which alone would go up, but key2 is 1 and the rest goes down.
TEST_F(StaffMarksBuildTest, ARestInAPartOfVoicesMovesFourStaffSpacesTowardItsVoice)
{
    struct Case {
        int voiceCount;
        int division;
        int key1;
        int key2;
        int voiceOrder;  // 0: the first voice is the lower one
        int y;           // a quarter rest sits at 2S without voices
    };
    const Case cases[] = {
        {0, 0, 1, 0, 0, 32},   // no voices
        {2, 0, 1, 0, 0, 96},   // first of two voices, written low
        {2, 0, 1, 0, 1, -32},  // first of two voices, written high
        {2, 0, 2, 0, 0, -32},  // second voice
        {2, 0, 2, 1, 0, 96},
        {1, 1, 0, 1, 0, 96},   // divided part: the lower division
        {1, 1, 0, 2, 0, -32},
        {1, 1, 0, 0, 0, 32},   // divided part, no division key: in place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voiceCount << "/" << c.division << " keys " << c.key1 << "," << c.key2
                                        << " order " << c.voiceOrder);
        // This already lays out once without voices, so the changes below need the second relayout
        // to take effect.
        measures({{{codes::QuarterRest, 4, 0, 480}}});
        Score& score = builder->score();
        SNoteAttrMode voices;
        // In the end mode these two fields hold the number of voices and the division of the part;
        // on a symbol the keys of the same name pick one of them.
        voices.m_voice_key1 = static_cast<std::uint16_t>(c.voiceCount);
        voices.m_voice_key2 = static_cast<std::uint16_t>(c.division);
        score.getPart(0, 0)->getEndMode().addAttrModeCopy(voices);
        score.getPartType(0)->m_chord_direction = c.voiceOrder;
        Symbol& rest = *score.getPart(0, 0)->getSymbol(0);
        rest.setVoiceKey1(c.key1);
        rest.setVoiceKey2(c.key2);
        relayout();
        // Fetched after the second relayout, which has replaced the marks of the first.
        GlMark_Note* mark = noteMark(0, 0);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->headY(), c.y);
    }
}

// Comparing the address of the storage tells a reset in place from a new allocation, which the
// contents alone would not show.
TEST_F(StaffMarksBuildTest, TheGridKeepsItsStorageUntilTheScoreChangesShape)
{
    measures({{{note(4, 2), 4, 0, 480}}, {{note(4, 2), 4, 0, 480}}});
    const void* storage = grid().storage();
    EXPECT_EQ(grid().getMeasureCount(), builder->score().getMeasureCount());
    root->relayout();
    EXPECT_EQ(grid().storage(), storage) << "same counts: the items are reset in place";
    builder->measure({{note(4, 2), BarLine, LineChange}});
    // The builder has to lay out the added measure before the root does, so that the grid sees the
    // new measure count.
    builder->layout();
    root->relayout();
    EXPECT_NE(grid().storage(), storage) << "a new measure reallocates the items";
    EXPECT_EQ(grid().getMeasureCount(), builder->score().getMeasureCount());
    // Outside the grid there is no item.
    EXPECT_EQ(grid().itemAt(grid().getMeasureCount(), 0), nullptr);
    // The score has one part, so part 1 is one past the end, as the measure count is for measures.
    EXPECT_EQ(grid().itemAt(0, 1), nullptr);
    EXPECT_EQ(grid().itemAt(-1, 0), nullptr);
}

// The pool's counters are shared by all marks of the process. The first checks compare with values
// taken after the first layout; the zeros at the end also need every other mark to be gone.
TEST_F(StaffMarksBuildTest, MarksReuseThePoolAcrossRelayoutsAndOutliveTheirLayout)
{
    measures({{{note(4, 2), 4, 0, 240}, {note(5, 2), 4, 240, 240}}, {{note(4, 2), 4, 0, 480}}});
    const std::size_t live = GlMarkPool::liveBlocks();
    const std::size_t reserved = GlMarkPool::reservedBytes();
    ASSERT_GT(live, 0u);
    ASSERT_GT(reserved, 0u);
    // Several rounds, so that blocks which are not handed back would add up and show.
    for (int i = 0; i < 3; ++i)
        root->relayout();
    EXPECT_EQ(GlMarkPool::liveBlocks(), live) << "a relayout hands back every mark it replaces";
    EXPECT_EQ(GlMarkPool::reservedBytes(), reserved) << "and makes the new ones in the same storage";

    // A holder of a mark keeps it whole after its layout is gone.
    std::shared_ptr<GlMark> kept = placedSymbol(*builder->score().getPart(0, 0)->getSymbol(1))->markPtr();
    ASSERT_NE(kept, nullptr);
    // Checked first because the casts below are static and would not notice another kind of mark.
    ASSERT_EQ(kept->getKind(), eNote);
    const std::string head = static_cast<GlMark_Note&>(*kept).headString()->getText();
    const int elems = kept->elemCount();
    root.reset();
    // Cleared by hand, as the document would otherwise keep a pointer to the layout just
    // destroyed.
    document.layout = nullptr;
    EXPECT_EQ(static_cast<GlMark_Note&>(*kept).headString()->getText(), head);
    EXPECT_EQ(kept->elemCount(), elems);
    // One mark is enough to keep the storage reserved; it is given back when this last holder lets
    // go.
    EXPECT_GT(GlMarkPool::reservedBytes(), 0u);
    kept.reset();
    EXPECT_EQ(GlMarkPool::liveBlocks(), 0u);
    EXPECT_EQ(GlMarkPool::reservedBytes(), 0u) << "with no grid and no mark left the storage goes back";
}

TEST_F(StaffMarksBuildTest, AHeadWithoutAKnownOctaveGetsNoLedgerLines)
{
    // C2 lies 12 staff spaces below the treble staff's top line: ledger
    // lines at 5 s to 12 s. A note whose octave is not known would lie some
    // seventy staff spaces down and draw sixty-seven of them.
    measures({{{note(0, 0), 2, 0, 960}, {note(0, 0), Symbol::kUndefinedOctave, 960, 960}}});
    gdi::RecordingDrawContext dc;
    // The mark is drawn directly and not through a paint of the whole layout, so the root must be
    // given its output first.
    root->setOutput(&view, dc);
    const auto ledgerLinesOf = [&](int index) {
        // Empties the record so that the count covers this one mark.
        dc.clear();
        GlMark_Note* mark = noteMark(0, index);
        // -1 cannot be a count of lines, so a missing mark fails both checks below, even the one
        // that expects 0.
        if (!mark)
            return -1;
        mark->draw(*root);
        return static_cast<int>(dc.count(gdi::DrawCall::Kind::Line));
    };
    // Lines at 5 s to 12 s inclusive make 8. The count takes in all line calls of the mark, so
    // nothing else may be drawn as a line.
    EXPECT_EQ(ledgerLinesOf(0), 8);
    EXPECT_EQ(ledgerLinesOf(1), 0);
}

// A changed part has no valid timing to place notes by. The bar line is still built, at a place
// taken from its braille cell.
TEST_F(StaffMarksBuildTest, AnUntranslatedMeasureDrawsOnlyItsBarLine)
{
    measures({{{note(4, 2), 4, 0, 480}}});
    // The first layout did build the note's mark, so the null below also shows that the relayout
    // dropped it.
    builder->score().setPartChanged(0, 0, true);
    root->relayout();
    EXPECT_EQ(noteMark(0, 0), nullptr);
    GlSymbol* bar = placedSymbol(*builder->score().getPart(0, 0)->getSymbol(1));
    ASSERT_NE(bar->getMark(), nullptr);
    EXPECT_EQ(bar->getMark()->getKind(), eStaff);
    auto* line = dynamic_cast<GlM_Line*>(bar->getMark()->firstElem());
    ASSERT_NE(line, nullptr);
    // The centre of the bar's own cell and not an x worked out from steps: a bar starting at cell
    // 1 would give 48 + 24 = 72.
    EXPECT_EQ(line->from().x, bar->getStart() * 48 + 24);
    // Four staff spaces of 16 units, the bottom line of the staff.
    EXPECT_EQ(line->to().y, 4 * 16);
}

} // namespace

namespace {

// The flag on the header part decides: the text mark exists while the part is unchanged and goes
// away when it is flagged and laid out again.
TEST_F(LayoutTest, AHeaderSymbolShowsItsTextAboveTheBrailleUnlessItsPartChanged)
{
    makeScore().header({codes::letter(0), codes::letter(1), codes::LineChange}).lines(1);
    builder->score().setPartChanged(-1, 0, false);
    relayout();
    // Belongs to the score and not to the layout, so the reference stays good across the relayout
    // below.
    const Symbol& b = *builder->score().getPart(-1, 0)->getSymbol(1);
    GlMark* mark = placedSymbol(b)->getMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getKind(), eFixed);
    auto* text = dynamic_cast<GlM_String*>(mark->firstElem());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), "b");
    EXPECT_EQ(text->getFontKind(), 3);  // a plain text entry
    // The text starts at the left edge of its cell, so the half cell of 24 used for centred things
    // is not added.
    EXPECT_EQ(text->pos().x, 1 * 48);
    EXPECT_EQ(text->pos().y, 80 - 2 * 16);

    builder->score().setPartChanged(-1, 0, true);
    root->relayout();
    // Looked up again through the symbol, since the mark pointer from before the relayout must not
    // be used any more.
    EXPECT_EQ(placedSymbol(b)->getMark(), nullptr);
}

} // namespace
