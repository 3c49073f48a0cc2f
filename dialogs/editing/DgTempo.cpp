#include "dialogs/editing/DgTempo.h"

#include "dialogs/kit/DialogKit.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

DgTempo::DgTempo(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("テンポの設定", "Tempo Setting"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    mnemonics.reserve(QLatin1Char('O'));
    mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_tempo = new RangeSpinBox(kLowest, kHighest, this);
    form->addRow(buddyLabel(mnemonics, text("テンポ", "Tempo"), m_tempo, kTempoField), m_tempo);
    layout->addLayout(form);
    const OkCancel buttons = okCancelButtons(this);
    layout->addWidget(buttons.box);
    connect(buttons.ok, &QPushButton::clicked, this, &DgTempo::onOk);
    connect(buttons.cancel, &QPushButton::clicked, this, &DgTempo::reject);
}

void DgTempo::onInitDialog()
{
    m_tempo->setValue(static_cast<int>(tempo));
    m_tempo->selectAll();
}

void DgTempo::onOk()
{
    int value = 0;
    if (!m_tempo->take(value))
        return;
    tempo = static_cast<unsigned>(value);
    accept();
}
