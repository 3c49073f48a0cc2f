// The texts a sign's context adds to its mark (brackets around a sign after
// the continuation sign, the sign that follows a bracket entry), and the beat
// groups of chord-name and lyric parts: chord names set on their levels above
// the first music part, lyric syllables under the notes that carry them.

#include "LayoutFixture.h"

#include "layout/marks/GlMarkGrid.h"
#include "layout/marks/GlMark_Attr.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/marks/GlMark_Staff.h"
#include "layout/page/GlBlock.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/PartKind.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/SyNotePitchOctave.h"
#include "model/symbols/Symbol.h"
#include "platform/gdi/RecordingDrawContext.h"
#include "support/ExtendedDictionary.h"

#include <map>
#include <string>
#include <vector>

namespace {

using codes::BarLine;
using codes::LineChange;

constexpr SymbolCode kContinue = makeSymbolCode(eDContinue, 0, 0);
constexpr SymbolCode kBracketSign = makeSymbolCode(eDBracket, 0, 0);
constexpr SymbolCode kCautionary = makeSymbolCode(eDKeysign, 1, 0);
constexpr SymbolCode kTempo = makeSymbolCode(eDTempoNote, 0, 0);
constexpr SymbolCode kChordGroup = makeSymbolCode(eDBeatGroup, 0, 0);
constexpr SymbolCode kSyllable = makeSymbolCode(eDLyric, 0, 0);
constexpr SymbolCode kHyphen = makeSymbolCode(eDLyric, 0, 1);
constexpr SymbolCode harmony(int column) { return makeSymbolCode(eDHarmony, 0, column); }

std::string sign(const std::string& name, const char* text, int textType = 0)
{
    return fixtureEntryLine(name, "13", name, name, 1, false, text, textType);
}

// A string element of a mark, as the tests compare it.
struct Text {
    std::string text;
    int x;
    int y;
    int font;
    bool operator==(const Text&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Text& t)
{
    return out << "\"" << t.text << "\" at (" << t.x << ", " << t.y << ") font " << t.font;
}

std::vector<Text> textsOf(const GlMark& mark)
{
    std::vector<Text> texts;
    for (GlM_Elem* elem = mark.firstElem(); elem; elem = elem->next())
        if (auto* string = dynamic_cast<GlM_String*>(elem))
            texts.push_back({string->getText(), string->pos().x, string->pos().y, string->getFontKind()});
    return texts;
}

class StaffBeatGroupsTest : public LayoutTest {
protected:
    StaffBeatGroupsTest()
    {
        std::map<int, ReplacedKind> kinds;
        kinds[eDContinue] = {1, 1, {{{0, 0}, sign("continue", "=")}}};
        kinds[eDBracket] = {2, 4, {{{0, 0}, sign("bracketSign", "<")}, {{0, 3}, sign("open", "(")},
                                   {{1, 0}, sign("breath", "v")}, {{1, 3}, sign("close", ")")}}};
        kinds[eDKeysign] = {2, 4, {{{0, 0}, sign("sharp", "#")}, {{0, 1}, sign("flat", "b")},
                                   {{0, 2}, sign("natural", "n")}, {{1, 0}, sign("cautionarySharp", "#")}}};
        kinds[eDTempoNote] = {1, 1, {{{0, 0}, sign("tempo", "q")}}};
        kinds[eDHarmony] = {1, 13, {{{0, 0}, sign("C", "C")}, {{0, 1}, sign("m", "m")}, {{0, 2}, sign("sus", "sus")},
                                    {{0, 5}, sign("dim", "6f", 1)}, {{0, 6}, sign("maj", "M")},
                                    {{0, 11}, sign("raise", "(")}, {{0, 12}, sign("lower", ")")}}};
        kinds[eDNumberMode] = {1, 1, {{{0, 0}, sign("numberSign", "#")}}};
        ReplacedKind digits{1, 10, {}};
        for (int d = 0; d < 10; ++d)
            digits.entries[{0, d}] = sign("digit" + std::to_string(d), std::to_string(d).c_str());
        kinds[eDNumber] = digits;
        kinds[eDLyric] = {1, 2, {{{0, 0}, sign("la", "la")}, {{0, 1}, sign("hyphen", "_-")}}};
        kinds[eDBeatGroup] = {1, 1, {{{0, 0}, sign("chordGroup", "*")}}};
        m_files.writeDictionary(extendedFixtureCsv(kinds));
        m_files.writeExplanations();
        SymbolDictionary::reset();
        EXPECT_EQ(SymbolDictionary::instance().loadFrom(m_files.folder()), 1);
    }

    static const DiWord* entry(SymbolCode code) { return SymbolDictionary::instance().entryForCode(code); }

    // Translated part-measures of measure 0 in 4/4: each part's codes and a
    // bar line; notes and rests follow each other by quarters, on octave 4.
    Score& translatedMeasure(const std::vector<int>& partKinds, const std::vector<ScoreBuilder::Codes>& parts)
    {
        makeScore(partKinds);
        std::vector<ScoreBuilder::Codes> lines = parts;
        for (auto& codes : lines) {
            codes.push_back(BarLine);
            codes.push_back(LineChange);
        }
        builder->measure(lines);
        Score& score = builder->score();
        for (int p = 0; p < score.getPartCount(); ++p) {
            score.setPartChanged(0, p, false);
            ScPart& part = *score.getPart(0, p);
            part.getEndMode().m_beats = 4;
            part.getEndMode().m_beat_type = 4;
            part.getEndMode().m_measure_steps = 1920;
            part.getEndMode().getAttrMode(0);
            double step = 0;
            for (const auto& symbol : part.getSymbols()) {
                if (symbol->kind() != eDNote && symbol->kind() != eDRest)
                    continue;
                if (SyNotePitchOctave* pitch = symbol->getPitchOctave())
                    pitch->setOctave(4);
                symbol->setStartStep(step);
                symbol->setDuration(480);
                step += 480;
            }
        }
        return score;
    }
    // A beat group of the entry inserted before the bar line of measure 0 of
    // the part, grouping the symbols at the given indexes.
    SyBeatGroup& group(int part, SymbolCode code, int groupKind, const std::vector<int>& members = {})
    {
        ScPart& measure = *builder->score().getPart(0, part);
        const int barLine = measure.getSymbolCount() - 2;
        auto* made = dynamic_cast<SyBeatGroup*>(measure.createSymbol(entry(code), barLine, 0, groupKind));
        EXPECT_NE(made, nullptr);
        for (int i : members)
            made->m_symbols.push_back(measure.getSymbol(i)->m_id);
        return *made;
    }
    static GlMark* markOf(const Symbol& symbol)
    {
        GlSymbol* placed = placedSymbol(symbol);
        return placed ? placed->getMark() : nullptr;
    }
    // The line of the part's bar in measure 0.
    const GlLine* lineOfPart(int part) const
    {
        const GlBar* bar = root->findBar(part, 0);
        const GlBarPiece* piece = bar ? bar->drawnPiece() : nullptr;
        return piece ? piece->line : nullptr;
    }

    DictionaryFiles m_files;
};

// ---- context texts ----

TEST_F(StaffBeatGroupsTest, ASignAfterTheContinuationSignOrTheBracketSignTakesItsTexts)
{
    constexpr int s = 16;
    constexpr int h = 19;  // int(1.2 * S)
    // A G4 quarter has its stem up: box -19..19 across, -4S..S/2 down, so the
    // texts stand at (-4S + S/2) / 2 - S.
    constexpr int noteY = (-4 * s + s / 2) / 2 - s;
    // A quarter rest reaches 2S above and below its head.
    constexpr int restY = -s;
    struct Case {
        const char* what;
        ScoreBuilder::Codes codes;
        int signed_;  // index of the symbol whose mark takes the texts
        int dots;
        std::vector<Text> expected;  // after the mark's own elements
    } cases[] = {
        {"a note after the continuation sign", {kContinue, codes::note(4, 2)}, 1, 0,
         {{"(", -h, noteY, 17}, {")", h, noteY, 17}}},
        {"a dotted rest after it: the closing text clears the dot", {kContinue, codes::QuarterRest, codes::Dot}, 1, 1,
         {{"(", -h, restY, 17}, {")", h + 2 * s, restY, 17}}},
        {"a tempo mark after it: at the mark's origin", {kContinue, kTempo, codes::note(4, 2)}, 1, 0,
         {{"(", 0, 0, 17}, {")", 0, 0, 17}}},
        {"a note after the bracket sign", {kBracketSign, codes::note(4, 2)}, 1, 0, {{"<", -h, noteY, 17}}},
        {"a note two signs after it", {kBracketSign, kTempo, codes::note(4, 2)}, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Score& score = translatedMeasure({kStaffPart}, {c.codes});
        Symbol& target = *score.getPart(0, 0)->getSymbol(c.signed_);
        if (c.dots > 0)
            target.getNoteState()->m_dot_count = c.dots;
        relayout();
        GlMark* mark = markOf(target);
        ASSERT_NE(mark, nullptr);
        std::vector<Text> texts = textsOf(*mark);
        ASSERT_GE(texts.size(), 1u);
        texts.erase(texts.begin());  // the head, or the tempo mark's own text
        EXPECT_EQ(texts, c.expected);
    }
}

// A cautionary accidental always takes the brackets; its placement beside the
// note then sets them around the accidental's glyph.
TEST_F(StaffBeatGroupsTest, ACautionaryAccidentalIsBracketedBesideItsNote)
{
    constexpr int s = 16;
    Score& score = translatedMeasure({kStaffPart}, {{kCautionary, codes::note(4, 2)}});
    Symbol& note = *score.getPart(0, 0)->getSymbol(1);
    note.getNoteState()->m_on_words.push_back(entry(kCautionary));
    relayout();
    auto* accidental = dynamic_cast<GlMark_Attr*>(markOf(*score.getPart(0, 0)->getSymbol(0)));
    ASSERT_NE(accidental, nullptr);
    EXPECT_EQ(accidental->m_note, markOf(note));
    const int x = static_cast<int>(-1.5 * s);
    const std::vector<Text> expected{{"(", x - 2 * s, -s, 17}, {")", -s, -s, 17}, {"#", x, 0, GlM_String::kMusicFontKind}};
    EXPECT_EQ(textsOf(*accidental), expected);
}

// ---- beat groups ----

// Chord names stand in the chord row above the first music part, from the x
// of the group's start step in that part; each string's level lifts it by a
// third of the row or drops it below the middle.
TEST_F(StaffBeatGroupsTest, ChordNamesStandOnTheirLevelsFromTheStartOfTheirBeat)
{
    constexpr int row = 48;                // the chord row at zoom 1.0
    constexpr int middle = row / 2;        // level 0
    constexpr int up = middle - row / 3;   // level 1
    constexpr int down = middle + row / 3; // level -1
    // Advances per character: the group's own text 20, a font-word-1 member
    // 13, a root or minor sign 22, any other member 18.
    struct Case {
        const char* what;
        ScoreBuilder::Codes members;
        std::vector<Text> expected;  // x relative to the start of the beat
    } cases[] = {
        {"root, minor and a digit hang below the middle",
         {harmony(0), harmony(1), codes::digit(7)},
         {{"*", 0, middle, 3}, {"C", 20, down, 15}, {"m", 42, down, 15}, {"7", 64, down, 15}}},
        {"a suspension raises the figure after it until another sign ends it",
         {harmony(2), codes::digit(4), codes::NumberSign, harmony(6), harmony(0)},
         {{"*", 0, middle, 3}, {"sus", 20, up, 15}, {"4", 74, up, 15}, {"#", 92, middle, 15}, {"M", 110, middle, 15},
          {"C", 128, down, 15}}},
        {"a raised passage, and two digits in a row stand raised",
         {harmony(11), codes::digit(9), harmony(12), codes::digit(9)},
         {{"*", 0, middle, 3}, {"(", 20, up, 15}, {"9", 38, up, 15}, {")", 56, up, 15}, {"9", 74, up, 15}}},
        {"1 and 3 make one number; a 5 is raised; a music-font sign sits in the middle",
         {codes::digit(1), codes::digit(3), codes::digit(5), harmony(5)},
         {{"*", 0, middle, 3}, {"1", 20, down, 15}, {"3", 38, down, 15}, {"5", 56, up, 15}, {"o", 74, middle, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Score& score = translatedMeasure({kStaffPart, kChordNamePart}, {{codes::note(0, 2), codes::note(1, 2)}, c.members});
        std::vector<int> members(c.members.size());
        for (std::size_t i = 0; i < members.size(); ++i)
            members[i] = static_cast<int>(i);
        SyBeatGroup& chord = group(1, kChordGroup, 0, members);
        chord.setStartStep(480.4);
        chord.setDuration(479.6);
        relayout();
        auto* mark = dynamic_cast<GlMark_BeatGroup*>(markOf(chord));
        ASSERT_NE(mark, nullptr);
        // The beat starts at the reference part's second note.
        auto* second = dynamic_cast<GlMark_Note*>(markOf(*score.getPart(0, 0)->getSymbol(1)));
        ASSERT_NE(second, nullptr);
        std::vector<Text> expected = c.expected;
        for (Text& t : expected)
            t.x += second->headX();
        EXPECT_EQ(textsOf(*mark), expected);
        EXPECT_EQ(mark->m_words[GlMark_BeatGroup::kStartWord], 480);
        EXPECT_EQ(mark->m_words[GlMark_BeatGroup::kDurationWord], 480);
        EXPECT_EQ(mark->m_words[GlMark_BeatGroup::kPartWord], 0);
        EXPECT_EQ(mark->m_words[GlMark_BeatGroup::kPieceWord], root->findBar(0, 0)->drawnPieceIndex());
        EXPECT_EQ(chord.getStartStep(), 480.4);
        EXPECT_EQ(chord.getDuration(), 479.6);
    }
}

// The names are drawn in the chord row of the reference part's line, on
// whatever line that stands.
TEST_F(StaffBeatGroupsTest, ChordNamesAreDrawnInTheChordRowOfTheirLine)
{
    translatedMeasure({kStaffPart, kChordNamePart}, {{codes::note(0, 2)}, {harmony(0)}});
    group(1, kChordGroup, 0, {0});
    relayout();
    const GlLine* line = lineOfPart(0);
    ASSERT_NE(line, nullptr);
    ASSERT_GT(line->lineY(), 0);
    const GlBarPiece* piece = root->findBar(0, 0)->drawnPiece();
    auto* note = dynamic_cast<GlMark_Note*>(markOf(*builder->score().getPart(0, 0)->getSymbol(0)));
    ASSERT_NE(note, nullptr);
    gdi::RecordingDrawContext dc;
    root->draw(dc);
    std::vector<gdi::Point> drawn;
    for (const gdi::DrawCall& call : dc.callsOf(gdi::DrawCall::Kind::Text))
        if (call.text == "*")
            drawn.push_back(call.points[0]);
    const int x = metrics().leftMargin + leftAreaWidth() + piece->x + note->headX();
    const int y = metrics().topMargin + line->lineY() + 48 / 2;
    EXPECT_EQ(drawn, (std::vector<gdi::Point>{{x, y}}));
}

// Each syllable of a lyric part stands under the melody note it belongs to,
// its verse's row above the rows of the later verses; the layout leaves the
// syllables' own steps in the score as they are.
TEST_F(StaffBeatGroupsTest, LyricSyllablesStandUnderTheirNotesVerseByVerse)
{
    Score& score = translatedMeasure({kStaffPart, kLyricPart, kLyricPart},
                                     {{codes::note(0, 2), codes::QuarterRest, codes::note(1, 2)}, {}, {}});
    ScPart& melody = *score.getPart(0, 0);
    document.markX[melody.getSymbol(0)] = 100;
    document.markX[melody.getSymbol(2)] = 300;
    SyBeatGroup& first = group(1, kSyllable, 2);
    SyBeatGroup& hyphen = group(1, kHyphen, 2);
    SyBeatGroup& second = group(2, kSyllable, 2);
    for (SyBeatGroup* g : {&first, &hyphen, &second}) {
        g->setStartStep(7);
        g->setDuration(3);
    }
    relayout();
    const auto* line = dynamic_cast<const GlL_Music*>(lineOfPart(0));
    ASSERT_NE(line, nullptr);
    const int top = line->staffTop();
    constexpr int half = 26 / 2;  // lyric row 2
    constexpr int verse = 10 + 26;  // lyric gap and lyric row
    struct Case {
        const char* what;
        SyBeatGroup* group;
        const Symbol* note;
        Text expected;
    } cases[] = {
        {"verse 1, first note", &first, melody.getSymbol(0), {"la", 100 - half, top - verse, 15}},
        {"verse 1, second note: the rest does not count", &hyphen, melody.getSymbol(2), {"-", 300 - half, top - verse, 15}},
        {"verse 2, first note", &second, melody.getSymbol(0), {"la", 100 - half, top, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* mark = dynamic_cast<GlMark_BeatGroup*>(markOf(*c.group));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(textsOf(*mark), std::vector<Text>{c.expected});
        EXPECT_EQ(mark->m_words[GlMark_BeatGroup::kStartWord], static_cast<int>(c.note->getStartStep()));
        EXPECT_EQ(mark->m_words[GlMark_BeatGroup::kDurationWord], 480);
        EXPECT_EQ(mark->m_words[GlMark_BeatGroup::kPartWord], 0);
        EXPECT_EQ(mark->m_words[GlMark_BeatGroup::kNoteSerialWord], c.note->m_id.m_serial);
        EXPECT_EQ(mark->m_words[GlMark_BeatGroup::kPieceWord], root->findBar(0, 0)->drawnPieceIndex());
        EXPECT_EQ(c.group->getStartStep(), 7.0);
        EXPECT_EQ(c.group->getDuration(), 3.0);
    }

    // Drawn under the melody's bar, on the melody's line.
    gdi::RecordingDrawContext dc;
    root->draw(dc);
    int hyphens = 0;
    for (const gdi::DrawCall& call : dc.callsOf(gdi::DrawCall::Kind::Text))
        if (call.text == "-") {
            ++hyphens;
            EXPECT_EQ(call.points[0].y, metrics().topMargin + line->lineY() + top - verse);
        }
    EXPECT_EQ(hyphens, 1);
}

TEST_F(StaffBeatGroupsTest, ASyllableOfAnUntranslatedMelodyMeasureGetsNoMark)
{
    Score& score = translatedMeasure({kStaffPart, kLyricPart}, {{codes::note(0, 2)}, {}});
    document.markX[score.getPart(0, 0)->getSymbol(0)] = 100;
    SyBeatGroup& syllable = group(1, kSyllable, 2);
    score.setPartChanged(0, 0, true);
    relayout();
    EXPECT_EQ(markOf(syllable), nullptr);
}

} // namespace
