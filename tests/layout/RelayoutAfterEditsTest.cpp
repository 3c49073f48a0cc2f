// After every kind of edit the engine makes, the layout it relaid out draws
// exactly what a layout built afresh from the same score draws: nothing of
// the layout before the edit (placed symbols, marks, the slots they were
// kept in) leaks into the next one. Typed real music, translated, laid out by
// the real page layout; compared on the recording canvas over the whole
// document.

#include "GlEditorView.h"
#include "LayoutFixture.h"

#include "platform/clipboard/Clipboard.h"
#include "platform/gdi/RecordingDrawContext.h"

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
        // and unlinked when it went: the editor's layout links them again.
        editor.relayout();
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
    const struct {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"a cell typed", [&] {
             caretAt(9, 1, 1);
             trans.inputBrailleCell(&score, &editor.caret, c8, 0, 0, 0);
         }},
        {"a sign deleted", [&] {
             caretAt(13, 0, 1);
             const int count = score.getPart(13, 0)->getSymbolCount();
             trans.deleteSymbol();
             EXPECT_EQ(score.getPart(13, 0)->getSymbolCount(), count - 1);
         }},
        {"a line break", [&] {
             caretAt(5, 0, 2);
             const int lines = layout.getLineCount();
             trans.insertLineBreak(false, false);
             EXPECT_GT(layout.getLineCount(), lines);
         }},
        {"the line break made a page break", [&] {
             caretAt(5, 0, 2);
             const int pages = layout.getPageCount();
             trans.insertLineBreak(false, true);
             EXPECT_GT(layout.getPageCount(), pages);
         }},
        {"measures pasted", [&] {
             const auto copied = trans.easyCopy(2, 3);
             ASSERT_TRUE(copied.has_value());
             platform::Clipboard::setData(*copied);
             ASSERT_TRUE(trans.easyPaste(1, 11, 0));
         }},
        {"the translation", [&] { trans.translateAll(0); }},
        {"undo", [&] { trans.undo(); }},
        {"undo again", [&] { trans.undo(); }},
        {"redo", [&] { trans.redo(); }},
    };
    view.client = {0, 0, layout.getDocumentWidth(), layout.getDocumentHeight()};
    const std::vector<std::string> before = drawn(layout);
    for (const auto& [name, edit] : edits) {
        const int relayouts = editor.relayouts;
        edit();
        ASSERT_GT(editor.relayouts, relayouts) << name << ": the engine relays the document out";
        expectDrawnAsAfresh(name);
    }
    EXPECT_NE(drawn(layout), before) << "the edits show";
}

} // namespace
