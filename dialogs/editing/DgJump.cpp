#include "dialogs/editing/DgJump.h"

#include "dialogs/kit/DialogKit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace dialog_kit;

DgJump::DgJump(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("カレットジャンプ", "Jump"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    mnemonics.reserve(QLatin1Char('O'));
    mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_measure = new QSpinBox(this);
    m_measure->setRange(0, kMaxNumber);
    form->addRow(buddyLabel(mnemonics, text("小節番号", "Measure Number"), m_measure, 1013), m_measure);
    m_part = new QSpinBox(this);
    m_part->setRange(0, kMaxNumber);
    form->addRow(buddyLabel(mnemonics, text("パート番号", "Part Number"), m_part, 1183), m_part);
    layout->addLayout(form);
    const dialog_kit::OkCancel buttons = dialog_kit::okCancelButtons(this);
    QPushButton* ok = buttons.ok;
    QPushButton* cancel = buttons.cancel;
    layout->addWidget(buttons.box);
    connect(ok, &QPushButton::clicked, this, &DgJump::onOk);
    connect(cancel, &QPushButton::clicked, this, &DgJump::reject);
}

void DgJump::onInitDialog()
{
    m_measure->setValue(measureNumber);
    m_part->setValue(partNumber);
    m_measure->selectAll();
}

void DgJump::onOk()
{
    // A number still being typed counts as typed.
    m_measure->interpretText();
    m_part->interpretText();
    measureNumber = m_measure->value();
    partNumber = m_part->value();
    accept();
}
