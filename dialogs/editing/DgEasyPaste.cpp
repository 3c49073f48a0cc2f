/*
 * Pastes the clipboard's block a number of times at the start of a chosen measure. Showing the
 * window asks the engine what kind of block the clipboard holds, and that decides which part is
 * preselected and whether it can be changed. The caret button and the paste both follow that
 * choice. The paste reads the fields as text, checks part, measure and count in that order, and
 * only then stores the numbers, hides the window and calls the engine.
 */
#include "dialogs/editing/DgEasyPaste.h"

#include "dialogs/kit/DialogForm.h"
#include "dialogs/tables/SettingsTexts.h"
#include "model/lines/CaretMan.h"
#include "model/score/Score.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/engine/Trans.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

using namespace dialog_kit;

namespace {

// The clipboard kinds of the engine.
constexpr int kAllPartsBlock = 0;
// Also used as the kind when there is no engine to ask.
constexpr int kNothingOfOurs = 3;

void tell(int id)
{
    platform::MsgBox::show(settings_texts::load(id));
}

} // namespace

// The copy window is only read, through a plain pointer, so it must outlive this window or be
// replaced with setCopyWindow.
DgEasyPaste::DgEasyPaste(EasyCopyHost& host, const DgEasyCopy* copyWindow, QWidget* parent)
    : DgDialog(parent), m_host(host), m_copyWindow(copyWindow)
{
    DialogForm form(this, text("かんたん貼り付け", "Easy Paste"));
    for (char letter : {'S', 'P', 'M'})
        form.mnemonics().reserve(QLatin1Char(letter));
    form.beginGroup(text("貼り付け位置(指定小節の先頭に貼り付けます）", "Position to Paste(Paste at the Top of measure)"));
    m_part = form.combo(1717, text("パート名", "Partname"));
    m_measure = form.spin(1033, text("小節番号", "Measure Number"), 1, easy_copy::kLastMeasureNumber);
    QPushButton* toCaret = form.button(1715, text("カレット位置をセット(&S)", "&Set Caret Position now to Paste"));
    form.endGroup();
    m_count = form.spin(1186, text("貼り付け回数", "Times to Paste"), 1, kMaxPasteCount);
    QPushButton* toMain = form.button(1718, text("メインウインドウへ(&M)", "Go to &Main Window"));
    auto [paste, close] = form.closeButtons(text("貼り付け実行(&P)", "Execute &Paste"), text("閉じる", "Close"));
    (void)close;
    // These buttons carry their own letters (S, P, M), kept free above.
    toCaret->setText(text("カレット位置をセット(&S)", "&Set Caret Position now to Paste"));
    toMain->setText(text("メインウインドウへ(&M)", "Go to &Main Window"));
    paste->setText(text("貼り付け実行(&P)", "Execute &Paste"));
    m_count->setValue(pasteCount);
    connect(toCaret, &QPushButton::clicked, this, &DgEasyPaste::setToCaret);
    connect(toMain, &QPushButton::clicked, this, [this] { m_host.activateMainWindow(); });
    connect(paste, &QPushButton::clicked, this, &DgEasyPaste::executePaste);
}

void DgEasyPaste::reject()
{
    DgDialog::reject();
    m_host.activateMainWindow();
}

void DgEasyPaste::showEvent(QShowEvent* event)
{
    refresh();
    DgDialog::showEvent(event);
}

void DgEasyPaste::refresh()
{
    Trans* engine = m_host.engine();
    const Score* score = engine ? engine->getScore() : nullptr;
    firstMeasureNumber = easy_copy::firstMeasureNumber(score);
    m_measure->setRange(firstMeasureNumber, easy_copy::kLastMeasureNumber);
    // The measure goes back to the first one at each show, while the paste count keeps its last
    // value.
    m_measure->setValue(firstMeasureNumber);
    const int kind = engine ? engine->getClipboardKind() : kNothingOfOurs;
    // After a copy that began at part 2, the list opens on row 2. If the score now has only two
    // parts, fillParts falls back to row 0.
    const int preferred = kind == kAllPartsBlock || kind == kNothingOfOurs || !m_copyWindow ? 0
                                                                                           : m_copyWindow->lastStartPart;
    easy_copy::fillParts(m_part, score, preferred);
    // The disabled list keeps its current row 0, so executePaste still finds a valid part for an
    // all-parts block.
    m_part->setEnabled(kind != kAllPartsBlock);
}

void DgEasyPaste::setToCaret()
{
    const CaretMan* caret = m_host.caret();
    // A missing caret or one outside a measure becomes -1 and fails the range test, so caret can
    // be used without a null check below it.
    const int number = caret && caret->getMeasure() >= 0 ? caret->getMeasure() + firstMeasureNumber : -1;
    if (number < firstMeasureNumber || number > easy_copy::kLastMeasureNumber) {
        tell(settings_texts::kCaretNotInMeasure);
        return;
    }
    m_measure->setValue(number);
    // The enabled state stands for "the part may be chosen", which keeps the caret from moving an
    // all-parts block off row 0.
    if (m_part->isEnabled() && caret->getPart() >= 0 && caret->getPart() < m_part->count())
        m_part->setCurrentIndex(caret->getPart());
}

void DgEasyPaste::executePaste()
{
    Trans* engine = m_host.engine();
    const Score* score = engine ? engine->getScore() : nullptr;
    if (!score)
        return;
    const int part = m_part->currentIndex();
    // No row is current when the score has no parts.
    if (part < 0) {
        tell(settings_texts::kPartNumberWrong);
        return;
    }
    const QString typed = m_measure->cleanText().left(4);
    if (typed.isEmpty()) {
        tell(settings_texts::kInputMeasure);
        return;
    }
    // The engine wants an index: 5 typed without a pickup is measure 4, with a pickup it is 5.
    const int measure = typed.toInt() - firstMeasureNumber;
    // Only an existing measure has a start to paste at.
    if (measure < 0 || measure >= score->getMeasureCount()) {
        tell(settings_texts::kMeasureRangeWrong);
        return;
    }
    const QString count = m_count->cleanText().left(3);
    // The length alone decides: anything of three or more characters was cut to three and is
    // refused, so at most two digits reach the conversion.
    if (count.size() == 3) {
        tell(settings_texts::kPasteCountTooLarge);
        return;
    }
    // toInt() gives 0 for text that is no number, so the test for less than 1 covers that too.
    if (count.isEmpty() || count.toInt() < 1) {
        tell(settings_texts::kInputPasteCount);
        return;
    }
    measureNumber = typed.toInt();
    pasteCount = count.toInt();
    hide();
    // The engine gets the zero-based measure, while measureNumber keeps the number as it was
    // typed.
    engine->easyPaste(pasteCount, measure, part);
    m_host.activateMainWindow();
}
