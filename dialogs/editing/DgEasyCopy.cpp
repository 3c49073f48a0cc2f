/*
 * Turns a block chosen by part names and measure numbers into clipboard data. Each time the window
 * is shown, the part lists and the number of the first measure are taken anew from the current
 * score, so what the fields show and what the copy subtracts agree. The caret buttons fill the
 * same fields that can be typed in. The copy reads those fields again, checks parts before
 * measures, and hands zero-based indexes to the engine. The parts of the last copy stay in public
 * members, where the paste window reads its preselection.
 */
#include "dialogs/editing/DgEasyCopy.h"

#include "dialogs/kit/DialogForm.h"
#include "dialogs/tables/SettingsTexts.h"
#include "model/lines/CaretMan.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/engine/Trans.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <optional>

using namespace dialog_kit;

namespace easy_copy {

int firstMeasureNumber(const Score* score)
{
    // This is the number shown for measure index 0, so index 4 reads as 4 after a pickup and as 5
    // without one. A null score counts from 1.
    return score && score->getPickupFlag() == 1 ? 0 : 1;
}

void fillParts(QComboBox* list, const Score* score, int selected)
{
    // Clearing also loses the current row, so a caller that wants to keep a selection must read it
    // first and pass it in.
    list->clear();
    if (!score)
        return;
    for (int part = 0; part < score->getPartCount(); ++part) {
        // A part without a type still gets an entry with an empty name, because the row number is
        // used as the part index.
        const ScPartType* type = score->getPartType(part);
        list->addItem(fromUtf8(type ? type->m_label : std::string()));
    }
    // With three parts, a selection of 5 or -1 falls back to row 0; an empty list gets -1, which
    // means no selection.
    list->setCurrentIndex(selected >= 0 && selected < list->count() ? selected : (list->count() > 0 ? 0 : -1));
}

} // namespace easy_copy

namespace {

void tell(int id)
{
    platform::MsgBox::show(settings_texts::load(id));
}

// The measure number typed in a field; empty when nothing is typed.
std::optional<int> typedNumber(const QSpinBox* field)
{
    // The text is read instead of value(), since a spin box value can't tell an emptied field from
    // a number.
    const QString typed = field->cleanText().left(4);
    if (typed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int number = typed.toInt(&ok);
    // Text that is no number gives -1, so callers can tell a wrong entry (negative) from a missing
    // one (empty optional).
    return ok ? std::optional<int>(number) : std::optional<int>(-1);
}

} // namespace

DgEasyCopy::DgEasyCopy(EasyCopyHost& host, QWidget* parent) : DgDialog(parent), m_host(host)
{
    DialogForm form(this, text("かんたんコピー", "Easy Copy"));
    form.mnemonics().reserve(QLatin1Char('S'));
    form.mnemonics().reserve(QLatin1Char('E'));
    form.mnemonics().reserve(QLatin1Char('C'));
    form.mnemonics().reserve(QLatin1Char('M'));
    m_allParts = form.check(1283, text("全パートをコピー", "Copy All Parts"));
    form.beginGroup(text("コピー範囲の先頭", "Start position to Copy"));
    m_startPart = form.combo(1717, text("先頭パート名", "Start Partname"));
    m_start = form.spin(1033, text("先頭小節番号", "Start Measure Number"), 1, easy_copy::kLastMeasureNumber);
    QPushButton* startToCaret = form.button(1715, text("先頭は現在のカレット位置(&S)", "Set Caret position now to &Start"));
    form.endGroup();
    form.beginGroup(text("コピー範囲の末尾", "End position to Copy"));
    m_endPart = form.combo(1315, text("末尾パート名", "End Partname"));
    m_end = form.spin(1057, text("末尾小節番号", "End Measure Number"), 1, easy_copy::kLastMeasureNumber);
    QPushButton* endToCaret = form.button(1716, text("末尾は現在のカレット位置(&E)", "Set Caret Position now to &End"));
    form.endGroup();
    QPushButton* toMain = form.button(1718, text("メインウインドウへ(&M)", "Go to &Main Window"));
    auto [copy, close] = form.closeButtons(text("コピー実行(&C)", "Execute &Copy"), text("閉じる", "Close"));
    // These buttons carry their own letters (S, E, M, C), kept free above.
    copy->setText(text("コピー実行(&C)", "Execute &Copy"));
    startToCaret->setText(text("先頭は現在のカレット位置(&S)", "Set Caret position now to &Start"));
    endToCaret->setText(text("末尾は現在のカレット位置(&E)", "Set Caret Position now to &End"));
    toMain->setText(text("メインウインドウへ(&M)", "Go to &Main Window"));
    (void)close;
    m_end->installEventFilter(this);
    // The clicked signal comes from the user's click and not from setChecked(), so checking the
    // box in code does not run onAllParts.
    connect(m_allParts, &QCheckBox::clicked, this, &DgEasyCopy::onAllParts);
    connect(startToCaret, &QPushButton::clicked, this, &DgEasyCopy::setStartToCaret);
    connect(endToCaret, &QPushButton::clicked, this, &DgEasyCopy::setEndToCaret);
    connect(toMain, &QPushButton::clicked, this, [this] { m_host.activateMainWindow(); });
    connect(copy, &QPushButton::clicked, this, &DgEasyCopy::executeCopy);
}

void DgEasyCopy::reject()
{
    DgDialog::reject();
    m_host.activateMainWindow();
}

void DgEasyCopy::showEvent(QShowEvent* event)
{
    refresh();
    DgDialog::showEvent(event);
}

void DgEasyCopy::refresh()
{
    const Trans* engine = m_host.engine();
    const Score* score = engine ? engine->getScore() : nullptr;
    firstMeasureNumber = easy_copy::firstMeasureNumber(score);
    // setRange also pulls the present value into the range: a 0 left from a score with a pickup
    // becomes 1 in a score without one.
    for (QSpinBox* field : {m_start, m_end})
        field->setRange(firstMeasureNumber, easy_copy::kLastMeasureNumber);
    // Both rows are saved before fillParts clears the lists.
    const int startPart = m_startPart->currentIndex();
    const int endPart = m_endPart->currentIndex();
    easy_copy::fillParts(m_startPart, score, startPart);
    easy_copy::fillParts(m_endPart, score, endPart);
    // The score may have gained or lost parts since the last show, so the end moves to the present
    // last part. An empty list gives -1.
    if (m_allParts->isChecked())
        m_endPart->setCurrentIndex(m_endPart->count() - 1);
}

void DgEasyCopy::onAllParts()
{
    const bool all = m_allParts->isChecked();
    if (all) {
        m_startPart->setCurrentIndex(m_startPart->count() > 0 ? 0 : -1);
        m_endPart->setCurrentIndex(m_endPart->count() - 1);
    }
    // Unchecking only enables the lists again; they stay on the first and last part.
    m_startPart->setEnabled(!all);
    m_endPart->setEnabled(!all);
}

bool DgEasyCopy::setToCaret(QSpinBox* field, QComboBox* list)
{
    const CaretMan* caret = m_host.caret();
    // The caret counts measures from 0. A missing caret or a negative measure gives -1, which is
    // below either possible first number, so the test below also guarantees that caret is not null
    // afterwards.
    const int number = caret && caret->getMeasure() >= 0 ? caret->getMeasure() + firstMeasureNumber : -1;
    if (number < firstMeasureNumber || number > easy_copy::kLastMeasureNumber) {
        tell(settings_texts::kCaretNotInMeasure);
        return false;
    }
    field->setValue(number);
    // A caret part outside the list leaves the part selection alone, but the measure has been set
    // and the call still succeeds.
    if (!m_allParts->isChecked() && caret->getPart() >= 0 && caret->getPart() < list->count())
        list->setCurrentIndex(caret->getPart());
    return true;
}

void DgEasyCopy::setStartToCaret()
{
    setToCaret(m_start, m_startPart);
}

void DgEasyCopy::setEndToCaret()
{
    setToCaret(m_end, m_endPart);
}

bool DgEasyCopy::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the end field lifts it to the start when it lies before it: start 12 and end 5
    // become 12 and 12. Empty or unreadable fields are left alone, and the event is passed on in
    // either case.
    if (watched == m_end && event->type() == QEvent::FocusIn) {
        const std::optional<int> start = typedNumber(m_start);
        const std::optional<int> end = typedNumber(m_end);
        if (start && end && *start >= 0 && *end >= 0 && *end < *start)
            m_end->setValue(*start);
    }
    return DgDialog::eventFilter(watched, event);
}

void DgEasyCopy::executeCopy()
{
    Trans* engine = m_host.engine();
    const Score* score = engine ? engine->getScore() : nullptr;
    if (!score)
        return;
    const bool all = m_allParts->isChecked();
    // With all parts the lists are ignored. A score without parts gives 0 and -1 here, which the
    // order test below stops.
    const int firstPart = all ? 0 : m_startPart->currentIndex();
    const int lastPart = all ? score->getPartCount() - 1 : m_endPart->currentIndex();
    if (!all && (firstPart < 0 || lastPart < 0)) {
        tell(settings_texts::kCopyRegionIncomplete);
        return;
    }
    if (lastPart < firstPart) {
        tell(settings_texts::kCopyPartsReversed);
        return;
    }
    const std::optional<int> start = typedNumber(m_start);
    const std::optional<int> end = typedNumber(m_end);
    if (!start || !end) {
        tell(settings_texts::kInputMeasure);
        return;
    }
    const int first = *start - firstMeasureNumber;
    const int last = *end - firstMeasureNumber;
    // In a score of 8 measures without a pickup, 3 to 8 becomes 2 to 7 and passes, while an end of
    // 9 becomes 8 and is refused. The tests on the typed numbers catch the -1 of typedNumber.
    if (*start < 0 || *end < 0 || first < 0 || last < first || last >= score->getMeasureCount()) {
        tell(settings_texts::kMeasureRangeWrong);
        return;
    }
    // Stored only after all checks, so a refused copy keeps the numbers of the previous one.
    startMeasureNumber = *start;
    endMeasureNumber = *end;
    const std::optional<platform::ClipboardData> data =
        all ? engine->easyCopy(first, last) : engine->copyRange(firstPart, lastPart, first, last);
    // When the engine returns no data, the clipboard keeps what it had.
    if (data)
        platform::Clipboard::setData(*data);
    hide();
    lastStartPart = firstPart;
    lastEndPart = lastPart;
    m_host.activateMainWindow();
}
