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

} // namespace
