/*
 * Shows the caller's tempo in a ranged spin box and, on OK, stores the number only if the box
 * yields one.
 */
#include "dialogs/editing/DgTempo.h"

#include "dialogs/kit/FieldForm.h"

#include <QPushButton>

using namespace dialog_kit;

DgTempo::DgTempo(QWidget* parent) : DgDialog(parent)
{
    FieldForm form(this, text("テンポの設定", "Tempo Setting"));
    m_tempo = new RangeSpinBox(kLowest, kHighest, this);
    form.addField(text("テンポ", "Tempo"), m_tempo, kTempoField);
    connect(form.addOkCancel(), &QPushButton::clicked, this, &DgTempo::onOk);
}

void DgTempo::onInitDialog()
{
    m_tempo->setValue(static_cast<int>(tempo));
    m_tempo->selectAll();
}

void DgTempo::onOk()
{
    int value = 0;
    // When take() refuses, the dialog stays open and tempo keeps its old value.
    if (!m_tempo->take(value))
        return;
    tempo = static_cast<unsigned>(value);
    accept();
}
