#pragma once

// An editing engine over an in-memory score for tests: the fixture
// dictionary, a fake braille view with its caret, a recording talker,
// prompter, sound and clipboard, and a clean settings folder. `start` builds
// the score, lays it out and attaches the engine as the view does when a
// document opens.

#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "translate/engine/Trans.h"

#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingClipboard.h"
#include "support/RecordingPrompter.h"
#include "support/RecordingSound.h"
#include "support/RecordingSpeech.h"
#include "support/RecordingTalker.h"
#include "support/ScoreBuilder.h"
#include "support/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace trans_test {

inline constexpr SymbolCode kTwoCellOctave = makeSymbolCode(21, 0, 0);
inline constexpr SymbolCode kLyricBarLine = makeSymbolCode(39, 0, 1);
inline constexpr SymbolCode c8 = codes::note(0, 3);
inline constexpr SymbolCode d8 = codes::note(1, 3);
inline constexpr SymbolCode e8 = codes::note(2, 3);
inline constexpr SymbolCode f8 = codes::note(3, 3);
inline constexpr SymbolCode g8 = codes::note(4, 3);
inline constexpr SymbolCode bar = codes::BarLine;
inline constexpr SymbolCode lc = codes::LineChange;
inline constexpr SymbolCode rest = codes::QuarterRest;

// A blank cell typed with Shift: the bar line.
inline constexpr DotsRecord kBlankDots{0, 0, 0, 0, 0, 0};
// Dots 1-4-5: the eighth note c.
inline constexpr DotsRecord kC8Dots{1, 0, 0, 1, 1, 0};

using Codes = ScoreBuilder::Codes;

} // namespace trans_test

class TransFixture : public testing::Test {
protected:
    using Codes = ScoreBuilder::Codes;

    // Part kinds as the parts dialog gives them; then fill `builder()` and call start().
    void begin(const std::vector<int>& partKinds = {0})
    {
        m_builder = std::make_unique<ScoreBuilder>(partKinds, &scoreView);
    }
    ScoreBuilder& builder() { return *m_builder; }

    void start()
    {
        m_builder->layout();
        trans = std::make_unique<Trans>();
        trans->setScore(&score());
        trans->setEngine(trans.get());
        trans->registerClipboardFormats();
        trans->getUndo().setContext(&score(), &caret());
        trans->getUndo().clear();
        trans->resetAll();
        trans->markSavePoint();
        editor.relayout();
        editor.modified = false;
    }

    Score& score() { return m_builder->score(); }
    CaretMan& caret() { return editor.caret; }

    // Puts the caret on the first music line of the part at the column.
    void caretAt(int part, int column)
    {
        const ViewLine* line = editor.findLineOfKind(ViewLine::MusicKind, part);
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(caret().moveTo(line->getLineNumber(), column));
    }

    // The codes of one part over all measures, one list per measure.
    std::vector<Codes> partCodes(int part) const
    {
        std::vector<Codes> result;
        const Score& s = m_builder->score();
        for (int m = 0; m < s.getMeasureCount(); ++m) {
            Codes codes;
            if (const ScPart* p = s.getPart(m, part))
                for (const auto& symbol : p->getSymbols())
                    codes.push_back(symbol->code());
            result.push_back(codes);
        }
        return result;
    }

    bool historyEmpty() const
    {
        const Undo& undo = trans->getUndo();
        return undo.getCurrent() == -1 && !undo.hasPendingStep();
    }

    FixtureDictionary dictionary;
    // The embosser page is the reset default: 22 lines of 32 cells.
    TempSettingsFolder settings;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    std::shared_ptr<RecordingSound> sound = RecordingSound::install();
    std::shared_ptr<RecordingSpeech> speech = RecordingSpeech::install();
    std::unique_ptr<RecordingClipboard::Holder> clipboard = RecordingClipboard::install();
    RecordingTalker talker;
    FakeScoreView scoreView;
    FakeEditorView editor{scoreView};
    std::unique_ptr<Trans> trans;

private:
    std::unique_ptr<ScoreBuilder> m_builder;
};

inline ScoreBuilder::Codes operator+(ScoreBuilder::Codes a, const ScoreBuilder::Codes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
