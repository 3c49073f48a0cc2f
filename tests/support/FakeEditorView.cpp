/*
 * Answers the editing engine's layout, view and dialog calls for tests. Line queries go through
 * the FakeScoreView, mostly by line number, and relayout rebuilds that view from the current
 * score. Dialogs return the answers a test has set and note that they were shown. The view is held
 * by reference and must outlive this object.
 */
#include "support/FakeEditorView.h"

#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

// The guards are the last members, so the slots are filled once the other fields exist and let go
// before those are destroyed.
FakeEditorView::FakeEditorView(FakeScoreView& scoreView)
    : view(scoreView)
    , m_layoutGuard(TranslateServices::layout, this)
    , m_viewGuard(TranslateServices::view, this)
    , m_dialogsGuard(TranslateServices::dialogs, this)
{
}

int FakeEditorView::relayout()
{
    ++relayouts;
    // Rebuilding destroys the view's old lines, so ViewLine and ViewSymbol pointers taken earlier
    // must not be used afterwards.
    if (const Score* score = CurrentScore::score())
        view.relayout(*score);
    if (caret.hasSavedPosition())
        caret.restorePosition();
    return 1;
}

// The last symbol decides for the whole line, by the lowest bit of its mask. Empty lines count as
// output.
bool FakeEditorView::isOutputLine(const ViewLine& line) const
{
    const int count = line.getSymbolCount();
    if (count == 0)
        return true;
    const Symbol* last = line.getSymbol(count - 1)->getScoreSymbol();
    return !last || (last->m_output_mask & 1) != 0;
}

std::vector<const ViewLine*> FakeEditorView::pageLines(int page) const
{
    std::vector<const ViewLine*> lines;
    for (int i = 0; i < view.getPageLineCount(page); ++i)
        lines.push_back(view.getPageLine(page, i));
    return lines;
}

const ViewSymbol* FakeEditorView::symbolAtCaret(const CaretMan& at) const
{
    const ViewLine* line = view.findLine(at.getLine());
    return line ? line->symbolAtColumn(at.getColumn()) : nullptr;
}

// At column 5 this is the symbol covering column 4; at column 0 the line above is not searched.
const ViewSymbol* FakeEditorView::symbolBeforeCaret(const CaretMan& at) const
{
    const ViewLine* line = view.findLine(at.getLine());
    return line && at.getColumn() > 0 ? line->symbolAtColumn(at.getColumn() - 1) : nullptr;
}

// 0 can mean the first symbol, but also no line or a caret past the last symbol.
int FakeEditorView::caretSymbolIndex(const CaretMan& at) const
{
    const ViewLine* line = view.findLine(at.getLine());
    return line ? line->symbolIndexAtColumn(at.getColumn()) : 0;
}

const ViewLine* FakeEditorView::nextLine(const ViewLine& line) const
{
    return view.findLine(line.getLineNumber() + 1);
}

const ViewLine* FakeEditorView::nextLineOfKind(const ViewLine& line) const
{
    for (int n = line.getLineNumber() + 1; n < view.getLineCount(); ++n) {
        const ViewLine* later = view.findLine(n);
        if (!later || later->getKind() != line.getKind())
            continue;
        // Music lines must also match in part; for other kinds the kind is enough.
        if (line.getKind() != ViewLine::MusicKind || later->getPartNumber() == line.getPartNumber())
            return later;
    }
    return nullptr;
}

const ViewLine* FakeEditorView::prevLineOfKind(const ViewLine& line) const
{
    return view.prevLineOfKind(line);
}

// Searches backwards for a note, rest or beat group starting left of the caret. With symbols at 0,
// 2 and 4 and the caret at 4, the one at 2 is tried first.
const ViewSymbol* FakeEditorView::findNoteBeforeCaret(const CaretMan& at) const
{
    const ViewLine* line = view.findLine(at.getLine());
    int column = at.getColumn();
    while (line) {
        for (int i = line->getSymbolCount() - 1; i >= 0; --i) {
            const ViewSymbol* placed = line->getSymbol(i);
            if (placed->getStartColumn() >= column)
                continue;
            const int kind = placed->getKind();
            if (kind == eDNote || kind == eDRest || kind == eDBeatGroup)
                return placed;
        }
        line = view.prevLineOfKind(*line);
        // Earlier lines lie wholly before the caret, so the limit is set beyond their columns.
        column = 1 << 30;
    }
    return nullptr;
}

// Gives -1 when nothing but page top lines precedes the music; without music, the last line that
// is not a page top.
int FakeEditorView::lastLineBeforeMusic() const
{
    int last = -1;
    for (int n = 0; n < view.getLineCount(); ++n) {
        const ViewLine* line = view.findLine(n);
        if (!line)
            continue;
        if (line->getKind() == ViewLine::MusicKind)
            return last;
        if (line->getKind() != ViewLine::PageTopKind)
            last = n;
    }
    return last;
}

// A switch that was never set reads as 1.
int FakeEditorView::getSwitch(DocumentSwitch which) const
{
    const auto found = switches.find(which);
    return found == switches.end() ? 1 : found->second;
}

int FakeEditorView::askYesNoWithCheck(std::string_view message, std::string_view, bool& checked)
{
    dialogsShown.emplace_back(message);
    checked = checkAnswer;
    return yesNoAnswer;
}

// Part and measure are written even when the answer is false.
bool FakeEditorView::runJump(int& part, int& measure)
{
    dialogsShown.emplace_back("jump");
    part = jumpPart;
    measure = jumpMeasure;
    return jumpAnswer;
}

bool FakeEditorView::runAutoLayout(const std::vector<PartNameEntry>& parts, ConverterOptions&)
{
    dialogsShown.emplace_back("auto layout");
    autoLayoutParts = parts;
    return autoLayoutAnswer;
}

const ViewLine* FakeEditorView::findLineOfKind(int kind, int part) const
{
    for (int n = 0; n < view.getLineCount(); ++n) {
        const ViewLine* line = view.findLine(n);
        if (line && line->getKind() == kind && (part < 0 || line->getPartNumber() == part))
            return line;
    }
    return nullptr;
}
