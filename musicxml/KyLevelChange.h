#pragma once

// The level change before an automatic layout: the score simplified in place
// to the level the layout's options ask for. The sign groups the options
// leave out go, with every sign that is not translated or not output, every
// line and page change but the score's last, and the marker signs; blanks and
// separators are repaired around what went. The page-top signature runs of
// part 0 are set aside meanwhile and come back in the first selected part.
// The tidying passes that end it also end the reading of a document.

#include <memory>
#include <vector>

class KyOption;
class Score;
class Symbol;

class KyLevelChange {
public:
    KyLevelChange(Score& score, const KyOption& options);
    ~KyLevelChange();
    KyLevelChange(const KyLevelChange&) = delete;
    KyLevelChange& operator=(const KyLevelChange&) = delete;

    // Changes the score's level (once).
    void run();

    // The passes that tidy a score whose signs were removed or freshly read:
    // octave marks the octave rules make redundant, separators no sign needs,
    // and clefs inside in-accord measures.
    static void tidy(Score& score);

private:
    // A run of page-top signs set aside, held until it goes back into the score.
    struct SetAside {
        int measureIndex = 0;
        std::vector<std::unique_ptr<Symbol>> symbols;
    };

    void setAsideSignatureRuns();
    void restoreSignatureRuns();
    static void removeRedundantOctaveMarks(Score& score);
    static void removeRedundantSeparators(Score& score);
    static void removeInAccordClefs(Score& score);

    Score& m_score;
    const KyOption& m_options;
    std::vector<SetAside> m_set_aside;
};
