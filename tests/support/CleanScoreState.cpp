/*
 * Copies the printer settings before the constructor body changes them, so that the destructor can
 * write back both lines and cells.
 */
#include "support/CleanScoreState.h"

#include "model/score/CurrentScore.h"

CleanScoreState::CleanScoreState(int linesPerPage, int cellsPerLine) : m_saved(currentBPrinterSettings())
{
    CurrentScore::reset();
    currentBPrinterSettings().lines = linesPerPage;
    if (cellsPerLine > 0)
        currentBPrinterSettings().cells = cellsPerLine;
}

CleanScoreState::~CleanScoreState()
{
    currentBPrinterSettings() = m_saved;
    CurrentScore::reset();
}
