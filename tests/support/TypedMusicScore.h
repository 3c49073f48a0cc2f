#pragma once

// A score of real music typed cell by cell in the braille music code, as the
// six-key entry does, into the shipped dictionary: ten 4/4 measures (scales,
// dotted values, chords, a tie across the bar, slurs, two voices and in-part
// voices) repeated in every part, a new braille block every four measures,
// and, as typing leaves a score, a last measure holding only each part's
// closing line change; the editing engine is set up to translate it. The engine works over the
// test fakes of the view; the score is current while the object lives.
// Shared by the benchmarks that time the translation and the layout of a
// large score.

#include "model/score/Score.h"
#include "translate/engine/Trans.h"

#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"

#include <memory>
#include <string>

class TypedMusicScore {
public:
    TypedMusicScore(int measures, int parts);
    TypedMusicScore(const TypedMusicScore&) = delete;
    TypedMusicScore& operator=(const TypedMusicScore&) = delete;

    Score& score() { return builder.score(); }
    // Translates every part-measure flagged as changed.
    void translate() { trans.translateScore(&builder.score()); }
    // Flags every part-measure as changed since its translation.
    void markAllChanged();
    // The part-measures still flagged as changed.
    int untranslatedCount();

    // The symbol codes of braille cells given as dot numbers ("1456"),
    // separated by blanks; "|" is the bar line (a blank typed with Shift).
    static ScoreBuilder::Codes typedCells(const std::string& cells);

    ShippedDictionary dictionary;
    std::shared_ptr<RecordingPrompter> prompter;
    FakeScoreView scoreView;
    FakeEditorView editor{scoreView};
    ScoreBuilder builder;
    Trans trans;
};
