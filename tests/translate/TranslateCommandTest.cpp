// The Translate command: the order of the run, the bar-line check, what is
// marked for translation again, and what is said at the end.

#include "TranslationFixture.h"

#include "platform/msgbox/DialogResult.h"
#include "translate/engine/TrPart.h"
#include "translate/edit/EditScore.h"
#include "translate/edit/ScoreSettingsValues.h"
#include "model/symbols/SymbolAccess.h"

namespace {
constexpr const char* kScaleUp = "5 1456 156 1246 12456 |";
constexpr const char* kScaleOn = "1256 246 2456 46 1456 |";
} // namespace

TEST_F(TranslationTest, TranslatingAFullyTranslatedScoreChangesNothingAndSaysOkey)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({kScaleUp});
    start();
    translate();
    editor.modified = false;
    const std::vector<NoteResult> first = notes(0);
    translate();
    EXPECT_FALSE(editor.modified);
    EXPECT_EQ(notes(0), first);
    EXPECT_EQ(talker.last(), "talk0: translation okey");
}

TEST_F(TranslationTest, AMeasureWithoutItsBarLineIsReportedAndTheRunGoesOn)
{
    for (int pickup : {0, 1}) {
        SCOPED_TRACE(pickup);
        prompter->boxes.clear();
        talker.lines.clear();
        begin({kStaffPart, kStaffPart}, {kTime44});
        typeMeasure({kScaleUp, kScaleUp});
        typeMeasure({"1256 246", kScaleOn});  // the last measure, not closed in part 1
        start();
        score().setPickupFlag(pickup);
        translate();
        ASSERT_EQ(prompter->boxes.size(), 1u);
        const std::string shown = pickup != 0 ? "1" : "2";
        EXPECT_EQ(prompter->lastText(), "Part:1 Measure:" + shown
                                            + " Input till bar and translate.\n Bar is B-key, Double bar is "
                                              "Shift+B-key, End bar is Ctrl+B-key.");
        EXPECT_FALSE(partMeasure(1, 1).isChanged()) << "the run went on";
        EXPECT_TRUE(partMeasure(1, 0).isChanged());
        EXPECT_TRUE(talker.lines.empty()) << "no okey after a refusal";
        trans.reset();
    }
}

TEST_F(TranslationTest, AChangedTimeSignatureRetranslatesFromTheFirstMeasureAsFarAsItMatters)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({kScaleUp});
    typeMeasure({kScaleOn});
    start();
    translate();
    ASSERT_FALSE(partMeasure(1).isChanged());

    // 2/4 now: both measures hold twice a measure's length and are asked about.
    score().getHeader().getHeaderParts()[0]->getSymbols()[0]->setEntry(
        SymbolDictionary::instance().entryForCode(kTime24));
    translate();
    EXPECT_EQ(partMeasure(0).getStartMode().m_measure_steps, 960);
    EXPECT_EQ(partMeasure(1).getStartMode().m_measure_steps, 960) << "carried to the next measure";
    EXPECT_EQ(editor.dialogsShown.size(), 2u);
}

TEST_F(TranslationTest, AnUnchangedEndStateLeavesTheNextMeasureAlone)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({kScaleUp});
    typeMeasure({kScaleOn});
    start();
    translate();
    partMeasure(0).markChanged();
    partMeasure(1).getSymbol(0)->m_extra1 = 42;  // a retranslation would make new symbols
    translate();
    EXPECT_FALSE(partMeasure(0).isChanged());
    EXPECT_EQ(partMeasure(1).getSymbol(0)->m_extra1, 42);
}

TEST_F(TranslationTest, TheKeyKindOfTheFirstMeasureIsTheKeySignaturesRowModuloThree)
{
    for (int row : {0, 1, 3}) {
        SCOPED_TRACE(row);
        begin({kStaffPart}, {makeSymbolCode(eDKey, row, 1), kTime44});
        typeMeasure({kScaleUp});
        start();
        trans->initFirstMeasureStates(&score());
        EXPECT_EQ(partMeasure(0).getStartMode().m_key_kind, row % 3);
        EXPECT_EQ(partMeasure(0).getStartMode().m_key_count, 2);
        int result = 6;
        trans->translateHeaderParts(&score(), result);
        EXPECT_EQ(partMeasure(0).getStartMode().m_key_kind, row % 3) << "the header scan agrees";
        trans.reset();
    }
}

TEST_F(TranslationTest, AFailureAcceptedWithGoAheadIsNotSpokenAsOkey)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"5 1456 156 6 46 1246 |"});
    typeMeasure({"5 1256 246 2456 46 1456 |"});
    start();
    prompter->answers = {platform::IDYES, platform::IDNO};  // go ahead; keep showing errors
    translate();
    EXPECT_TRUE(partMeasure(0).isChanged());
    EXPECT_EQ(partMeasure(0).getEndMode().m_measure_steps, partMeasure(0).getStartMode().m_measure_steps);
    EXPECT_FALSE(partMeasure(1).isChanged()) << "the run went on";
    EXPECT_TRUE(talker.lines.empty());
}

TEST_F(TranslationTest, ATopLineFailureAcceptedWithGoAheadIsNotForgotten)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({kScaleUp});
    start();
    // A page top line that cannot be read: a bar line alone in the middle of words.
    ScPart& top = *score().getHeader().getPageTopParts().at(0);
    top.removeAllSymbols();
    ScoreBuilder::fill(top, typedCells("6 6 6 6"));
    top.createSymbol(SymbolDictionary::instance().entryForCode(codes::LineChange));
    top.markChanged();
    prompter->answers = {platform::IDYES, platform::IDNO};
    translate();
    ASSERT_FALSE(prompter->boxes.empty());
    EXPECT_FALSE(partMeasure(0).isChanged()) << "the run went on";
    EXPECT_TRUE(talker.lines.empty()) << "a top-line failure is remembered";
}

TEST_F(TranslationTest, NoBoxIsShownOutsideTheTranslateCommand)
{
    begin({kStaffPart}, {kTime44});
    typeMeasure({"5 1456 156 6 46 1246 |"});
    start();
    int result = 6;
    trans->initFirstMeasureStates(&score());
    EXPECT_EQ(trans->translatePart(&score(), &partMeasure(0), result, TrPart::kNormalMode), 0);
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(prompter->boxes.empty());
    EXPECT_TRUE(editor.dialogsShown.empty());
    EXPECT_TRUE(partMeasure(0).isChanged());
}

// The header lines the score settings write from texts are read back by the
// translator without a word (title, expression, tempo, key and time), in an English score (lines start in letter
// mode) and in a Japanese one (lines start in kana mode).
TEST_F(TranslationTest, HeaderLinesWrittenFromTextsTranslateInTheScoresLanguage)
{
    struct Case {
        int language;
        const char* title;
        const char* expression;
    };
    const Case cases[] = {
        {0, "Morning Song\r\nA. Tester", "Allegro ma non troppo"},
        {0, "Sonata No. 2\r\nfor Piano", "Andante 3"},
        {0, "さくら", ""},
        {1, "さくら\r\nABC 12", "Moderato"},
    };
    for (const Case& c : cases) {
        begin();
        score().setLanguage(c.language);
        EditStartValues values;
        values.language = c.language;
        values.brailleTitle = c.title;
        values.expression = c.expression;
        values.keyCode = 1;
        values.timeColumn = 8;
        values.tempoNoteValue = 2;
        values.tempoBpm = 96;
        start();
        EditScore::instance().applyHeaderSettings(values);
        prompter->boxes.clear();
        translate();
        EXPECT_TRUE(prompter->boxes.empty()) << c.title << ": " << prompter->lastText();
        for (const auto& line : score().getHeader().getHeaderParts())
            for (const auto& symbol : line->getSymbols())
                EXPECT_TRUE(symbol_access::isTranslated(*symbol)) << c.title << ": " << symbol->braille();
    }
}

// A metronome note shares its cell with the note of a value sixteen times
// smaller (half and 32nd, quarter and 64th): the tempo line of the score
// settings translates without a word and keeps the value it was given.
TEST_F(TranslationTest, TempoLinesKeepTheirNoteValueThroughTranslation)
{
    for (int noteValue = 0; noteValue <= 5; ++noteValue) {
        SCOPED_TRACE(noteValue);
        begin();
        EditStartValues values;
        values.tempoNoteValue = noteValue;
        values.tempoBpm = 96;
        start();
        EditScore::instance().applyHeaderSettings(values);
        prompter->boxes.clear();
        translate();
        EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
        int readValue = -1, dots = -1, bpm = 0, secondBpm = 0;
        score().getHeader().findTempo(readValue, dots, bpm, secondBpm);
        EXPECT_EQ(readValue, noteValue);
        EXPECT_EQ(bpm, 96);
    }
}
