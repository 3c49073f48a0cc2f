// Small translated scores written as the intermediate document, compared
// element by element with documents worked out by hand from the braille:
// every note's pitch, value and time, its voice and staff, and the braille
// of each element as cell codes (two octal digits a cell: dots 1-3, then
// dots 4-6).

#include "translate/TranslationFixture.h"

#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "musicxml/KyConverter.h"
#include "musicxml/BrailleCellCode.h"
#include "text/xml/XmlDocument.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/page/GlSymbol.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/SyNote.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <fstream>

namespace {

// One line per element: its name, its attributes (kept in name order) and, for an
// element without children, its text; children indented below it.
void outline(const XmlDocument& document, const XmlNode* node, int depth, std::string& out)
{
    out += std::string(static_cast<std::size_t>(2 * depth), ' ') + document.getNodeName(node);
    for (const XmlAttribute* attribute = node->firstAttribute(); attribute; attribute = attribute->next)
        out += " " + std::string(attribute->name) + "=" + std::string(attribute->value);
    XmlNodeList children;
    document.getChildElements(node, children);
    if (children.empty() && !document.getText(node).empty())
        out += " \"" + document.getText(node) + "\"";
    out += "\n";
    for (const XmlNode* child : children)
        outline(document, child, depth + 1, out);
}

// Cells as typed ("1456"), or a sign given by its code where the typed cell
// would read as another sign ("31.0.0").
ScoreBuilder::Codes cellsOrCodes(const std::string& text)
{
    ScoreBuilder::Codes codes;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token.find('.') == std::string::npos) {
            for (SymbolCode code : typedCells(token))
                codes.push_back(code);
            continue;
        }
        int kind = 0, row = 0, column = 0;
        char dot = 0;
        std::istringstream(token) >> kind >> dot >> row >> dot >> column;
        codes.push_back(makeSymbolCode(kind, row, column));
    }
    return codes;
}

} // namespace

class ZuvoWriterTest : public TranslationTest {
protected:
    // Measures of cells or codes (see cellsOrCodes), part by part.
    void typeScore(const std::vector<int>& partKinds, const std::vector<SymbolCode>& header,
        const std::vector<std::vector<std::string>>& measures, bool japanese = false)
    {
        begin(partKinds, header);
        if (japanese)
            score().setLanguage(1);
        for (const auto& cells : measures) {
            std::vector<ScoreBuilder::Codes> parts;
            for (const std::string& part : cells)
                parts.push_back(cellsOrCodes(part));
            typeMeasureCodes(parts);
        }
        score().appendNewMeasure(true);
        start();
        translate();
    }

    // Writes the score and reads the document back.
    void write()
    {
        const std::filesystem::path path = scratch.file("score.xml");
        KyConverter writer(1);
        ASSERT_EQ(writer.preExportCheck(), 1) << prompter->lastText();
        ASSERT_TRUE(writer.writeZuvo(path));
        document.close();
        ASSERT_TRUE(document.parseFile(path.string()));
    }

    TempFolder scratch;
    XmlDocument document;
};

TEST_F(ZuvoWriterTest, ABeamGroupOfThreeIsBegunContinuedAndEnded)
{
    // Measure 1: three eighths C D E, an eighth rest, a half F; the staff
    // notation beamed the three eighths. Measure 2: a double tremolo between
    // two halves, then a half, all three marked as one beam group: the
    // tremolo's notes take no beam.
    typeScore({kStaffPart}, {kTime44}, {{"5 145 15 124 1346 12345 |"}, {"5 1345 46 12 1345 1345 |"}});
    std::vector<std::unique_ptr<GlSymbol>> placed;
    const auto beam = [&](int measure, int count) {
        int position = 0;
        for (const auto& symbol : partMeasure(measure).getSymbols()) {
            if (!symbol->isNote() || position == count)
                continue;
            auto mark = std::make_shared<GlMark_Note>();
            mark->m_beamCount = count;
            mark->m_beamIndex = ++position;
            placed.push_back(std::make_unique<GlSymbol>());
            placed.back()->setMark(mark);
            symbol->m_layout = placed.back().get();
        }
    };
    beam(0, 3);
    beam(1, 3);
    write();
    for (int m = 0; m < 2; ++m)
        for (const auto& symbol : partMeasure(m).getSymbols())
            symbol->m_layout = nullptr;

    XmlNodeList types;
    document.findElements("note-type", types);
    ASSERT_EQ(types.size(), 8U);
    // The rest and the half of measure 1, then the tremolo's two notes: none.
    const char* beams[] = { "begin", "continue", "end", nullptr, nullptr, nullptr, nullptr, "end" };
    for (std::size_t i = 0; i < types.size(); ++i) {
        const XmlElement* element = document.getChildElement(types[i], "beam");
        EXPECT_EQ(element ? document.getText(element) : std::string("(none)"), beams[i] ? beams[i] : "(none)") << i;
    }
}

// The writers of single signs, driven with notes made here.
class NoteSignWriterTest : public ZuvoWriterTest {
protected:
    NoteSignWriterTest()
    {
        EXPECT_TRUE(converter.document().createDocument("dotwen"));
        note.m_id.m_measure = 2;
        note.m_id.m_part = 0;
        converter.writer().beginNoteSigns(converter.document().addElement(converter.document().getRootElement(), "note"));
    }
    static const DiWord* entry(int kind, int row, int column)
    {
        const DiWord* word = SymbolDictionary::instance().getEntry(kind, row, column);
        EXPECT_TRUE(word && word->code == makeSymbolCode(kind, row, column)) << kind << "," << row << "," << column;
        return word;
    }
    static std::string code(const DiWord* word) { return word ? encodeBCode(word->braille, false, true) : "?"; }
    std::string noteOutline()
    {
        std::string out;
        outline(converter.document(), converter.writer().noteElement(), 0, out);
        return out;
    }

    KyConverter converter { 1 };
    SyNote note { static_cast<const DiWord*>(nullptr) };
};

TEST_F(NoteSignWriterTest, HarmonicsAreWrittenWithTheirSpanAndTheUserIsTold)
{
    struct Case {
        const char* name;
        bool natural;
        std::uint32_t bits;  // of the note's second attribute word
        const char* expected;
    };
    const DiWord* artificial = entry(eDArtificialHarmonics, 1, 0);
    const DiWord* natural = entry(eDNaturalHarmonics, 0, 0);  // one form only: it closes itself
    const std::string artificialCode = code(artificial);
    const std::string artificialClose = code(entry(eDArtificialHarmonics, 0, 0));
    const std::string naturalCode = code(natural);
    const std::string naturalClose = code(entry(eDNaturalHarmonics, 0, 0));
    const std::vector<std::pair<Case, std::string>> cases {
        { { "artificial on one note", false, 0x40, "" }, "note\n  prefix\n    artificial-harmonic _b-code=" + artificialCode + "\n" },
        { { "artificial carried on", false, 0x80, "" }, "note\n  prefix\n    artificial-harmonic _type-r=continue\n" },
        { { "artificial ending: closed by the form a row up", false, 0xC0, "" },
            "note\n  prefix\n    artificial-harmonic _b-code=" + artificialClose + " _type-r=stop\n" },
        { { "natural on one note", true, 0x100, "" }, "note\n  suffix\n    harmonic _b-code=" + naturalCode + "\n" },
        { { "natural ending", true, 0x300, "" }, "note\n  suffix\n    harmonic _b-code=" + naturalClose + " _type-r=stop\n" },
        { { "artificial bits on a natural sign: nothing", true, 0xC0, "" }, "note\n" },
    };
    for (const auto& [c, expected] : cases) {
        SCOPED_TRACE(c.name);
        prompter->boxes.clear();
        converter.writer().beginNoteSigns(converter.document().addElement(converter.document().getRootElement(), "note"));
        note.detail().m_note_state.m_state_bits2 = SNoteAttrMode::kSecondWordBit | c.bits;
        if (c.natural)
            converter.writer().writeHarmonic(note, natural);
        else
            converter.writer().writeArtificialHarmonic(note, artificial);
        EXPECT_EQ(noteOutline(), expected);
        if (expected == "note\n") {
            EXPECT_TRUE(prompter->boxes.empty());
            continue;
        }
        // Part 1, measure 3 (index 2, no score: counted from 1).
        ASSERT_EQ(prompter->boxes.size(), 1U);
        EXPECT_EQ(prompter->lastText(), c.natural ? "Natural Harmonics is not supported yet. part No.=1, measure No.=3"
                                                  : "Articial harmonics is not supported yet. part No.=1, measure No.=3");
    }
}

TEST_F(NoteSignWriterTest, FingeringsOneAChangeOrAChangeWithAWordBetween)
{
    const DiWord* first = entry(eDFinger, 0, 1);
    const DiWord* second = entry(eDFinger, 0, 2);
    const DiWord* word = entry(eDExpress, 0, 0);
    const DiWord* fifth = entry(eDFinger, 0, 5);
    struct Case {
        const char* name;
        std::vector<const DiWord*> signs;
        std::string expected;
    };
    const Case cases[] {
        { "one finger", { first }, "note\n  suffix\n    fingering _b-code=" + code(first) + " \"1\"\n" },
        { "a change of finger", { first, second },
            "note\n  suffix\n    fingering _b-code=" + code(first) + " _type-s=start \"1\"\n    fingering _b-code="
                + code(second) + " _type-s=end \"2\"\n" },
        { "a change with the word sign between: its braille goes with the first", { first, word, fifth },
            "note\n  suffix\n    fingering _b-code=" + code(first) + code(word) + " _type-s=start \"1\"\n"
                "    fingering _b-code=" + code(fifth) + " _type-s=end \"5\"\n" },
        { "three fingers: nothing", { first, second, fifth }, "note\n" },
        { "four: nothing", { first, second, fifth, first }, "note\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        converter.writer().beginNoteSigns(converter.document().addElement(converter.document().getRootElement(), "note"));
        converter.writer().writeFingering(c.signs);
        EXPECT_EQ(noteOutline(), c.expected);
    }
}

TEST_F(NoteSignWriterTest, BowingRunsOverItsNotesAndAFourthColumnWritesNothing)
{
    const DiWord* up = entry(eDBow, 1, 1);
    const std::string upClose = code(entry(eDBow, 0, 1));
    note.detail().m_note_state.m_state_bits2 = SNoteAttrMode::kSecondWordBit | 0x30;  // the span ends here
    converter.writer().writeBowing(note, up);
    EXPECT_EQ(noteOutline(), "note\n  prefix\n    up-bow _b-code=" + upClose + " _type-r=stop\n");

    converter.writer().beginNoteSigns(converter.document().addElement(converter.document().getRootElement(), "note"));
    DiWord fourth = *up;
    fourth.code = makeSymbolCode(eDBow, 1, 3);
    converter.writer().writeBowing(note, &fourth);
    EXPECT_EQ(noteOutline(), "note\n");
}

TEST_F(NoteSignWriterTest, WordsBesideANoteAreOneItalicText)
{
    const DiWord* a = entry(eDKana, 0, 0);
    const DiWord* i = entry(eDKana, 0, 1);
    const DiWord* blank = entry(eDSpace, 0, 0);
    ASSERT_EQ(a->text, "あ");
    ASSERT_EQ(i->text, "い");
    // Two kana words with one blank between them; a trailing blank gives no space.
    converter.writer().writeNoteWords({ a, blank, i, blank }, note);
    EXPECT_EQ(noteOutline(), "note\n  prefix\n    word-full _b-code=" + code(a) + code(blank) + code(i) + code(blank)
            + code(blank) + " font-family=MS ゴシック font-style=italic xml:lang=ja \"あ い\"\n");
}

// Each piece's music part (its measures with hands, voices, notes and signs)
// against the outline in tests/data/musicxml/zuvo-golden/<file>.txt, worked
// out from the braille typed here. A sign whose cells alone would read as
// another sign is given by its code.
TEST_F(ZuvoWriterTest, SmallScoresAreWrittenAsWorkedOutByHand)
{
    struct Piece {
        const char* file;
        std::vector<int> parts;
        std::vector<SymbolCode> header;
        std::vector<std::vector<std::string>> measures;
        bool japanese = false;
    };
    const Piece pieces[] = {
        // G major: a dotted half and two eighths; F sharp by the key, a natural
        // that holds for the next F, a quarter rest.
        { "one-staff", { kStaffPart }, { makeSymbolCode(eDKey, 0, 0), kTime44 },
            { { "5 1345 3 15 124 |" }, { "12456 16 12456 12456 1236 |" } } },
        // Two voices in the right hand over a fifth in the left; then a
        // part-measure in-accord over a whole note.
        { "piano", { kPianoRightHand, kPianoLeftHand }, { kTime44 },
            { { "5 1234 135 126 345 5 13456 |", "456 13456 35 |" },
                { "5 1456 156 1246 12456 5 2 5 1345 135 |", "456 13456 |" } } },
        { "lyric", { kStaffPart, kLyricPart }, { kTime44 }, { { "5 246 246 2345 |", "156 146 15 |" } }, true },
        // C and G minor over two halves, typed and given by their codes.
        { "chords", { kStaffPart, kChordNamePart }, { kTime44 },
            { { "5 1345 1345 |", "6 14 0 6 1245 134 |" }, { "5 1345 1345 |", "63.0.15 0 63.0.19 63.0.0 |" } } },
        // Forward and backward repeats, first and second endings, a segno at
        // the start of measure 4 (written at the end of measure 3) and a coda
        // at the start of measure 5 (kept there).
        { "repeats", { kStaffPart }, { kTime44 },
            { { "126 2356 5 13456 126 23 |" }, { "3456 2 5 13456 126 23 |" }, { "3456 23 5 13456 |" },
                { "59.0.0 0 5 13456 |" }, { "59.0.5 0 5 13456 |" } } },
        // Staccato and a slur, a trill; a triplet and fingerings; a single
        // tremolo; a double tremolo between two halves.
        { "signs", { kStaffPart }, { kTime44 },
            { { "236 5 1456 31.0.0 156 1246 235 12456 |" }, { "23 5 145 15 124 1456 1 156 12 1246 |" },
                { "5 1345 45 12 1345 |" }, { "5 1345 46 12 1345 1345 |" } } },
    };
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.file);
        CurrentScore::Restorer restorer;
        typeScore(piece.parts, piece.header, piece.measures, piece.japanese);
        write();
        XmlNodeList parts;
        document.findElements("part", parts);
        ASSERT_EQ(parts.size(), 1U);
        std::string written;
        outline(document, parts[0], 0, written);
        const std::filesystem::path golden = testDataPath(std::string("musicxml/zuvo-golden/") + piece.file + ".txt");
        std::ifstream in(golden, std::ios::binary);
        ASSERT_TRUE(in) << golden;
        const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, expected);
    }
}

TEST_F(ZuvoWriterTest, ADoubledSlurRunsThroughTheLinkedNotesOfItsChords)
{
    // Four quarter chords of C and G (a fifth); a doubled slur opens after the
    // first chord and closes after the third.
    typeScore({kStaffPart}, {kTime44}, {{"5 1456 35 31.1.0 1456 35 1456 35 31.0.0 1456 35 |"}});
    write();
    XmlNodeList chords;
    document.findElements("chord", chords);
    ASSERT_EQ(chords.size(), 4U);
    // The slur of each chord's fifth: its span form and its braille (doubled 14 14, closed by 14).
    const char* expected[] = { "start 1111", "continue ", "stop 11", "(none)" };
    for (std::size_t c = 0; c < chords.size(); ++c) {
        XmlNodeList notes;
        document.getChildElementsByName(chords[c], "note", notes);
        ASSERT_EQ(notes.size(), 2U);
        const XmlElement* slur = document.findDescendant(notes[1], "slur");
        const std::string written = slur ? document.getAttribute(slur, "_type-r") + " " + document.getAttribute(slur, "_b-code")
                                         : std::string("(none)");
        EXPECT_EQ(written, expected[c]) << c;
        if (slur) {
            EXPECT_EQ(document.getAttribute(slur, "_type-s"), "melody");
        }
    }
}
