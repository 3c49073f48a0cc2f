/*
 * Tests how single signs are accepted or refused, mostly by tables of short paths in which the
 * last word is the one judged. There are two ways in: expectAnalysis() runs the whole analysis and
 * compares the end of the report, while expectHandler() compares the message number the handler
 * itself gives. They can differ for one path, as the analysis applies input rules before the
 * handler. Tests that need another mode, language or part kind change the shared start state or
 * the score before running a path.
 */
#include "TreeFixture.h"

#include "model/score/ScPartType.h"
#include "model/state/SNoteAttrMode.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr SymbolCode kOctave4 = C(eDOctave, 0, 4);
constexpr SymbolCode kQuarterC = C(eDNote, 0, 2);
constexpr SymbolCode kQuarterD = C(eDNote, 1, 2);
constexpr SymbolCode kSpace = C(eDSpace, 0, 0);
constexpr SymbolCode kBar = C(eDBarLine, 0, 0);
constexpr SymbolCode kOpenBracket = C(eDExpress, 0, 0);
constexpr SymbolCode kNumberSign = C(eDNumberMode, 0, 0);

// One path and what its last word must give. The accepted rows carry level 1, but so do a few
// refused ones, so the level alone does not tell the two apart.
struct Case {
    const char* name;
    std::vector<SymbolCode> path;
    bool accepted;
    int message; // 0: accepted, or rejected without a message
    int level;
};

class SignHandlerTest : public TreeTest {
protected:
    // The message is compared for refused rows only, as the end of the report; for an accepted
    // row, acceptance and level are the whole test.
    void expectAnalysis(const Case& c)
    {
        const Outcome outcome = outcomeOf(c.path);
        EXPECT_EQ(outcome.accepted, c.accepted) << c.name << ": " << outcome.report;
        EXPECT_EQ(outcome.level, c.level) << c.name;
        if (!c.accepted) {
            EXPECT_TRUE(endsWith(outcome.report, rejection(c.message))) << c.name << ": " << outcome.report;
        }
    }
    // Unlike expectAnalysis(), this compares the message number for accepted rows too, where it
    // must be 0. The level starts at 0, which no row expects, so a level that was never filled in
    // shows up as a failure.
    void expectHandler(const Case& c)
    {
        bool accepted = false;
        int level = 0;
        const int message = handlerMessage(c.path, accepted, level);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(level, c.level) << c.name;
    }
};

TEST_F(SignHandlerTest, SignsThatAreNeverRead)
{
    // The open string is refused with no message and at level 1, so it is reported at a lower
    // setting than the other two, which give a reason at level 8.
    const Case cases[] = {
        {"previous slur", {C(eDPrevSlur, 0, 0)}, false, msg::kThisSignIsNotSupported, 8},
        {"open string after a note", {kOctave4, kQuarterC, C(eDOpenString, 0, 0)}, false, 0, 1},
        {"natural harmonics after a note", {kOctave4, kQuarterC, C(eDNaturalHarmonics, 0, 0)}, false,
         msg::kNaturalHarmonicsIsNotSupportedYet, 8},
    };
    for (const Case& c : cases)
        expectAnalysis(c);
}

TEST_F(SignHandlerTest, AbbreviationsInsideAnExpressionBracket)
{
    // The kind's own input rule refuses an abbreviation inside a bracket
    // before its handler reads it.
    const Outcome analysed = outcomeOf({kOpenBracket, C(eDAbbrev, 0, 0)});
    EXPECT_FALSE(analysed.accepted);
    EXPECT_EQ(analysed.level, 8);
    EXPECT_TRUE(endsWith(analysed.report, " ×:曲想用語中です")) << analysed.report;

    // The second row is the path analysed above, now with the handler's own answer: a missing
    // space at level 2, in place of the bracket message at level 8. In the third row a letter and
    // a space come between, and the same sign is accepted.
    const Case cases[] = {
        {"with the word sign", {kOpenBracket, C(eDAbbrev, 1, 0)}, false, msg::kWordSignMustBeOmitted, 8},
        {"directly after the bracket", {kOpenBracket, C(eDAbbrev, 0, 0)}, false,
         msg::kAbbrevationsMustBeDividedBySpace, 2},
        {"after a space", {kOpenBracket, C(eDLetter, 0, 0), kSpace, C(eDAbbrev, 0, 0)}, true, 0, 1},
        {"outside a bracket without the word sign", {C(eDAbbrev, 0, 0)}, false,
         msg::kAbbreviationMustBePrefixedByWord, 8},
    };
    for (const Case& c : cases)
        expectHandler(c);
}

TEST_F(SignHandlerTest, StaccatoSignsOnOneNote)
{
    // Two equal signs are refused at level 8. Two different ones in the wrong order count as the
    // milder case, level 2.
    const Case cases[] = {
        {"one staccato", {kOctave4, C(eDStaccato, 0, 0), kQuarterC}, true, 0, 1},
        {"the same staccato twice", {kOctave4, C(eDStaccato, 0, 0), C(eDStaccato, 0, 0)}, false,
         msg::kOnlyOneTypeOfStaccatoCan, 8},
        {"staccato after mezzo-staccato", {kOctave4, C(eDStaccato, 0, 1), C(eDStaccato, 0, 0)}, false,
         msg::kOrderOfStaccatosAreIncorrect, 2},
    };
    for (const Case& c : cases)
        expectHandler(c);
}

TEST_F(SignHandlerTest, OctaveSigns)
{
    // The plain octave mark in the first row does not open anything, so the end sign has no
    // partner; the form used in the second row does. In the last row the D needs no mark, since
    // the octave of the C before it stays in force.
    const Case cases[] = {
        {"octave end without an octave sign", {kOctave4, kQuarterC, C(eDOctave, 1, 4)}, false,
         msg::kOctaveEndExistWithoutStart, 3},
        {"octave end after an octave sign", {C(eDOctave, 2, 4), kQuarterC, C(eDOctave, 1, 4)}, true, 0, 1},
        {"note without an octave mark", {kQuarterC}, false, msg::kOctaveMarkIsNeeded, 2},
        {"note after an octave mark", {kOctave4, kQuarterC}, true, 0, 1},
        {"next note keeps the octave", {kOctave4, kQuarterC, kQuarterD}, true, 0, 1},
    };
    for (const Case& c : cases)
        expectAnalysis(c);
}

TEST_F(SignHandlerTest, TiesInARunningGroup)
{
    // The doubled tie starts a group that runs on over the next note, so the same sign cannot
    // start it again there. The single tie starts none and passes.
    const Case cases[] = {
        {"single tie", {kOctave4, kQuarterC, C(eDTie, 0, 0)}, true, 0, 1},
        {"doubled tie while one runs", {kOctave4, kQuarterC, C(eDTie, 1, 0), kQuarterC, C(eDTie, 1, 0)}, false,
         msg::kAlreadyInTieGroup, 1},
    };
    for (const Case& c : cases)
        expectAnalysis(c);
}

TEST_F(SignHandlerTest, QuotedMusicSymbolsAreTakenAsTheyAre)
{
    // Assigned and not added, so the music line bit is gone and quoted music is the only mode in
    // force.
    start.modeFlags = mode_bits::kQuotedMusic;
    bool accepted = false;
    int level = 0;
    // Kind 31 has no test before its guard: accepted with no change.
    EXPECT_EQ(handlerMessage({C(eDSlur, 0, 0)}, accepted, level), 0);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(leaves.back()->state.diMode().pendingSigns, 0U);
    // The test of the string signs comes before the guard.
    EXPECT_EQ(handlerMessage({C(eDStringNumber, 0, 0)}, accepted, level), msg::kStringNumberCanBeUsedOnly);
    EXPECT_FALSE(accepted);
    // With a string on the part the sign passes its own test and reaches the guard, which accepts
    // it without leaving a pending sign.
    builder->score().getPartType(0)->m_strings = 1;
    EXPECT_EQ(handlerMessage({C(eDStringNumber, 0, 0)}, accepted, level), 0);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(leaves.back()->state.diMode().pendingSigns2, 0U);
}

TEST_F(SignHandlerTest, PartChordsAndBarLines)
{
    // A part chord has to stand directly after a note; at the start and after a space it gets the
    // same message. In the last two rows one open staccato group blocks the end line but not the
    // bar line, so a group may run on into the next measure.
    const Case cases[] = {
        {"part chord first", {C(eDPartChord, 0, 0)}, false, msg::kDonTInsertSpaceBeforeIn, 2},
        {"part chord after a space", {kOctave4, kQuarterC, kSpace, C(eDPartChord, 0, 0)}, false,
         msg::kDonTInsertSpaceBeforeIn, 2},
        {"part chord after a note", {kOctave4, kQuarterC, C(eDPartChord, 0, 0)}, true, 0, 1},
        {"end line in a staccato group", {kOctave4, kQuarterC, C(eDStaccato, 1, 0), kQuarterD, C(eDEndLine, 0, 0)},
         false, msg::kGroupIsNotEnded, 1},
        {"bar line in a staccato group", {kOctave4, kQuarterC, C(eDStaccato, 1, 0), kQuarterD, kBar}, true, 0, 1},
    };
    for (const Case& c : cases)
        expectAnalysis(c);
}

TEST_F(SignHandlerTest, APartChordMovesToTheNextVoice)
{
    TrLeaf* chord = analysePath({kOctave4, kQuarterC, C(eDPartChord, 0, 0)});
    ASSERT_EQ(chord->getResult(), TrLeaf::Accepted);
    // The first voice has the key (1, 0); the part chord goes on to (2, 0). The lookups below pass
    // false, so they only search and cannot create the voice they are asking for.
    EXPECT_EQ(chord->state.voiceKey1(), 2);
    EXPECT_EQ(chord->state.voiceKey2(), 0);
    EXPECT_NE(chord->state.partMode.findAttrMode(2, 0, false), nullptr);
    EXPECT_EQ(chord->state.partMode.findAttrMode(1, 0, false), nullptr) << "the finished voice is dropped";
}

TEST_F(SignHandlerTest, MeasureRepeatNotation)
{
    // (60, 0, c) gives the digit 1, (60, 1, c) 2, (60, 2, 3) 4 and (60, 2, 4) 5.
    const Case cases[] = {
        {"0x41", {C(eDMeasureRepeat, 2, 3), C(eDMeasureRepeat, 0, 1)}, true, 0, 1},
        {"0x414", {C(eDMeasureRepeat, 2, 3), C(eDMeasureRepeat, 0, 1), C(eDMeasureRepeat, 2, 3)}, true, 0, 1},
        {"digit 5 first", {C(eDMeasureRepeat, 2, 4)}, false, msg::kFormatOfMeasureRepeatIsIncorrect, 8},
        {"0x44", {C(eDMeasureRepeat, 2, 3), C(eDMeasureRepeat, 2, 3)}, false, msg::kFormatOfMeasureRepeatIsIncorrect,
         2},
    };
    for (const Case& c : cases)
        expectHandler(c);
    // The state collects one hexadecimal digit for each sign: 4, then 0x41, then 0x414. The table
    // above checks acceptance only, so the path is analysed once more to read the state itself.
    TrLeaf* last = analysePath({C(eDMeasureRepeat, 2, 3), C(eDMeasureRepeat, 0, 1), C(eDMeasureRepeat, 2, 3)});
    EXPECT_EQ(last->state.measureRepeatState, 0x414U);
}

TEST_F(SignHandlerTest, AMeasureRepeatThatNeedsMoreSignsCannotEndTheMeasure)
{
    // "Go back 1 measure and play 1" stops after the first number sign and its
    // digit: the second number sign still wants its number.
    const Outcome unfinished =
        outcomeOf({C(eDMeasureRepeat, 2, 3), C(eDMeasureRepeat, 0, 1), C(eDMeasureRepeat, 2, 3), kBar});
    // The handler test above accepts these three signs as they stand. They are refused here
    // because the bar line arrives while a number is still due.
    EXPECT_FALSE(unfinished.accepted);
    EXPECT_EQ(unfinished.level, 3);
    EXPECT_TRUE(endsWith(unfinished.report, " ×:小節のくりかえしの書き方のまだ途中です")) << unfinished.report;
    // The lone sign and "go back 1 measure" are complete.
    EXPECT_TRUE(outcomeOf({C(eDMeasureRepeat, 2, 0), kBar}).accepted);
    EXPECT_TRUE(outcomeOf({C(eDMeasureRepeat, 2, 3), C(eDMeasureRepeat, 0, 1), kBar}).accepted);
    // The same two signs were accepted before a bar line. Before a space they are a measure
    // number, and the refusal says so.
    const Outcome space = outcomeOf({C(eDMeasureRepeat, 2, 3), C(eDMeasureRepeat, 0, 1), kSpace});
    EXPECT_TRUE(endsWith(space.report, " ×:小節のくりかえしではなく、小節番号です")) << space.report;
}

// Each step puts the metronome mark into a given state and feeds it one word, so a state is tested
// without the path that leads to it.
TEST_F(SignHandlerTest, MetronomeMarkStates)
{
    struct Step {
        int state;
        SymbolCode code;
        bool accepted;
        int next; // state after an accepted word
        int message;
        int level;
    };
    const SymbolCode dot = C(eDTempoNote, 0, 0);
    const SymbolCode equals = C(eDTempoNote, 0, 1);
    const SymbolCode tilde = C(eDTempoNote, 0, 2);
    const SymbolCode note = C(eDTempoNote, 0, 5);
    const SymbolCode digit = C(eDNumber, 0, 1);
    const int bad = msg::kFormatOfMetronomeMarkIsInconnect;
    const int noSpace = msg::kDonTInsertSpaceInMetronome;
    // One way through the table: a dot goes from 1 to 2, equals to 3, a digit to 4, the tilde to
    // 5, a digit to 6, and a space closes the mark with 0. Number signs are accepted in 3 and 5,
    // ahead of a number, and a space only in 4 and 6, after one. Among the refused words, the
    // signs of the mark itself get level 8, and number signs, digits and spaces level 2.
    const Step steps[] = {
        {1, dot, true, 2, 0, 1},      {1, equals, true, 3, 0, 1},    {1, tilde, false, 0, bad, 8},
        {1, note, false, 0, bad, 8},  {1, kNumberSign, false, 0, bad, 2}, {1, digit, false, 0, bad, 2},
        {1, kSpace, false, 0, noSpace, 2},
        {2, dot, true, 2, 0, 1},      {2, equals, true, 3, 0, 1},    {2, tilde, false, 0, bad, 8},
        {2, kNumberSign, false, 0, bad, 2}, {2, digit, false, 0, bad, 2}, {2, kSpace, false, 0, noSpace, 2},
        {3, dot, false, 0, bad, 8},   {3, kNumberSign, true, 3, 0, 1}, {3, digit, true, 4, 0, 1},
        {3, kSpace, false, 0, noSpace, 2},
        {4, dot, false, 0, bad, 8},   {4, tilde, true, 5, 0, 1},     {4, kNumberSign, false, 0, bad, 2},
        {4, digit, true, 4, 0, 1},    {4, kSpace, true, 0, 0, 1},
        {5, tilde, false, 0, bad, 8}, {5, kNumberSign, true, 5, 0, 1}, {5, digit, true, 6, 0, 1},
        {5, kSpace, false, 0, noSpace, 2},
        {6, tilde, false, 0, bad, 8}, {6, kNumberSign, false, 0, bad, 2}, {6, digit, true, 6, 0, 1},
        {6, kSpace, true, 0, 0, 1},
    };
    for (const Step& s : steps) {
        start.tempoState = static_cast<std::uint16_t>(s.state);
        bool accepted = false;
        int level = 0;
        const int message = handlerMessage({s.code}, accepted, level);
        const std::string name = "state " + std::to_string(s.state) + " code " + std::to_string(s.code);
        EXPECT_EQ(accepted, s.accepted) << name;
        EXPECT_EQ(message, s.message) << name;
        EXPECT_EQ(level, s.level) << name;
        // In refused rows the next state is a filler and is not compared. For a number sign,
        // acceptance, message and level are the whole test.
        if (accepted && s.code != kNumberSign) {
            EXPECT_EQ(leaves.back()->state.tempoState, s.next) << name;
        }
    }
    // Waiting for a number sign, a space does not end the mark.
    start.tempoState = 4;
    // State 4 accepted a space in the table above. This bit alone changes that, and the space is
    // refused as one inside the mark.
    start.modeFlags |= mode_bits::kTempoNeedsNumberSign;
    bool accepted = true;
    int level = 0;
    EXPECT_EQ(handlerMessage({kSpace}, accepted, level), noSpace);
    EXPECT_FALSE(accepted);
}

TEST_F(SignHandlerTest, AMetronomeMarkStartsAfterTwoSpaces)
{
    const SymbolCode note = C(eDTempoNote, 0, 5);
    // The first two rows differ by a single space. The last shows that a mark cannot open with a
    // dot; a note has to come first.
    const Case cases[] = {
        {"after two spaces", {kOctave4, kQuarterC, kSpace, kSpace, note}, true, 0, 1},
        {"after one space", {kOctave4, kQuarterC, kSpace, note}, false, msg::k2SpacesAreNeededBeforeMetronome, 2},
        {"dot first", {C(eDTempoNote, 0, 0)}, false, msg::kFormatOfMetronomeMarkIsInconnect, 8},
    };
    for (const Case& c : cases)
        expectHandler(c);
}

TEST_F(SignHandlerTest, ANumberSignAfterTheFirstNumberOfAMetronomeMark)
{
    // The note, equals, number sign and digit bring the mark to its first number. The second
    // number sign is then refused as in the table for state 4, here through the whole analysis
    // from a real path.
    const Outcome outcome = outcomeOf({kOctave4, kQuarterC, kSpace, kSpace, C(eDTempoNote, 0, 5),
                                       C(eDTempoNote, 0, 1), kNumberSign, C(eDNumber, 0, 1), kNumberSign});
    EXPECT_FALSE(outcome.accepted);
    EXPECT_EQ(outcome.level, 2);
    EXPECT_TRUE(endsWith(outcome.report, rejection(msg::kFormatOfMetronomeMarkIsInconnect))) << outcome.report;
}

TEST_F(SignHandlerTest, QuotationMarksByScoreLanguage)
{
    start.modeFlags = mode_bits::kHeaderLine;
    const SymbolCode open = C(eDLetter, 2, 8);
    const SymbolCode foreign = C(eDLetter, 2, 16);
    // Language 1 is the Japanese score and 0 the English one. Each accepts just one of the two
    // marks and refuses the other with a message of its own, so the rows are mirrored after the
    // switch.
    builder->score().setLanguage(1);
    Case japanese[] = {
        {"quotation mark in a Japanese score", {open}, false, msg::kQuotationMarkCannotBeUsedIn3014, 8},
        {"foreign quotation in a Japanese score", {foreign}, true, 0, 1},
    };
    for (const Case& c : japanese)
        expectHandler(c);
    builder->score().setLanguage(0);
    Case english[] = {
        {"quotation mark in an English score", {open}, true, 0, 1},
        {"foreign quotation in an English score", {foreign}, false, msg::kQuotationMarkCannotBeUsedIn, 8},
    };
    for (const Case& c : english)
        expectHandler(c);
}

TEST_F(SignHandlerTest, TwoCapitalSignsStartACapitalWord)
{
    start.modeFlags = mode_bits::kHeaderLine;
    const SymbolCode capital = C(eDLetter, 2, 0);
    TrLeaf* second = analysePath({capital, capital});
    ASSERT_EQ(second->getResult(), TrLeaf::Accepted);
    // Both bits are masked, so the test also demands that the bit for a single capital has been
    // cleared when the second sign turned it into a capital word.
    EXPECT_EQ(second->state.diMode().m_on_bits & (on_bits::kCapital | on_bits::kCapitalWord), on_bits::kCapitalWord);
    const Outcome word = outcomeOf({capital, capital, C(eDLetter, 1, 0), C(eDLetter, 1, 1)});
    EXPECT_TRUE(word.accepted) << word.report;
    // Within a capital word a letter of the small form is refused; the capital form in the path
    // before it passed.
    const Outcome lower = outcomeOf({capital, capital, C(eDLetter, 1, 0), C(eDLetter, 0, 1)});
    EXPECT_FALSE(lower.accepted);
    EXPECT_TRUE(endsWith(lower.report, rejection(msg::kInCapitalModeNow))) << lower.report;
}

TEST_F(SignHandlerTest, DimInAChordSymbolPartIsAChordSymbol)
{
    // The part kind, the line flag and the expression mode are all set up here, as the rule is
    // about letters in a chord symbol part.
    useScore({6});
    start.lineFlags = line_bits::kCodeLine;
    start.modeFlags |= mode_bits::kInExpression;
    // Letters are numbered from a as 0, so 3, 8 and 12 spell d, i, m. The first two pass as plain
    // letters, and the refusal comes with the m that completes the word.
    const Case cases[] = {
        {"d i m", {C(eDLetter, 0, 3), C(eDLetter, 0, 8), C(eDLetter, 0, 12)}, false, msg::kThisIsRegardedAsDim, 8},
        {"d i", {C(eDLetter, 0, 3), C(eDLetter, 0, 8)}, true, 0, 1},
    };
    for (const Case& c : cases)
        expectHandler(c);
}

TEST_F(SignHandlerTest, KanaOutsideKanaModeOnlyAsTheForeignLetterSignAfterANumber)
{
    start.modeFlags = mode_bits::kHeaderLine;
    // Neither row is in kana mode. The plain kana is refused for that reason, while the foreign
    // letter sign is accepted because a number stands directly before it.
    const Case cases[] = {
        {"kana a", {C(eDKana, 0, 0)}, false, msg::kInAlphabetModeNow, 8},
        {"foreign letter sign after a number", {kNumberSign, C(eDNumber, 0, 1), C(eDKana, 1, 77)}, true, 0, 1},
    };
    for (const Case& c : cases)
        expectHandler(c);
}

TEST_F(SignHandlerTest, CommaAndDecimalPointByKanaMode)
{
    start.modeFlags = mode_bits::kHeaderLine;
    // Set in the start state, so that each path below begins in kana mode. The assignment drops
    // any other bit that was on.
    start.partMode.m_di_mode.m_on_bits = on_bits::kKana;
    const Case kana[] = {
        {"English comma in kana mode", {kNumberSign, C(eDNumber, 0, 1), C(eDNumber, 1, 1)}, false,
         msg::kCannotUseCommaInKanaMode, 8},
        {"Japanese comma in kana mode", {kNumberSign, C(eDNumber, 0, 1), C(eDNumber, 1, 3)}, true, 0, 1},
    };
    for (const Case& c : kana)
        expectHandler(c);
    // With kana mode off, the Japanese comma that was just accepted is refused, so the mode
    // decides and not the sign.
    start.partMode.m_di_mode.m_on_bits = 0;
    expectHandler({"Japanese comma outside kana mode", {kNumberSign, C(eDNumber, 0, 1), C(eDNumber, 1, 3)}, false,
                   msg::kCommaCannotBeWrittenInAlphabet, 8});
}

TEST_F(SignHandlerTest, ChecksOfTextAndNumbers)
{
    // Fixes the language for both sides of the comparison: the report is written in it, and
    // localeText() picks the expected text by it.
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    start.modeFlags = mode_bits::kHeaderLine;
    const Outcome afterNumberSign = outcomeOf({kNumberSign, C(eDLetter, 0, 0)});
    EXPECT_FALSE(afterNumberSign.accepted);
    EXPECT_EQ(afterNumberSign.level, 8);
    EXPECT_TRUE(endsWith(afterNumberSign.report, platform::localeText(" ×:数符の後は数字です", " ×:After number mode must be number.").data()))
        << afterNumberSign.report;
    // The setting is static and would outlast this test, so the override is taken back. The checks
    // above are EXPECT and not ASSERT, which would return early and skip this line.
    platform::StringTable::setLanguage(std::nullopt);
}

TEST_F(SignHandlerTest, ChordDirectionRuns)
{
    start.modeFlags = mode_bits::kHeaderLine | mode_bits::kQuotedMusic;
    // The directions have to follow one another without a gap: 0 1 2 is a run, while the step from
    // 0 to 2 is refused at the second sign.
    const Case cases[] = {
        {"0 1 2", {C(eDChordDirection, 0, 0), C(eDChordDirection, 0, 1), C(eDChordDirection, 0, 2)}, true, 0, 1},
        {"0 2", {C(eDChordDirection, 0, 0), C(eDChordDirection, 0, 2)}, false, msg::kFormatOfDirectionForIntervalsIs,
         8},
    };
    for (const Case& c : cases)
        expectHandler(c);
}

TEST_F(SignHandlerTest, PracticeNumbersStandAfterFourOrSixSpaces)
{
    const SymbolCode open = C(eDPracticeNumber, 0, 0);
    // The number of spaces is judged when the practice number arrives. Five of them give its own
    // message at level 2, and four are accepted.
    const Case cases[] = {
        {"five spaces", {kSpace, kSpace, kSpace, kSpace, kSpace, open}, false, msg::kPracticeNumberMustBeWrittenAfter,
         2},
        {"four spaces", {kSpace, kSpace, kSpace, kSpace, open}, true, 0, 1},
    };
    for (const Case& c : cases)
        expectHandler(c);
}

} // namespace
