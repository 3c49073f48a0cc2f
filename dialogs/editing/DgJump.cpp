/*
 * Shows measureNumber and partNumber in two spin boxes and writes both back only on OK, so after
 * Cancel they still hold what the caller set.
 */
#include "dialogs/editing/DgJump.h"

#include "dialogs/kit/FieldForm.h"

#include <QPushButton>
#include <QSpinBox>

using namespace dialog_kit;

DgJump::DgJump(QWidget* parent) : DgDialog(parent)
{
    FieldForm form(this, text("カレットジャンプ", "Jump"));
    m_measure = new QSpinBox(this);
    m_measure->setRange(0, kMaxNumber);
    form.addField(text("小節番号", "Measure Number"), m_measure, 1013);
    m_part = new QSpinBox(this);
    m_part->setRange(0, kMaxNumber);
    form.addField(text("パート番号", "Part Number"), m_part, 1183);
    connect(form.addOkCancel(), &QPushButton::clicked, this, &DgJump::onOk);
}

void DgJump::onInitDialog()
{
    // QSpinBox clamps to its range of 0 to kMaxNumber: a preset of 100000 would show as 99999.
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
