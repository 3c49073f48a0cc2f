/*
 * Edits the braille display settings and checks them against the chosen model. onInitDialog finds
 * the stored model and speed in the lists by their text, and onOk writes the controls back to the
 * public fields. The dialog closes only if the shift suits the model, so after a refusal the
 * fields already hold the rejected entries until the next OK.
 */
#include "dialogs/settings/DgPin.h"

#include "dialogs/kit/DialogForm.h"
#include "dialogs/tables/SettingsTexts.h"
#include "platform/msgbox/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

using namespace dialog_kit;

// The constructor fills the list in this order and onOk uses the selected row as an index here, so
// the list must not be sorted or filtered. The cell count sets the limit for the shift.
const std::array<DgPin::Model, 13> DgPin::kModels = {{
    {"ブレイルノート20A", 20},
    {"ブレイルノート40A", 40},
    {"ブレイルノート46C", 46},
    {"ブレイルノート46D", 46},
    {"ブレイルメモポケットBMPK", 16},
    {"ブレイルメモBM16", 16},
    {"ブレイルメモBM24", 24},
    {"ブレイルメモBM32", 32},
    {"ブレイルメモBM46", 46},
    {"ブレイルテンダーBT46", 46},
    {"ブレイルノート46X", 46},
    {"ブレイルメモスマート16", 16},
    {"ブレイルメモスマート40", 40},
}};

// Every speed in both languages, so that a stored speed above 38400 is kept.
const std::array<std::string_view, 9> DgPin::kSpeeds = {
    "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400"};

DgPin::DgPin(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("ピンディスプレイの設定", "Pin Display Setting"));
    m_on = form.check(1281, text("ピンディスプレイに表示", "Show on Pin Display"));
    m_models = form.list(1697, text("機種", "Pin Display's Name"));
    for (const Model& model : kModels)
        m_models->addItem(fromUtf8(model.name));
    form.beginGroup(text("ポート", "Port"));
    m_port = form.spin(10104, QStringLiteral("COM"), 1, 100);
    m_speed = form.combo(1696, text("通信速度", "Transmission speed"));
    for (std::string_view speed : kSpeeds)
        m_speed->addItem(fromUtf8(speed));
    form.endGroup();
    m_shift = form.spin(1177, text("マスのシフト数", "Column Number to Shift"), 0, 23);
    m_follow = form.check(1291, text("カーソルと連動", "Link to Caret Move"));
    // Although hidden, the box still carries followCaret from onInitDialog to onOk, where a
    // nonzero value comes back as 1.
    m_follow->hide();
    m_keys = form.check(1292, text("ピンディスプレイのキー有効(カレット移動のみ)", "Input Control From Pin Display"));
    auto [ok, cancel] = form.closeButtons(QStringLiteral("OK"), text("ｷｬﾝｾﾙ", "Cancel"));
    (void)cancel;
    connect(ok, &QPushButton::clicked, this, &DgPin::onOk);
}

void DgPin::onInitDialog()
{
    m_on->setChecked(displayOn == 1);
    m_port->setValue(portNumber);
    m_shift->setValue(shiftCells);
    m_follow->setChecked(followCaret != 0);
    m_keys->setChecked(displayKeysOn != 0);
    // Stays in force when the stored speed is empty or matches no entry.
    m_speed->setCurrentIndex(kDefaultSpeed);
    const QString model = fromUtf8(modelName);
    // An empty text would be a prefix of the first row and select it, so it is skipped.
    if (!model.isEmpty()) {
        // The first row that begins with the stored name wins: "ブレイルノート46" would select 46C, not
        // 46D or 46X. OK then stores the full name from the table.
        for (int row = 0; row < m_models->count(); ++row)
            if (m_models->item(row)->text().startsWith(model, Qt::CaseInsensitive)) {
                m_models->setCurrentRow(row);
                break;
            }
    }
    const QString speed = fromUtf8(speedText);
    if (!speed.isEmpty()) {
        for (int position = 0; position < m_speed->count(); ++position)
            if (m_speed->itemText(position).startsWith(speed, Qt::CaseInsensitive)) {
                m_speed->setCurrentIndex(position);
                break;
            }
    }
}

void DgPin::onOk()
{
    displayOn = m_on->isChecked() ? 1 : 0;
    const QList<QListWidgetItem*> chosen = m_models->selectedItems();
    const int model = chosen.isEmpty() ? -1 : m_models->row(chosen.front());
    modelName = model < 0 ? std::string() : std::string(kModels[static_cast<std::size_t>(model)].name);
    portNumber = spinValue(m_port);
    speedText = toUtf8(m_speed->currentText());
    shiftCells = spinValue(m_shift);
    followCaret = m_follow->isChecked() ? 1 : 0;
    displayKeysOn = m_keys->isChecked() ? 1 : 0;
    // Half the cells is still accepted: 16 cells allow a shift of 8 and refuse 9. With the display
    // off or no model selected, the shift is not checked.
    if (displayOn == 1 && model >= 0 && kModels[static_cast<std::size_t>(model)].cells / 2 < shiftCells) {
        platform::MsgBox::show(settings_texts::load(settings_texts::kShiftTooLarge));
        return;
    }
    accept();
}
