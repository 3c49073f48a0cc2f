/*
 * Shows the laid-out score as text in a read-only edit control, one row per layout line. refresh()
 * replaces the whole text with what brailleText() builds from the current layout. The constructor
 * calls it once, so later score changes appear only after another refresh().
 */
#include "app/ScorePreview.h"

#include "app/AppStrings.h"
#include "model/dictionary/BrailleCell.h"
#include "model/lines/ScLayout.h"
#include "model/lines/ScLayoutLine.h"
#include "model/score/CurrentScore.h"

#include <QScrollBar>

#include <array>

namespace {

// Unicode braille patterns: dot n is bit n - 1 above U+2800.
QChar unicodeBraille(int cellIndex)
{
    if (cellIndex < 0 || cellIndex >= 64)
        return QChar(0x2800);
    // The low three bits of a cell are dots 4 to 6 and the next three are dots 1 to 3, so the
    // halves change places: cell 10 (8 + 2) gives 0x01 | 0x10, U+2811.
    int dots = 0;
    if (cellIndex & 8) dots |= 0x01;
    if (cellIndex & 16) dots |= 0x02;
    if (cellIndex & 32) dots |= 0x04;
    if (cellIndex & 1) dots |= 0x08;
    if (cellIndex & 2) dots |= 0x10;
    if (cellIndex & 4) dots |= 0x20;
    return QChar(0x2800 + dots);
}

constexpr int kMaxCells = 200;

} // namespace

ScorePreview::ScorePreview(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // Comes after setReadOnly(), which sets these flags itself and would drop selection by
    // keyboard.
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setAccessibleName(QString::fromStdString(app_strings::load(app_strings::kScoreWindow)));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    verticalScrollBar()->setAccessibleName(QStringLiteral("Lines"));
    horizontalScrollBar()->setAccessibleName(QStringLiteral("Cells"));
    refresh();
}

void ScorePreview::refresh()
{
    setPlainText(brailleText());
}

QString ScorePreview::brailleText()
{
    const ScLayout* layout = CurrentScore::layout();
    if (!CurrentScore::score() || !layout)
        return {};
    QString text;
    for (int number = 0;; ++number) {
        const ScLayoutLine* line = layout->findLineByNumber(number);
        if (!line)
            break;
        // Zero-filled anew for each line, so the loop below stops at the first cell left
        // unwritten.
        std::array<char, kMaxCells + 1> cells{};
        std::array<std::uint8_t, kMaxCells + 1> attributes{};
        line->getBrailleCells(cells.data(), attributes.data(), 0, kMaxCells - 1);
        for (int i = 0; i < kMaxCells && cells[static_cast<std::size_t>(i)] != 0; ++i) {
            const int cell = brailleCharToCell(cells[static_cast<std::size_t>(i)]);
            // Ends only this line's cells; the newline below is still added.
            if (cell >= 64)
                break; // the line or page end
            text += unicodeBraille(cell);
        }
        text += QLatin1Char('\n');
    }
    return text;
}
