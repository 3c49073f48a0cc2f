#pragma once

// Translation of typed braille music: scores are typed cell by cell as the
// six-key entry does (each cell becomes the symbol of its first dictionary
// entry; a blank typed with Shift is the bar line) into the shipped
// dictionary, then translated with the Translate command. A recording
// prompter answers the boxes and a recording information window collects
// the report lines.

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "translate/engine/Trans.h"
#include "support/RecordingConverters.h"

#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/RecordingTalker.h"
#include "support/ScoreBuilder.h"
#include "support/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The settings ask for every report line; the window records them.
struct RecordingInfoItems {
    RecordingInfoItems() { settings.messageLevel = 9; }
    RecordingEditorSettings settings;
    RecordingTranslationInfo window;
};

// One note or rest as the translation leaves it.
struct NoteResult {
    int kind = 0;  // eDNote or eDRest
    int pitch = 7;
    int octave = -15;
    double start = 0;
    double duration = 0;
    int voice2 = 0;
    friend bool operator==(const NoteResult&, const NoteResult&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const NoteResult& n)
{
    return out << (n.kind == eDRest ? "rest" : "note") << "(p" << n.pitch << " o" << n.octave << " @" << n.start
               << " +" << n.duration << " v" << n.voice2 << ")";
}

inline NoteResult N(int pitch, int octave, double start, double duration, int voice2 = 0)
{
    return {eDNote, pitch, octave, start, duration, voice2};
}

inline NoteResult R(double start, double duration, int voice2 = 0)
{
    return {eDRest, 7, -15, start, duration, voice2};
}

// The cells of one braille cell string: dot numbers per cell ("1456"),
// separated by blanks; "0" a blank cell, "|" the bar line (a blank typed
// with Shift).
inline std::vector<SymbolCode> typedCells(const std::string& cells)
{
    std::vector<SymbolCode> codes;
    std::istringstream in(cells);
    std::string token;
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    while (in >> token) {
        DotsRecord dots{0, 0, 0, 0, 0, 0};
        int mode = 0;
        if (token == "|") {
            mode = 1;
        } else if (token != "0") {
            for (char c : token)
                if (c >= '1' && c <= '6')
                    dots[static_cast<std::size_t>(c - '1')] = 1;
        }
        const DiWord* entry = dictionary.noteEntryForDots(dots, true, mode, false, 0);
        EXPECT_NE(entry, nullptr) << "no entry for cell " << token;
        if (entry != nullptr)
            codes.push_back(entry->code);
    }
    return codes;
}

class TranslationTest : public testing::Test {
protected:
    // A score of parts of the kinds, a header line with the signatures given
    // (codes), then measures added with typeMeasure.
    void begin(const std::vector<int>& partKinds = {kStaffPart}, const std::vector<SymbolCode>& header = {})
    {
        m_builder = std::make_unique<ScoreBuilder>(partKinds, &scoreView);
        if (!header.empty()) {
            std::vector<SymbolCode> line = header;
            line.push_back(codes::LineChange);
            m_builder->header(line);
        }
    }
    // Appends a measure; cells[p] is the braille typed into part p.
    void typeMeasure(const std::vector<std::string>& cells)
    {
        std::vector<ScoreBuilder::Codes> parts;
        for (const std::string& part : cells)
            parts.push_back(typedCells(part));
        m_builder->measure(parts);
    }
    // Appends a measure of the codes given part by part.
    void typeMeasureCodes(const std::vector<ScoreBuilder::Codes>& parts) { m_builder->measure(parts); }
    void start()
    {
        m_builder->layout();
        trans = std::make_unique<Trans>();
        trans->setScore(&score());
        trans->setEngine(trans.get());
        trans->getUndo().setContext(&score(), &editor.caret);
        trans->getUndo().clear();
        trans->resetAll();
    }
    void translate() { trans->translateScore(&score()); }

    Score& score() { return m_builder->score(); }
    ScPart& partMeasure(int measure, int part = 0) { return *score().getPart(measure, part); }

    // The notes and rests of a part-measure in braille order.
    std::vector<NoteResult> notes(int measure, int part = 0)
    {
        std::vector<NoteResult> result;
        for (const auto& s : partMeasure(measure, part).getSymbols()) {
            if (s->kind() != eDNote && s->kind() != eDRest)
                continue;
            NoteResult n;
            n.kind = s->kind();
            if (n.kind == eDNote) {
                n.pitch = s->getPitch();
                n.octave = s->getOctave();
            }
            n.start = s->getStartStep();
            n.duration = s->getDuration();
            n.voice2 = s->getVoiceKey2();
            result.push_back(n);
        }
        return result;
    }
    std::vector<SymbolCode> codesOf(int measure, int part = 0)
    {
        std::vector<SymbolCode> result;
        for (const auto& s : partMeasure(measure, part).getSymbols())
            result.push_back(s->code());
        return result;
    }

    ShippedDictionary dictionary;
    TempSettingsFolder settings;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    RecordingTalker talker;
    RecordingInfoItems info;
    FakeScoreView scoreView;
    FakeEditorView editor{scoreView};
    std::unique_ptr<Trans> trans;

private:
    std::unique_ptr<ScoreBuilder> m_builder;
};

// Signatures of the header line.
inline constexpr SymbolCode kTime44 = makeSymbolCode(eDTime, 0, 8);
inline constexpr SymbolCode kTime34 = makeSymbolCode(eDTime, 0, 7);
inline constexpr SymbolCode kTime24 = makeSymbolCode(eDTime, 0, 6);
