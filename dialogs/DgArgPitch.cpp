/*
 * Asks for a whole number between kLowest and kHighest and hands it back in the field amount.
 * onInitDialog copies amount into the spin box, the user edits it, and onOk checks the text and
 * writes amount before accepting. Cancelling leaves amount as the caller set it.
 */
#include "dialogs/DgArgPitch.h"

#include "dialogs/DialogKit.h"
#include "dialogs/PaletteText.h"
#include "model/score/ConstantTables.h"
#include "platform/msgbox/MsgBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace dialog_kit;

namespace {

// The range message names both ends.
constexpr TextPair kRange = {"%1 から %2 までの整数を入力してください。", "Enter an integer between %1 and %2."};

// Any number can be typed and is checked on OK; the arrow keys and buttons
// stop at the ends of the range.
class PitchSpinBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

    void stepBy(int steps) override
    {
        // The box's own range runs to 9999 either way, so this clamp is what keeps stepping inside
        // the pitch range. From a typed 9999, one step in either direction lands on kHighest.
        const int next = std::clamp(value() + steps, DgArgPitch::kLowest, DgArgPitch::kHighest);
        setValue(next);
        selectAll();
    }

protected:
    // QSpinBox would compare with its own wide range. Here a value above kHighest offers only the
    // down step, and one below kLowest only the up step.
    StepEnabled stepEnabled() const override
    {
        StepEnabled enabled = StepNone;
        if (value() > DgArgPitch::kLowest)
            enabled |= StepDownEnabled;
        if (value() < DgArgPitch::kHighest)
            enabled |= StepUpEnabled;
        return enabled;
    }
};

// Room to type a number outside the range, so that OK can say what is wrong.
constexpr int kTypedLimit = 9999;

} // namespace

DgArgPitch::DgArgPitch(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("ピッチ変更", "Pitch Change"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    mnemonics.reserve(QLatin1Char('O'));
    mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_amount = new PitchSpinBox(this);
    m_amount->setRange(-kTypedLimit, kTypedLimit);
    form->addRow(buddyLabel(mnemonics, text("ピッチ変更量", "Pitch Change Range"), m_amount, 1017), m_amount);
    layout->addLayout(form);
    const dialog_kit::OkCancel buttons = dialog_kit::okCancelButtons(this);
    QPushButton* ok = buttons.ok;
    QPushButton* cancel = buttons.cancel;
    layout->addWidget(buttons.box);
    connect(ok, &QPushButton::clicked, this, &DgArgPitch::onOk);
    connect(cancel, &QPushButton::clicked, this, &DgArgPitch::reject);
}

std::string DgArgPitch::rangeMessage()
{
    return toUtf8(fromUtf8(pickText(kRange)).arg(kLowest).arg(kHighest));
}

void DgArgPitch::onInitDialog()
{
    m_amount->setValue(amount);
    m_amount->selectAll();
}

void DgArgPitch::onOk()
{
    bool number = false;
    // The text is read, not value(): with an empty field or a lone minus sign value() would still
    // give an earlier number, while toInt reports failure through number.
    const int value = m_amount->text().trimmed().toInt(&number);
    if (!number || value < kLowest || value > kHighest) {
        platform::MsgBox::show(rangeMessage());
        m_amount->setFocus();
        m_amount->selectAll();
        return;
    }
    amount = value;
    accept();
}
