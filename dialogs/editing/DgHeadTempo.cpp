/*
 * Enters a metronome mark: a note, its dots and a speed A, or a range from A to B. onInitDialog
 * loads the score header's tempo only when settingsMode is 1 and there is a current score;
 * otherwise the constructor's defaults stay. onOk copies the controls into the result fields and
 * accepts only with a note selected and A not zero, else it shows a message and leaves the dialog
 * open.
 */
#include "dialogs/editing/DgHeadTempo.h"

#include "dialogs/kit/DialogForm.h"
#include "dialogs/tables/SettingsTexts.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace dialog_kit;

namespace {

// The order fixes the meaning of noteIndex, and onInitDialog uses the note from findTempo as a row
// of the same list.
constexpr std::array<std::pair<std::string_view, std::string_view>, DgHeadTempo::kNoteCount> kNoteNames = {{
    {"2分音符", "half note"},
    {"4分音符", "quarter note"},
    {"8分音符", "8th note"},
    {"16分音符", "16th note"},
    {"32分音符", "32th note"},
    {"64分音符", "64th note"},
}};

QLineEdit* speedBox(DialogForm& form, int id, const QString& label)
{
    QLineEdit* box = form.edit(id, label, DgHeadTempo::kMaxSpeedChars);
    // Limits typing to whole numbers from 0 to 9999. The box is the validator's parent and deletes
    // it.
    box->setValidator(new QIntValidator(0, 9999, box));
    return box;
}

} // namespace

DgHeadTempo::DgHeadTempo(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("速度記号", "Metronome"));
    form.beginGroup(text(" 音符と付点 ", "Note and Dot"));
    m_notes = form.list(1404, text("音符", "Note"));
    for (const auto& [japaneseName, englishName] : kNoteNames)
        m_notes->addItem(fromUtf8(platform::localeText(japaneseName, englishName)));
    m_dots = form.combo(1361, text("付点の数", "Number of Dots"),
        {text("（なし）", "none"), text("．（付点１）", "1 dot"), text("．．（付点２）", "2 dots"),
            text("．．．（付点３）", "3 dots")});
    form.endGroup();
    form.beginGroup(text(" 速さ（AからB) ", " Tempo(From A to B)"));
    m_speedA = speedBox(form, 1006, text("A   (速さAからBのA)", "A (From Number)"));
    m_speedB = speedBox(form, 1174, text("B(0のときはAのみ）", "B (0 if Only A)"));
    form.endGroup();
    auto [ok, cancel] = form.closeButtons(text("入力", "Input"), text("ｷｬﾝｾﾙ", "Cancel"));
    (void)cancel;
    m_dots->setCurrentIndex(0);
    m_speedA->setText(QStringLiteral("0"));
    m_speedB->setText(QStringLiteral("0"));
    connect(ok, &QPushButton::clicked, this, &DgHeadTempo::onOk);
}

void DgHeadTempo::onInitDialog()
{
    const Score* score = CurrentScore::score();
    if (settingsMode != 1 || !score)
        return;
    // Starts outside the list, so the defaults stay unless findTempo gives a note from 0 to
    // kNoteCount - 1.
    int note = -1;
    int dots = 0;
    int first = 0;
    int second = 0;
    score->getHeader().findTempo(note, dots, first, second);
    if (note < 0 || note >= kNoteCount)
        return;
    m_notes->setCurrentRow(note);
    selectPosition(m_dots, dots);
    m_speedA->setText(QString::number(first));
    m_speedB->setText(QString::number(second));
    speedA = first;
    speedB = second;
}

void DgHeadTempo::onOk()
{
    const QList<QListWidgetItem*> chosen = m_notes->selectedItems();
    // toInt() gives 0 for an empty text, so a blank A is treated like a typed 0 below.
    speedA = m_speedA->text().toInt();
    speedB = m_speedB->text().toInt();
    // The note is checked before the speed, so when both are missing only the message about the
    // note appears.
    if (chosen.isEmpty()) {
        platform::MsgBox::show(settings_texts::load(settings_texts::kChooseNote));
        return;
    }
    noteIndex = m_notes->row(chosen.front());
    // The position equals the number of dots, 0 for none; no selection counts as none.
    dotsIndex = std::max(m_dots->currentIndex(), 0);
    // The texts are kept as typed beside the numbers: 090 stays 090 here while speedA is 90.
    speedTextA = toUtf8(m_speedA->text().left(kMaxSpeedChars));
    speedTextB = toUtf8(m_speedB->text().left(kMaxSpeedChars));
    // Only A must differ from 0; a B of 0 passes and means that A stands alone.
    if (speedA == 0) {
        platform::MsgBox::show(settings_texts::load(settings_texts::kInputTempo));
        return;
    }
    accept();
}
