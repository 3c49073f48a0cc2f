/*
 * Compares the phrases that the talker builds, in Japanese (language 1) and English (language 0),
 * with exact expected text. Dictionary words made by hand become symbols placed on fake score
 * lines, which are handed to the talker. Some tests read the phrase a method returns; others let
 * the talker speak and read the texts, tones and cancels kept by the recording speech. The
 * language and reading modes are state of the talker or of the speech layer, so each test sets
 * them before the calls that depend on them.
 */
#include "app/voice/CDwTalker.h"

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/CaretMan.h"
#include "model/symbols/Symbol.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingSpeech.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using Kind = RecordingSpeech::Kind;

namespace {

// Builds a dictionary entry with two digits for each braille cell. Without detail texts the full
// names repeat the short ones, so a test that must tell which is spoken gives both, as the blank
// below does with マスあけ and スペース.
DiWord word(int kind, int row, int column, std::string_view dots, std::string_view ja, std::string_view en,
    std::string_view detailJa = "", std::string_view detailEn = "")
{
    DiWord w;
    w.code = makeSymbolCode(kind, row, column);
    dotDigitsToBraille(dots, w.braille);
    w.spokenShort = ja;
    w.spokenShortEn = en;
    w.spokenName = detailJa.empty() ? ja : detailJa;
    w.spokenNameEn = detailEn.empty() ? en : detailEn;
    return w;
}

class CDwTalkerTest : public testing::Test {
protected:
    // Declared before the talker, so the recording is in place when the talker is constructed and
    // is released after it.
    std::shared_ptr<RecordingSpeech> speech = RecordingSpeech::install();
    CDwTalker talker;

    // dots "11" = dots 1 and 4; "00" the blank cell.
    DiWord note = word(eDNote, 0, 0, "11", "ド", "c");
    DiWord blank = word(eDSpace, 0, 0, "00", "マスあけ", "blank", "スペース", "space");
    DiWord barLine = word(eDBarLine, 0, 0, "00", "小節線", "bar", "小節線", "bar line");
    // Has no English text, which is why English phrases for it come out empty.
    DiWord lineChange = word(eDChangeLine, 0, 0, "80", "改行", "", "改行", "");
    DiWord longVowel = word(eDKana, 1, 68, "22", "ー", "long");
    // A deque, because adding at its end leaves the existing symbols where they are. Placed
    // symbols hold pointers to them, which a growing vector would leave dangling.
    std::deque<Symbol> symbols;

    FakeScoreView::PlacedSymbol place(const DiWord& entry, int start, bool changed = false)
    {
        const Symbol& symbol = symbols.emplace_back(&entry);
        FakeScoreView::PlacedSymbol placed;
        placed.kind = entry.kind();
        placed.start = start;
        placed.length = static_cast<int>(entry.braille.size());
        placed.symbol = &symbol;
        placed.changed = changed;
        return placed;
    }
    // Puts the entries side by side, each starting where the one before ends: two blanks and a
    // note of one cell each start at columns 0, 1 and 2.
    FakeScoreView::Line line(std::initializer_list<const DiWord*> entries, bool changed = false)
    {
        FakeScoreView::Line result;
        result.kind = ViewLine::MusicKind;
        int column = 0;
        for (const DiWord* entry : entries) {
            result.symbols.push_back(place(*entry, column, changed));
            column += static_cast<int>(entry->braille.size());
        }
        return result;
    }
    void speakIn(int language) { talker.setLanguage(language); }
};

} // namespace

TEST_F(CDwTalkerTest, TypedCellIsEchoedAsDotsOrAsTheSign)
{
    // One flag for each dot, in order from dot 1: the first and fourth are set, which is read as
    // "one four".
    const DotsRecord dots14{1, 0, 0, 1, 0, 0};
    const DotsRecord none{};
    // With dot echo on, the note is read as its dots, but the bar line and the blank have no dots
    // and are read by their full names.
    talker.echoDots = 1;
    speakIn(1);
    talker.talkTypedCell(dots14, 0, &note);
    talker.talkTypedCell(none, 1, &barLine);
    talker.talkTypedCell(none, 0, &blank);
    speakIn(0);
    talker.talkTypedCell(dots14, 0, &note);
    talker.talkTypedCell(none, 1, &barLine);
    talker.talkTypedCell(none, 0, &blank);
    // With dot echo off, the same cell is read by the entry's short name, "c" or "ド".
    talker.echoDots = 0;
    talker.talkTypedCell(dots14, 0, &note);
    speakIn(1);
    talker.talkTypedCell(dots14, 0, &note);
    EXPECT_EQ(speech->texts(), (std::vector<std::string>{"いちよん", "小節線", "スペース", "one four ", "bar line ",
                                   "space ", "c", "ド"}));
}

TEST_F(CDwTalkerTest, DotNumbersOfEntries)
{
    // Two cells: 11, then the blank 00. Inside a longer entry the blank cell is read as "space",
    // while in English an entry made only of blanks gives no text at all.
    DiWord twoCells = word(eDNote, 0, 1, "1100", "", "");
    speakIn(1);
    EXPECT_EQ(talker.dotNumbers(twoCells), "いちよんの点スペース");
    EXPECT_EQ(talker.dotNumbers(barLine), "小節線") << "a sign that names itself";
    EXPECT_EQ(talker.dotNumbers(lineChange), "改行");
    speakIn(0);
    EXPECT_EQ(talker.dotNumbers(twoCells), "one four points space ");
    EXPECT_EQ(talker.dotNumbers(barLine), "");
    EXPECT_EQ(talker.dotNumbers(blank), "");
    EXPECT_EQ(talker.dotNumbers(lineChange), "");
}

TEST_F(CDwTalkerTest, LinePhrases)
{
    struct Case {
        int language;
        FakeScoreView::Line line;
        std::string expected;
    };
    // Blanks at the start of a line are counted into one phrase, and a line of nothing but blanks
    // gets a leading comma. The two spaces at the end of the last English case are meant: the dot
    // phrase ends with its own space and the separator between signs adds another.
    const std::vector<Case> cases{
        {1, line({&blank, &blank, &blank}), "、マスあけ3"},
        {0, line({&blank, &blank, &blank}), ", 3 blanks "},
        {1, line({&blank, &blank, &note}), "マスあけ2 ド "},
        {0, line({&blank, &blank, &note}), "2 blanks c "},
        // Blank cells after the first sign are read like any sign.
        {1, line({&note, &blank, &note}), "ド マスあけ ド "},
        // A line change ends the reading.
        {1, line({&note, &lineChange, &note}), "ド "},
        // The long vowel sign joins the text before it.
        {1, line({&note, &longVowel}), "ドー "},
        // Signs of a changed part-measure are read as their dots.
        {1, line({&note}, true), "いちよんの点 "},
        {0, line({&note}, true), "one four points  "},
    };
    for (const Case& c : cases) {
        speakIn(c.language);
        EXPECT_EQ(talker.linePhrase(c.line, 0, c.line.getSymbolCount()), c.expected);
    }
}

TEST_F(CDwTalkerTest, LineHalvesFollowTheLineMode)
{
    speakIn(1);
    FakeScoreView::Line twoNotes = line({&note, &barLine, &note});
    CaretMan caret; // column 0: the caret stands on the first sign
    // Nothing lies before column 0, so the half up to the caret is an empty phrase, which is still
    // spoken, and the half from the caret is the whole line.
    talker.talkLineToCaret(twoNotes, caret);
    talker.talkLineFromCaret(twoNotes, caret);
    talker.talkLine(twoNotes, caret); // line mode at start: caret to end
    // Switches talkLine to the other half, start to caret, so the last expected text is empty.
    platform::Zorod::changeLineMode();
    talker.talkLine(twoNotes, caret);
    EXPECT_EQ(speech->texts(), (std::vector<std::string>{"", "ド 小節線 ド ", "ド 小節線 ド ", ""}));
}

TEST_F(CDwTalkerTest, SignAtTheCaret)
{
    speakIn(1);
    // A line change at column 0 means that the line is empty and is read 空行; at column 12 it ends
    // a line with content and is read 改行右端.
    auto emptyLineChange = place(lineChange, 0);
    auto endOfLine = place(lineChange, 12);
    auto unchangedNote = place(note, 3);
    auto changedNote = place(note, 3, true);
    talker.talkSymbol(&emptyLineChange, 0, "左端");
    talker.talkSymbol(&endOfLine, 0, "");
    talker.talkSymbol(&unchangedNote, 0, "左端");
    talker.talkSymbol(&unchangedNote, 1, "");
    talker.readDots = 1;
    talker.talkSymbol(&unchangedNote, 1, "");
    // A null symbol adds no text: six calls, five texts.
    talker.talkSymbol(nullptr, 0, "左端");
    EXPECT_EQ(speech->texts(), (std::vector<std::string>{"空行", "改行右端", "左端ド", "ド", "いちよんの点"}));

    // A sign of a changed part-measure: tone 1, then -1, then the plain voice.
    speech->clear();
    talker.talkSymbol(&changedNote, 0, "");
    // The recorder turns down the listed tones and records only what it accepts, so each call
    // leaves one event, with the first tone that was not refused.
    speech->refusedTones = {1};
    talker.talkSymbol(&changedNote, 0, "");
    speech->refusedTones = {1, -1};
    talker.talkSymbol(&changedNote, 0, "");
    ASSERT_EQ(speech->events.size(), 3u);
    EXPECT_EQ(speech->events[0].tone, 1);
    EXPECT_EQ(speech->events[1].tone, -1);
    EXPECT_EQ(speech->events[2].tone, 0);

    // Nothing to say cuts off the phrase in progress.
    speech->clear();
    // Has dots but no names. readDots is still 1 from above, yet with 0 as the second argument the
    // dots are not read in place of the missing name.
    DiWord silent = word(eDNote, 0, 2, "11", "", "");
    auto silentSign = place(silent, 0);
    talker.talkSymbol(&silentSign, 0, "");
    EXPECT_EQ(speech->count(Kind::Cancel), 1);
    EXPECT_EQ(speech->count(Kind::Speak), 0);
}

TEST_F(CDwTalkerTest, CaretPositionPhrases)
{
    CDwTalker::PositionFacts music;
    // Page, line in page, column, part and symbol index count from 0 and are spoken one higher:
    // page 1 is read as 2, column 9 as 10. The measure number and the cell counts are spoken as
    // they stand.
    music.page = 1;
    music.lineInPage = 4;
    music.column = 9;
    music.part = 0;
    music.displayMeasure = 3;
    music.symbolIndex = 1;
    music.cellInPart = 5;
    music.partLabel = "ピアノ右手";
    music.temporaryLabel = "ピアノ左手";
    CDwTalker::PositionFacts secondLine = music;
    secondLine.lineInPart = 2;
    secondLine.cellInLine = 2;
    CDwTalker::PositionFacts nonOutput = music;
    nonOutput.nonOutput = true;
    CDwTalker::PositionFacts top = music;
    top.lineKind = ViewLine::PageTopKind;
    CDwTalker::PositionFacts header = music;
    header.lineKind = ViewLine::HeaderKind;
    header.headerLine = 2;
    CDwTalker::PositionFacts between = music;
    between.lineKind = ViewLine::BlankKind;

    struct Case {
        int language, mode, shift, control;
        // A reference, so the facts above must outlive the table of cases.
        const CDwTalker::PositionFacts& facts;
        std::string expected;
    };
    // Mode 0 gives the place on the page and mode 1 the place in the music. In mode 1, shift reads
    // the part label and control the temporary one, with or without shift. Spaces count in the
    // comparison.
    const std::vector<Case> cases{
        {1, 0, 0, 0, music, "2ページ5行10マス"},
        {0, 0, 0, 0, music, "page 2 line5 column 10 "},
        {1, 0, 0, 0, nonOutput, "2ページ5行10マス 非出力ぎょー"},
        {0, 0, 0, 0, nonOutput, "page 2 line 5 column10 non-output line"},
        {1, 1, 0, 0, music, "第1パート 3しょうせつ 2記号目 5マス目"},
        {0, 1, 0, 0, music, "part number 1 measure number 3 symbol number 2 braille number 5 "},
        {1, 1, 0, 0, secondLine, "第1パート 3しょうせつ 2記号目 5マス目 小節内2行目 2マス目"},
        {1, 1, 1, 0, music, "ピアノ右手"},
        {1, 1, 1, 1, music, "ピアノ左手 に仮設定"},
        {0, 1, 0, 1, music, "ピアノ左手 TEMPORARY SETTING"},
        {1, 1, 0, 0, top, "2 ページトップぎょー 10マス"},
        {0, 1, 0, 0, header, "header line 2 column 10"},
        {1, 1, 1, 0, between, "段の間の空白ぎょー"},
    };
    for (const Case& c : cases) {
        speakIn(c.language);
        talker.setPositionMode(c.mode);
        EXPECT_EQ(talker.positionPhrase(c.facts, c.shift, c.control), c.expected);
    }
}

TEST_F(CDwTalkerTest, CutAndCopyReadTheSignsInTheirLanguage)
{
    FixtureDictionary dictionary;
    const SymbolCode code = makeSymbolCode(eDBarLine, 0, 0);
    // The expected texts are taken from the loaded dictionary entry, so the test does not depend
    // on its wording.
    const DiWord* entry = SymbolDictionary::instance().getEntryByCode(code);
    ASSERT_NE(entry, nullptr);
    const std::vector<SymbolCode> codes{code, code};
    speakIn(1);
    talker.talkCutCopy(2, codes, true);
    speech->refusedTones = {3};
    speakIn(0);
    // The first argument limits how many codes are read: with 1, only one of the two is spoken.
    // The last argument chooses cut or copy, and the refused tone 3 is tried again as -3.
    talker.talkCutCopy(1, codes, false);
    ASSERT_EQ(speech->events.size(), 2u);
    EXPECT_EQ(speech->events[0].text, entry->spokenShort + " " + entry->spokenShort + " 切り取り");
    EXPECT_EQ(speech->events[0].tone, 3);
    EXPECT_EQ(speech->events[1].text, entry->spokenShortEn + " copy");
    EXPECT_EQ(speech->events[1].tone, -3);
}

TEST_F(CDwTalkerTest, TogglesAnnounceTheNewReading)
{
    // Echo goes on and off again, then reading goes on, so string 3256 announces on and 3257 off
    // for both switches.
    talker.toggleEchoDots();
    talker.toggleEchoDots();
    talker.toggleReadDots();
    EXPECT_EQ(talker.echoDots, 0);
    EXPECT_EQ(talker.readDots, 1);
    EXPECT_EQ(speech->texts(), (std::vector<std::string>{platform::StringTable::load(3256),
                                   platform::StringTable::load(3257), platform::StringTable::load(3256)}));
}

TEST_F(CDwTalkerTest, TheEngineSpeaksThroughTheInstalledFactory)
{
    // Declared before the guard, so it is destroyed after the guard has taken it out of the
    // service slot.
    CDwTalkerFactory factory;
    auto guard = TranslateServices::talker.scopedInstall(factory);
    std::unique_ptr<Talker> made = TranslateServices::talker.get()->createTalker();
    ASSERT_NE(dynamic_cast<CDwTalker*>(made.get()), nullptr);
    made->talkLang("はい", "yes", 1);
    made.reset(); // the talker's end resets the speech library
    ASSERT_FALSE(speech->events.empty());
    EXPECT_EQ(speech->events.front().text, "yes") << "language 99 speaks English";
    EXPECT_EQ(speech->events.front().tone, 1);
    EXPECT_EQ(speech->events.back().change, platform::SpeechStateChange::Init);
}
