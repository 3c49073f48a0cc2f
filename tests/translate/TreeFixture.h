#pragma once

// Leaf-level tests of the interpretation tree: a path of dictionary words is
// analysed word by word on a start state (a music line of measure 1 of a
// one-part score, one voice, unless the test changes it), and the outcome of
// the last word is read back: accepted or not, its level, and the message it
// reported to a recording information window.

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/Score.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingConverters.h"
#include "support/ScoreBuilder.h"
#include "translate/tree/TrBits.h"
#include "translate/tree/TrLeaf.h"
#include "translate/tree/TreeMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

constexpr SymbolCode C(int kind, int row, int column)
{
    return makeSymbolCode(kind, row, column);
}

// Records every report line the tree sends, at the message level it is set to.
struct RecordingTreeServices {
    RecordingTreeServices() { settings.messageLevel = 9; }
    RecordingEditorSettings settings;
    RecordingTranslationInfo window;
    std::vector<RecordingTranslationInfo::Item>& items = window.items;
    int& level = settings.messageLevel;
};

struct Outcome {
    bool accepted = false;
    int level = 0;
    std::string report; // the last report line of the last word
};

class TreeTest : public testing::Test {
protected:
    TreeTest()
    {
        start.modeFlags = mode_bits::kMusicLine;
        start.partMode.findAttrMode(1, 0, true);
        start.voiceKey = TrState::makeVoiceKey(1, 0);
        useScore({0});
    }

    void useScore(const std::vector<int>& partKinds)
    {
        builder = std::make_unique<ScoreBuilder>(partKinds);
        builder->measure({}).measure({});
    }

    // The dictionary's entry; a made-up one of one cell for the few kinds
    // the shipped dictionary leaves empty (they are always refused).
    const DiWord* entry(SymbolCode code)
    {
        const DiWord* word = SymbolDictionary::instance().entryForCode(code);
        if (word != nullptr && word->code == code)
            return word;
        EXPECT_TRUE(symbolCodeKind(code) == eDPrevSlur || symbolCodeKind(code) == eDOpenString)
            << "no dictionary entry for " << std::hex << code;
        auto made = std::make_unique<DiWord>();
        made->code = code;
        made->braille = "A";
        madeWords.push_back(std::move(made));
        return madeWords.back().get();
    }

    // Analyses the words in order, each after the one before; the last leaf.
    TrLeaf* analysePath(const std::vector<SymbolCode>& codes)
    {
        TrLeaf* before = nullptr;
        int cell = 0;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const SymbolCode code = codes[i];
            const DiWord* word = entry(code);
            leaves.push_back(std::make_unique<TrLeaf>(word, cell, partIndex, measureIndex, nullptr));
            leaves.back()->analyse(before, start);
            if (i + 1 < codes.size()) {
                EXPECT_EQ(leaves.back()->getResult(), TrLeaf::Accepted)
                    << "word " << std::hex << code << " before the last: " << leaves.back()->getText();
            }
            cell += word != nullptr ? static_cast<int>(word->braille.size()) : 1;
            before = leaves.back().get();
        }
        return before;
    }

    // Analyses the path and tells what became of its last word.
    Outcome outcomeOf(const std::vector<SymbolCode>& codes)
    {
        services.items.clear();
        TrLeaf* last = analysePath(codes);
        Outcome outcome;
        outcome.accepted = last->getResult() == TrLeaf::Accepted;
        outcome.level = last->getLevel();
        for (const auto& item : services.items)
            if (item.leaf == last)
                outcome.report = item.text;
        return outcome;
    }

    // Analyses all words but the last, then runs only the handler of the
    // last one on the state after them; the message number it gave.
    int handlerMessage(const std::vector<SymbolCode>& codes, bool& accepted, int& level)
    {
        std::vector<SymbolCode> before(codes.begin(), codes.end() - 1);
        TrLeaf* previous = before.empty() ? nullptr : analysePath(before);
        leaves.push_back(std::make_unique<TrLeaf>(entry(codes.back()), 0, partIndex, measureIndex, previous));
        TrLeaf& leaf = *leaves.back();
        leaf.setState(previous != nullptr ? previous->state : start);
        int message = 0;
        accepted = leaf.applyKindHandler(message) != 0;
        level = leaf.getLevel();
        return message;
    }

    static std::string rejection(int messageId) { return " ×:" + treeMessageText(messageId); }

    static bool endsWith(const std::string& text, const std::string& tail)
    {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }

    // The embosser page is the reset default: 22 lines of 32 cells.
    ShippedDictionary dictionary;
    RecordingTreeServices services;
    std::unique_ptr<ScoreBuilder> builder;
    TrState start;
    int partIndex = 0;
    int measureIndex = 1;
    std::vector<std::unique_ptr<DiWord>> madeWords;
    std::vector<std::unique_ptr<TrLeaf>> leaves;
};
