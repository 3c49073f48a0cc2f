// After every kind of edit the engine makes, the layout it relaid out draws
// exactly what a layout built afresh from the same score draws: nothing of
// the layout before the edit (placed symbols, marks, the slots they were
// kept in) leaks into the next one, and the blocks an edit leaves alone,
// kept with their lines, symbols and marks, sit where a fresh layout puts
// them. Typed real music, translated, laid out by
// the real page layout; compared on the recording canvas over the whole
// document. The line layout the edit cut again in part holds, line by line,
// what a line layout cut afresh holds.

#include "GlEditorView.h"
#include "LayoutFixture.h"

#include "platform/clipboard/Clipboard.h"
#include "platform/gdi/RecordingDrawContext.h"

#include "model/ModelServices.h"
#include "model/lines/CaretMan.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/lines/ScLayout.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "support/TypedMusicScore.h"
#include "support/DrawCallText.h"

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every field of every music line, block by block.
std::vector<std::string> lineRecords(const ScLayout& layout)
{
    std::vector<std::string> records;
    for (std::size_t b = 0; b < layout.getBlocks().size(); ++b)
        for (const ScLayoutLine& line : layout.getBlocks()[b].lines()) {
            const SymbolID& first = line.getFirstId();
            const SymbolID& last = line.getLastId();
            std::ostringstream out;
            out << "block " << b << " line " << line.getLineNumber() << " page " << line.getPage() << "/"
                << line.getLineInPage() << " " << first.m_measure << "." << first.m_part << "." << first.m_serial
                << "-" << last.m_measure << "." << last.m_part << "." << last.m_serial << " marks "
                << int{line.getMarks()};
            records.push_back(out.str());
        }
    return records;
}

std::vector<std::string> drawn(GlLayout& layout)
{
    gdi::RecordingDrawContext dc;
    layout.draw(dc);
    std::vector<std::string> calls;
    calls.reserve(dc.calls().size());
    for (const gdi::DrawCall& call : dc.calls())
        calls.push_back(drawCallText(call));
    return calls;
}

class RelayoutAfterEditsTest : public testing::Test {
protected:
    explicit RelayoutAfterEditsTest(int measures = 24) : typed(measures, 2)
    {
        typed.trans.getUndo().setContext(&typed.score(), &editor.caret);
        typed.trans.translateAll(0);
        editor.relayout();
    }

    // The caret on the cell of the part-measure.
    void caretAt(int measure, int part, int cells)
    {
        ASSERT_TRUE(editor.caret.moveToPart(measure, part, true, false));
        editor.caret.moveTo(editor.caret.getLine(), editor.caret.getColumn() + cells);
        view.line = editor.caret.getLine();
        view.column = editor.caret.getColumn();
    }

    // The line layout the edit left against one cut afresh; the edited one
    // stays, so that the next edit starts from its lines.
    void expectLinesAsAfresh(const std::string& edit)
    {
        ScLayout& lines = *CurrentScore::layout();
        const ScLayout edited = lines;
        typed.score().updateLineLayout(Score::PageTopMeasure);
        const std::vector<std::string> afresh = lineRecords(lines);
        const std::vector<std::string> cut = lineRecords(edited);
        ASSERT_EQ(cut.size(), afresh.size()) << edit;
        for (std::size_t i = 0; i < afresh.size(); ++i)
            ASSERT_EQ(cut[i], afresh[i]) << edit << ": line record " << i;
        EXPECT_TRUE(edited.equals(lines)) << edit;
        lines.assign(edited);
    }

    void expectDrawnAsAfresh(const std::string& edit)
    {
        // The window shows the whole document.
        view.client = {0, 0, layout.getDocumentWidth(), layout.getDocumentHeight()};
        const std::vector<std::string> relaid = drawn(layout);
        const ScTempLineName::LineVector relaidTemplate = typed.score().getTempLineNames().m_lines;
        std::vector<std::string> afresh;
        {
            FakeGlView freshView = view;
            GlLayout fresh(&freshView);
            fresh.relayout();
            afresh = drawn(fresh);
        }
        // The score's symbols were linked to the fresh layout's placed ones
        // and unlinked when it went: the editor's layout, seeing another
        // layout laid the score out, links them again.
        const int relayouts = editor.relayouts;
        editor.relayout();
        ASSERT_GT(editor.relayouts, relayouts);
        ASSERT_EQ(layout.lastBuiltBlockCount(), static_cast<int>(layout.blocks().size())) << edit;
        ASSERT_GT(afresh.size(), 1000U) << edit << ": the whole document is drawn";
        ASSERT_EQ(relaid.size(), afresh.size()) << edit;
        for (std::size_t i = 0; i < afresh.size(); ++i)
            ASSERT_EQ(relaid[i], afresh[i]) << edit << ": draw call " << i;
        expectTemplateAsAfresh(edit, relaidTemplate);
    }

    // The template of a part assignment the edit's relayout left against the
    // one of the full relayout, and that one against the laid-out lines.
    void expectTemplateAsAfresh(const std::string& edit, const ScTempLineName::LineVector& relaid)
    {
        const ScTempLineName::LineVector& afresh = typed.score().getTempLineNames().m_lines;
        ASSERT_EQ(relaid.size(), afresh.size()) << edit;
        for (std::size_t i = 0; i < afresh.size(); ++i)
            ASSERT_TRUE(relaid[i] == afresh[i]) << edit << ": template line " << i;
        ASSERT_EQ(static_cast<int>(afresh.size()), layout.getLineCount()) << edit;
        for (std::size_t i = 0; i < afresh.size(); ++i) {
            const ScTempLine& entry = afresh[i];
            const GlLine* line = layout.getPage(entry.m_page) ? layout.getPage(entry.m_page)->getLine(entry.m_lineInPage)
                                                              : nullptr;
            ASSERT_NE(line, nullptr) << edit << ": template line " << i;
            ASSERT_EQ(entry.m_lineIndex, static_cast<int>(i)) << edit;
            if (line->getKind() == GlLine::kMusicLine) {
                ASSERT_EQ(entry.m_part, line->getPartNumber()) << edit << ": template line " << i;
            }
        }
    }

    TypedMusicScore typed;
    FakeGlView view;
    GlLayout layout{&view};
    GlEditorView editor{typed.scoreView, layout};
};

TEST_F(RelayoutAfterEditsTest, EveryEditDrawsAsALayoutBuiltAfresh)
{
    Trans& trans = typed.trans;
    Score& score = typed.score();
    const DotsRecord c8{1, 0, 0, 1, 1, 0};
    const auto type = [&](int measure, int part) {
        caretAt(measure, part, 1);
        trans.inputBrailleCell(&score, &editor.caret, c8, 0, 0, 0);
    };
    // Some: the relayout rebuilds only some of the blocks; Cut: the line
    // layout cuts only some lines again.
    constexpr bool Some = true;
    constexpr bool Any = false;
    constexpr bool Cut = true;
    constexpr bool All = false;
    const struct {
        const char* name;
        bool some;
        bool cut;
        std::function<void()> edit;
    } edits[] = {
        {"a cell typed", Some, Cut, [&] { type(9, 1); }},
        {"a cell typed in the first measure", Some, Cut, [&] { type(0, 0); }},
        {"a cell typed in the last measure", Some, Cut, [&] { type(23, 1); }},
        {"a cell typed at a block's first measure", Some, Cut, [&] { type(12, 0); }},
        {"the typed measures translated", Any, All, [&] { trans.translateAll(0); }},
        {"a cell typed and translated", Some, All, [&] {
             type(17, 1);
             trans.translateAll(0);
         }},
        // The tie's end note walks back into the block before for its start,
        // so the two blocks are rebuilt together from then on.
        {"a tie typed from a block's last note into the next block, translated", Some, All, [&] {
             caretAt(7, 0, 1);
             trans.inputBrailleCell(&score, &editor.caret, DotsRecord{0, 0, 0, 1, 0, 0}, 0, 0, 0);
             trans.inputBrailleCell(&score, &editor.caret, DotsRecord{1, 0, 0, 1, 0, 0}, 0, 0, 0);
             trans.translateAll(0);
         }},
        {"a cell typed in the block the tie ends in", Some, Cut, [&] { type(9, 0); }},
        {"that measure translated", Some, All, [&] { trans.translateAll(0); }},
        {"a cell typed in the measure the tie ends in", Some, Cut, [&] { type(8, 0); }},
        {"the measure the tie ends in translated", Some, All, [&] { trans.translateAll(0); }},
        {"a cell typed in the measure the tie starts in", Some, Cut, [&] { type(7, 0); }},
        {"the measure the tie starts in translated", Some, All, [&] { trans.translateAll(0); }},
        {"a sign deleted at a block's last measure", Some, Cut, [&] {
             caretAt(15, 1, 1);
             trans.deleteSymbol();
         }},
        {"a line break in the last block", Some, Cut, [&] {
             caretAt(22, 1, 2);
             const int lines = layout.getLineCount();
             trans.insertLineBreak(false, false);
             EXPECT_GT(layout.getLineCount(), lines);
         }},
        {"a sign deleted", Any, Cut, [&] {
             caretAt(13, 0, 1);
             const int count = score.getPart(13, 0)->getSymbolCount();
             trans.deleteSymbol();
             EXPECT_EQ(score.getPart(13, 0)->getSymbolCount(), count - 1);
         }},
        {"a line break", Some, Cut, [&] {
             caretAt(5, 0, 2);
             const int lines = layout.getLineCount();
             trans.insertLineBreak(false, false);
             EXPECT_GT(layout.getLineCount(), lines);
         }},
        {"the line break made a page break", Any, Cut, [&] {
             caretAt(5, 0, 2);
             const int pages = layout.getPageCount();
             trans.insertLineBreak(false, true);
             EXPECT_GT(layout.getPageCount(), pages);
         }},
        {"measures pasted", Any, All, [&] {
             const auto copied = trans.easyCopy(2, 3);
             ASSERT_TRUE(copied.has_value());
             platform::Clipboard::setData(*copied);
             ASSERT_TRUE(trans.easyPaste(1, 11, 0));
         }},
        {"the translation", Any, All, [&] { trans.translateAll(0); }},
        {"undo", Any, All, [&] { trans.undo(); }},
        {"undo again", Any, Cut, [&] { trans.undo(); }},
        {"redo", Any, Cut, [&] { trans.redo(); }},
        // A bar line typed inside a measure moves the rest of the part's
        // measures on by one, and a measure is added at the end.
        {"a bar line typed inside a measure", Any, All, [&] {
             caretAt(10, 1, 2);
             const int measures = score.getMeasureCount();
             trans.inputBrailleCell(&score, &editor.caret, DotsRecord{0, 0, 0, 0, 0, 0}, 1, 0, 0);
             EXPECT_EQ(score.getMeasureCount(), measures + 1);
         }},
        {"the bar line deleted", Any, All, [&] { trans.backSpace(); }},
        // A new block: a block change in every part.
        {"a block change typed", Any, All, [&] {
             trans.translateAll(0);
             caretAt(18, 1, 0);
             const auto blocks = CurrentScore::layout()->getBlocks().size();
             trans.insertBlockChange();
             EXPECT_EQ(CurrentScore::layout()->getBlocks().size(), blocks + 1);
         }},
        {"a cell typed after it", Some, Cut, [&] { type(3, 1); }},
        {"undo of the cell", Some, Cut, [&] { trans.undo(); }},
        {"undo of the block change", Any, All, [&] { trans.undo(); }},
        {"a line break after that", Some, Cut, [&] {
             caretAt(20, 0, 2);
             trans.insertLineBreak(false, false);
         }},
    };
    view.client = {0, 0, layout.getDocumentWidth(), layout.getDocumentHeight()};
    const std::vector<std::string> before = drawn(layout);
    for (const auto& [name, some, cut, edit] : edits) {
        const int relayouts = editor.relayouts;
        edit();
        ASSERT_GT(editor.relayouts, relayouts) << name << ": the engine relays the document out";
        if (some) {
            EXPECT_LT(layout.lastBuiltBlockCount(), static_cast<int>(layout.blocks().size())) << name;
        }
        EXPECT_EQ(!CurrentScore::layout()->lastCutWhole(), cut) << name;
        expectLinesAsAfresh(name);
        expectDrawnAsAfresh(name);
    }
    EXPECT_NE(drawn(layout), before) << "the edits show";
}

// Random edits over a score of many pages, one after another: each relays
// out only what it changed, and leaves the line layout, the drawn document
// and the template of a part assignment of lines as a full layout makes
// them, whether lines come, go or only change.
class RelayoutAfterManyEditsTest : public RelayoutAfterEditsTest {
protected:
    // Short pages, so that the edits fall on many of them.
    RelayoutAfterManyEditsTest() : RelayoutAfterEditsTest(96), m_pageLength(currentBPrinterSettings().lines)
    {
        currentBPrinterSettings().lines = 8;
        typed.score().updateLineLayout(Score::PageTopMeasure);
        layout.relayout();
    }
    ~RelayoutAfterManyEditsTest() override { currentBPrinterSettings().lines = m_pageLength; }

    int m_pageLength;
};

TEST_F(RelayoutAfterManyEditsTest, RandomEditsOverManyPagesDrawAsALayoutBuiltAfresh)
{
    Trans& trans = typed.trans;
    Score& score = typed.score();
    ASSERT_GE(layout.getPageCount(), 6);
    std::mt19937 random(20261218);
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    int partial = 0;
    for (int step = 0; step < 16; ++step) {
        const int measure = pick(score.getMeasureCount() - 1);
        const int part = pick(2);
        const int what = pick(8);
        std::ostringstream name;
        name << "step " << step << ": " << measure << "/" << part << " ";
        caretAt(measure, part, 1);
        if (what < 4) {
            name << "a cell typed";
            trans.inputBrailleCell(&score, &editor.caret, DotsRecord{1, 0, 0, 1, 1, 0}, 0, 0, 0);
        } else if (what == 4) {
            name << "a sign deleted";
            trans.deleteSymbol();
        } else if (what == 5) {
            name << "a line break";
            trans.insertLineBreak(false, false);
        } else if (what == 6) {
            name << "a page break";
            trans.insertLineBreak(false, true);
        } else {
            name << "undo";
            trans.undo();
        }
        if (layout.lastBuiltBlockCount() < static_cast<int>(layout.blocks().size()))
            ++partial;
        expectLinesAsAfresh(name.str());
        expectDrawnAsAfresh(name.str());
    }
    EXPECT_GT(partial, 10) << "most edits rebuild only some blocks";
}

// The score's converter hears of every placed symbol while the score is
// converted for playing, so every block is built, changed or not; so it is
// when another layout laid the score out since.
TEST_F(RelayoutAfterEditsTest, EveryBlockIsBuiltWhileTheScoreIsConvertedOrAfterAnotherLayout)
{
    const int blocks = static_cast<int>(layout.blocks().size());
    layout.relayoutChanges();
    EXPECT_EQ(layout.lastBuiltBlockCount(), 0) << "nothing changed";

    class Conversion : public ScoreConverter {} conversion;
    typed.score().setConverter(&conversion);
    layout.relayoutChanges();
    typed.score().setConverter(nullptr);
    EXPECT_EQ(layout.lastBuiltBlockCount(), blocks);

    {
        FakeGlView otherView = view;
        GlLayout other(&otherView);
        other.relayout();
    }
    layout.relayoutChanges();
    EXPECT_EQ(layout.lastBuiltBlockCount(), blocks);
}

// A full relayout makes its blocks, bars, placed symbols and marks in the
// storage of the layouts before it: over scores with fewer and more
// measures, blocks and parts, laid out twice each, it draws what a layout
// built afresh draws.
TEST(RelayoutStorageTest, ALayoutLaidOutAgainDrawsAsOneBuiltAfresh)
{
    FakeGlView view;
    GlLayout layout(&view);
    const struct {
        int measures;
        int parts;
    } scores[] = {{24, 2}, {8, 4}, {30, 1}, {24, 2}};
    for (const auto [measures, parts] : scores) {
        const std::string name = std::to_string(measures) + " x " + std::to_string(parts);
        TypedMusicScore typed(measures, parts);
        typed.trans.translateAll(0);
        layout.relayout();
        layout.relayout();
        view.client = {0, 0, layout.getDocumentWidth(), layout.getDocumentHeight()};
        const std::vector<std::string> relaid = drawn(layout);
        FakeGlView freshView = view;
        GlLayout fresh(&freshView);
        fresh.relayout();
        const std::vector<std::string> afresh = drawn(fresh);
        ASSERT_GT(afresh.size(), 200U) << name;
        ASSERT_EQ(relaid.size(), afresh.size()) << name;
        for (std::size_t i = 0; i < afresh.size(); ++i)
            ASSERT_EQ(relaid[i], afresh[i]) << name << ": draw call " << i;
    }
}

} // namespace
