#pragma once

// The braille view as the editing engine sees it, over the real page layout:
// relayout lays the GlLayout out again where the edits changed it, and the engine's line and symbol questions
// are answered by it, as the score view answers them; the rest (refresh,
// dialogs, switches) stays with the fakes. The caret reads the same layout
// through the score view. Installed into the engine's slots for its life.
// Header-only: the layout tests and the editing benchmarks share it.

#include "layout/page/GlLayout.h"

#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"

class GlEditorView : public FakeEditorView {
public:
    GlEditorView(FakeScoreView& scoreView, GlLayout& layout) : FakeEditorView(scoreView), m_layout(layout)
    {
        scoreView.pageLayout = &layout;
    }
    ~GlEditorView() override { view.pageLayout = nullptr; }
    GlEditorView(const GlEditorView&) = delete;
    GlEditorView& operator=(const GlEditorView&) = delete;

    int relayout() override
    {
        ++relayouts;
        m_layout.relayoutChanges();
        if (caret.hasSavedPosition())
            caret.restorePosition();
        return 1;
    }
    bool isOutputLine(const ViewLine& line) const override { return static_cast<const GlLine&>(line).isOutput() != 0; }
    std::vector<const ViewLine*> pageLines(int page) const override
    {
        std::vector<const ViewLine*> lines;
        for (int i = 0; i < m_layout.getPageLineCount(page); ++i)
            if (const ViewLine* line = m_layout.getPageLine(page, i))
                lines.push_back(line);
        return lines;
    }
    const ViewSymbol* symbolAtCaret(const CaretMan& at) const override
    {
        const GlLine* line = m_layout.findLine(at.getLine());
        return line ? line->symbolAtColumn(at.getColumn()) : nullptr;
    }
    const ViewSymbol* symbolBeforeCaret(const CaretMan& at) const override
    {
        const GlLine* line = m_layout.findLine(at.getLine());
        return line && at.getColumn() > 0 ? line->symbolAtColumn(at.getColumn() - 1) : nullptr;
    }
    int caretSymbolIndex(const CaretMan& at) const override
    {
        const GlLine* line = m_layout.findLine(at.getLine());
        return line ? line->symbolIndexAtColumn(at.getColumn()) : 0;
    }
    const ViewLine* nextLine(const ViewLine& line) const override
    {
        return m_layout.nextLine(static_cast<const GlLine&>(line));
    }
    const ViewLine* nextLineOfKind(const ViewLine& line) const override
    {
        return m_layout.nextLineOfKind(static_cast<const GlLine&>(line));
    }
    const ViewLine* prevLineOfKind(const ViewLine& line) const override
    {
        return m_layout.prevLineOfKind(static_cast<const GlLine&>(line));
    }
    const ViewSymbol* findNoteBeforeCaret(const CaretMan&) const override { return m_layout.findNoteBeforeCaret(); }
    int lastLineBeforeMusic() const override { return m_layout.lastLineBeforeMusic(); }

private:
    GlLayout& m_layout;
};
