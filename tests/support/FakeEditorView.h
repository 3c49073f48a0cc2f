#pragma once

// The braille view as the editing engine sees it, for tests: the page layout
// services over a FakeScoreView (relayout rebuilds it from the current
// score's line layout and puts the caret back at its saved position), the
// view's refresh, highlight, modified flag and switches, and scripted
// dialogs. Everything the engine asks is counted or recorded. Installed into
// the slots of TranslateServices for the life of the object.

#include "support/FakeScoreView.h"

#include "model/lines/CaretMan.h"
#include "translate/TranslateServices.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class FakeEditorView : public BrailleLayout, public EditorView, public EditorDialogs {
public:
    explicit FakeEditorView(FakeScoreView& view);
    ~FakeEditorView() override = default;
    FakeEditorView(const FakeEditorView&) = delete;
    FakeEditorView& operator=(const FakeEditorView&) = delete;

    // BrailleLayout
    int relayout() override;
    bool isOutputLine(const ViewLine& line) const override;
    std::vector<const ViewLine*> pageLines(int page) const override;
    const ViewSymbol* symbolAtCaret(const CaretMan& caret) const override;
    const ViewSymbol* symbolBeforeCaret(const CaretMan& caret) const override;
    int caretSymbolIndex(const CaretMan& caret) const override;
    const ViewLine* nextLine(const ViewLine& line) const override;
    const ViewLine* nextLineOfKind(const ViewLine& line) const override;
    const ViewLine* prevLineOfKind(const ViewLine& line) const override;
    const ViewSymbol* findNoteBeforeCaret(const CaretMan& caret) const override;
    int lastLineBeforeMusic() const override;
    void createFonts() override { ++fontRebuilds; }
    void stepZoom(int direction) override { zoomSteps.push_back(direction); }
    void setZoomPercent(int percent) override { zoomPercents.push_back(percent); }

    // EditorView
    CaretMan* getCaret() override { return &caret; }
    void refresh() override { ++refreshes; }
    void clearSelection() override
    {
        ++highlightClears;
        highlight.reset();
    }
    void showSelection(const ViewRect& rect) override { highlight = rect; }
    void setModified(bool value) override { modified = value; }
    int getSwitch(DocumentSwitch which) const override;
    void setSwitch(DocumentSwitch which, int value) override { switches[which] = value; }
    int readingOption(int) const override { return 0; }
    void toggleToolBarSize() override { ++toolBarToggles; }
    void showGlobalCheckResult(const std::vector<std::string>& texts) override { checkResults.push_back(texts); }

    // EditorDialogs
    int askYesNoWithCheck(std::string_view message, std::string_view checkText, bool& checked) override;
    bool runJump(int& part, int& measure) override;
    bool runAutoLayout(const std::vector<PartNameEntry>& parts, ConverterOptions& options) override;

    // The first line of the layout with the kind (and, when part >= 0, the part).
    const ViewLine* findLineOfKind(int kind, int part = -1) const;

    FakeScoreView& view;
    CaretMan caret;

    int relayouts = 0;
    int refreshes = 0;
    int highlightClears = 0;
    std::optional<ViewRect> highlight;
    bool modified = false;
    int fontRebuilds = 0;
    std::vector<int> zoomSteps;
    std::vector<int> zoomPercents;
    int toolBarToggles = 0;
    std::vector<std::vector<std::string>> checkResults;
    std::map<DocumentSwitch, int> switches;

    // Scripted dialog answers and what the dialogs were shown.
    int yesNoAnswer = 6;
    bool checkAnswer = false;
    bool jumpAnswer = false;
    int jumpPart = 1;
    int jumpMeasure = 1;
    bool autoLayoutAnswer = true;
    std::vector<std::string> dialogsShown;
    std::vector<PartNameEntry> autoLayoutParts;

private:
    seams::ServiceSlot<BrailleLayout>::Scoped m_layoutGuard;
    seams::ServiceSlot<EditorView>::Scoped m_viewGuard;
    seams::ServiceSlot<EditorDialogs>::Scoped m_dialogsGuard;
};
