#pragma once

// A test's hold on the process-wide score state: no current score and the
// embosser's page size set for the test while it lives; the current score is
// cleared and the embosser settings are put back when it ends. A fixture
// declares it before the members that make scores.

#include "model/lines/ScBPrinterLayout.h"

class CleanScoreState {
public:
    // A cell count of 0 keeps the current one.
    explicit CleanScoreState(int linesPerPage = 22, int cellsPerLine = 0);
    ~CleanScoreState();
    CleanScoreState(const CleanScoreState&) = delete;
    CleanScoreState& operator=(const CleanScoreState&) = delete;

private:
    BPrinterSettings m_saved;
};
