/*
 * Carries the public amount into a spin box when the dialog starts, and on OK closes only after
 * take() has accepted the entry.
 */
#include "dialogs/palettes/DgArgPitch.h"

#include "dialogs/kit/FieldForm.h"
#include "dialogs/kit/RangeSpinBox.h"

#include <QPushButton>

using namespace dialog_kit;

DgArgPitch::DgArgPitch(QWidget* parent) : DgDialog(parent)
{
    FieldForm form(this, text("ピッチ変更", "Pitch Change"));
    m_amount = new RangeSpinBox(kLowest, kHighest, this);
    form.addField(text("ピッチ変更量", "Pitch Change Range"), m_amount, 1017);
    connect(form.addOkCancel(), &QPushButton::clicked, this, &DgArgPitch::onOk);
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
    // After a failed take() the dialog stays open, so the entry can be corrected.
    if (!m_amount->take(amount))
        return;
    accept();
}
