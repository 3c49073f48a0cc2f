/*
 * Shows one part's number and channel read-only and lets its program and volume be edited;
 * onInitDialog fills the controls from the fields, and OK writes the two editable ones back.
 */
#include "dialogs/settings/DgPartPropSimple.h"

#include "dialogs/kit/DialogForm.h"
#include "dialogs/tables/InstrumentNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

using namespace dialog_kit;

DgPartPropSimple::DgPartPropSimple(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("パートの音量・音色簡単設定", "Velocity and Program Change of Part"));
    m_partNumber = form.edit(1014, text("パート番号", "Part Number"));
    m_partNumber->setReadOnly(true);
    m_channel = form.edit(1021, text("チャンネル番号", "Channel Number"));
    m_channel->setReadOnly(true);
    m_program = form.combo(10161, text("音色", "Program Change"));
    // The list position is the program number itself, so table order matters.
    for (int number = 0; number < instrument_names::kCount; ++number)
        m_program->addItem(fromUtf8(instrument_names::name(number)));
    m_volume = form.spin(1019, text("ベロシティ/音量(0-127)", "Velocity(0-127)"), 0, 127);
    auto [ok, cancel] = form.closeButtons(QStringLiteral("OK"), text("ｷｬﾝｾﾙ", "Cancel"));
    (void)cancel;
    connect(ok, &QPushButton::clicked, this, [this] {
        // The fields change only on OK. A list without a selection has position -1, which is
        // stored as program 0.
        program = std::max(m_program->currentIndex(), 0);
        volume = spinValue(m_volume);
        accept();
    });
}

void DgPartPropSimple::onInitDialog()
{
    m_partNumber->setText(QString::number(partNumber));
    m_channel->setText(QString::number(channel));
    m_volume->setValue(volume);
    selectPosition(m_program, program);
    // If no row is selected after the stored program was looked up, the first one is shown.
    if (m_program->currentIndex() < 0)
        m_program->setCurrentIndex(0);
}
