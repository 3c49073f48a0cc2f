// After every kind of edit the engine makes, the layout it relaid out draws
// exactly what a layout built afresh from the same score draws: nothing of
// the layout before the edit (placed symbols, marks, the slots they were
// kept in) leaks into the next one, and the blocks an edit leaves alone,
// kept with their lines, symbols and marks, sit where a fresh layout puts
// them. Typed real music, translated, laid out by
// the real page layout; compared on the recording canvas over the whole
// document.

#include "GlEditorView.h"
#include "LayoutFixture.h"

#include "platform/clipboard/Clipboard.h"
#include "platform/gdi/RecordingDrawContext.h"

#include "model/ModelServices.h"
#include "model/lines/CaretMan.h"
#include "model/score/Score.h"
#include "support/TypedMusicScore.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string describe(const gdi::DrawCall& call)
{
    std::ostringstream out;
    out << static_cast<int>(call.kind);
    for (const gdi::Point& point : call.points)
        out << " (" << point.x << "," << point.y << ")";
    out << " [" << call.rect.left << "," << call.rect.top << "," << call.rect.right << "," << call.rect.bottom << "] '"
        << call.text << "' " << int{call.dots} << " pen " << call.pen.width << "/" << call.pen.color << " font "
        << call.font.height << " text " << call.textColor << " brush " << call.brush.color;
    return out.str();
}

std::vector<std::string> drawn(GlLayout& layout)
{
    gdi::RecordingDrawContext dc;
    layout.draw(dc);
    std::vector<std::string> calls;
    calls.reserve(dc.calls().size());
    for (const gdi::DrawCall& call : dc.calls())
        calls.push_back(describe(call));
    return calls;
}

class RelayoutAfterEditsTest : public testing::Test {
protected:
    RelayoutAfterEditsTest()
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

    void expectDrawnAsAfresh(const std::string& edit)
    {
        // The window shows the whole document.
        view.client = {0, 0, layout.getDocumentWidth(), layout.getDocumentHeight()};
        const std::vector<std::string> relaid = drawn(layout);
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
    }

    TypedMusicScore typed{24, 2};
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
    // Some: the relayout rebuilds only some of the blocks.
    constexpr bool Some = true;
    constexpr bool Any = false;
    const struct {
        const char* name;
        bool some;
        std::function<void()> edit;
    } edits[] = {
        {"a cell typed", Some, [&] { type(9, 1); }},
        {"a cell typed in the first measure", Some, [&] { type(0, 0); }},
        {"a cell typed in the last measure", Some, [&] { type(23, 1); }},
        {"a cell typed at a block's first measure", Some, [&] { type(12, 0); }},
        {"the typed measures translated", Any, [&] { trans.translateAll(0); }},
        {"a cell typed and translated", Some, [&] {
             type(17, 1);
             trans.translateAll(0);
         }},
        // The tie's end note walks back into the block before for its start,
        // so the two blocks are rebuilt together from then on.
        {"a tie typed from a block's last note into the next block, translated", Some, [&] {
             caretAt(7, 0, 1);
             trans.inputBrailleCell(&score, &editor.caret, DotsRecord{0, 0, 0, 1, 0, 0}, 0, 0, 0);
             trans.inputBrailleCell(&score, &editor.caret, DotsRecord{1, 0, 0, 1, 0, 0}, 0, 0, 0);
             trans.translateAll(0);
         }},
        {"a cell typed in the block the tie ends in", Some, [&] { type(9, 0); }},
        {"that measure translated", Some, [&] { trans.translateAll(0); }},
        {"a cell typed in the measure the tie ends in", Some, [&] { type(8, 0); }},
        {"the measure the tie ends in translated", Some, [&] { trans.translateAll(0); }},
        {"a cell typed in the measure the tie starts in", Some, [&] { type(7, 0); }},
        {"the measure the tie starts in translated", Some, [&] { trans.translateAll(0); }},
        {"a sign deleted at a block's last measure", Some, [&] {
             caretAt(15, 1, 1);
             trans.deleteSymbol();
         }},
        {"a line break in the last block", Some, [&] {
             caretAt(22, 1, 2);
             const int lines = layout.getLineCount();
             trans.insertLineBreak(false, false);
             EXPECT_GT(layout.getLineCount(), lines);
         }},
        {"a sign deleted", Any, [&] {
             caretAt(13, 0, 1);
             const int count = score.getPart(13, 0)->getSymbolCount();
             trans.deleteSymbol();
             EXPECT_EQ(score.getPart(13, 0)->getSymbolCount(), count - 1);
         }},
        {"a line break", Some, [&] {
             caretAt(5, 0, 2);
             const int lines = layout.getLineCount();
             trans.insertLineBreak(false, false);
             EXPECT_GT(layout.getLineCount(), lines);
         }},
        {"the line break made a page break", Any, [&] {
             caretAt(5, 0, 2);
             const int pages = layout.getPageCount();
             trans.insertLineBreak(false, true);
             EXPECT_GT(layout.getPageCount(), pages);
         }},
        {"measures pasted", Any, [&] {
             const auto copied = trans.easyCopy(2, 3);
             ASSERT_TRUE(copied.has_value());
             platform::Clipboard::setData(*copied);
             ASSERT_TRUE(trans.easyPaste(1, 11, 0));
         }},
        {"the translation", Any, [&] { trans.translateAll(0); }},
        {"undo", Any, [&] { trans.undo(); }},
        {"undo again", Any, [&] { trans.undo(); }},
        {"redo", Any, [&] { trans.redo(); }},
    };
    view.client = {0, 0, layout.getDocumentWidth(), layout.getDocumentHeight()};
    const std::vector<std::string> before = drawn(layout);
    for (const auto& [name, some, edit] : edits) {
        const int relayouts = editor.relayouts;
        edit();
        ASSERT_GT(editor.relayouts, relayouts) << name << ": the engine relays the document out";
        if (some) {
            EXPECT_LT(layout.lastBuiltBlockCount(), static_cast<int>(layout.blocks().size())) << name;
        }
        expectDrawnAsAfresh(name);
    }
    EXPECT_NE(drawn(layout), before) << "the edits show";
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
