#pragma once

// Shared pieces of the layout tests: a score view with the display switches
// and the scroll origin of a fresh view, a braille device that records what
// it is sent, and a fixture with the fixture dictionary, a clean score state
// and a layout root over the view.

#include "layout/LayoutRoomServices.h"
#include "layout/LayoutState.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/BrailleDevice.h"
#include "layout/page/GlLayout.h"

#include "model/dictionary/DiWord.h"

#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class FakeGlView : public GlView {
public:
    bool docToLogical(gdi::Point& point, bool withOrigin) const override
    {
        if (withOrigin) {
            point.x += metrics().leftMargin + leftAreaWidth();
            point.y += metrics().topMargin;
        }
        return point.x >= -100000000 && point.x <= 100000000 && point.y >= -99999999 && point.y <= 100000000;
    }
    gdi::Rect clientDocRect() const override { return client; }
    bool showRules() const override { return rules; }
    bool showStaff() const override { return staff; }
    bool showAbbreviations() const override { return abbreviations; }
    bool isStaffPrintMode() const override { return staffPrint; }
    int caretLine() const override { return line; }
    int caretColumn() const override { return column; }

    gdi::Rect client{0, 0, 2000, 3000};
    bool rules = true;
    bool staff = true;
    bool abbreviations = true;
    bool staffPrint = false;
    int line = 0;
    int column = 0;
};

// The score's document and braille view as the score model sees them, with
// the layout root under test as the view's page layout.
class LayoutDocument : public FakeScoreView {
public:
    const ViewLayout* getPageLayout() const override { return layout; }
    const GlLayout* layout = nullptr;
};

class RecordingBrailleDevice : public BrailleDevice {
public:
    explicit RecordingBrailleDevice(int kind = kNabccFile, bool textMode = false) : m_kind(kind), m_textMode(textMode) {}
    int outputKind() const override { return m_kind; }
    bool isTextMode() const override { return m_textMode; }
    void putByteOrderMark() override { ++byteOrderMarks; }
    void putWord(const DiWord& entry, int& column) override
    {
        words.push_back(entry.braille);
        column += static_cast<int>(entry.braille.size());
    }
    void putWordText(const DiWord& entry) override { words.push_back(entry.name); }

    std::vector<std::string> words;
    int byteOrderMarks = 0;

private:
    int m_kind;
    bool m_textMode;
};

class LayoutTest : public testing::Test {
protected:
    // The test listener resets the layout's state between tests.
    ~LayoutTest() override
    {
        root.reset();
        document.layout = nullptr;
        builder.reset();
    }

    // A new score of the part kinds (made current).
    ScoreBuilder& makeScore(const std::vector<int>& partKinds = {0})
    {
        root.reset();
        builder = std::make_unique<ScoreBuilder>(partKinds, &document);
        return *builder;
    }
    // Lays the score's lines out and builds the layout root over it.
    GlLayout& relayout()
    {
        builder->layout();
        root = std::make_unique<GlLayout>(&view);
        document.layout = root.get();
        built = root->relayout();
        return *root;
    }
    // Every line in document order.
    std::vector<GlLine*> lines() const
    {
        std::vector<GlLine*> all;
        for (const auto& page : root->pages())
            for (int j = 0; j < page->getLineCount(); ++j)
                all.push_back(page->getLine(j));
        return all;
    }
    void placeCaret(int line, int column)
    {
        view.line = line;
        view.column = column;
    }

    FixtureDictionary dictionary;
    // The embosser page is the reset default: 22 lines of 32 cells.
    FakeGlView view;
    LayoutDocument document;
    std::unique_ptr<ScoreBuilder> builder;
    std::unique_ptr<GlLayout> root;
    int built = -1;
};
