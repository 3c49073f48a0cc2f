#include "dialogs/palettes/DgArgPitch.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/kit/RangeSpinBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

DgArgPitch::DgArgPitch(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("ピッチ変更", "Pitch Change"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    mnemonics.reserve(QLatin1Char('O'));
    mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_amount = new RangeSpinBox(kLowest, kHighest, this);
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
    return RangeSpinBox::rangeMessage(kLowest, kHighest);
}

void DgArgPitch::onInitDialog()
{
    m_amount->setValue(amount);
    m_amount->selectAll();
}

void DgArgPitch::onOk()
{
    if (!m_amount->take(amount))
        return;
    accept();
}
