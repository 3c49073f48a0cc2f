/*
 * Builds one combo box per row of kControls, with the device number of each choice kept as item
 * data. The constructor fills the boxes from the system's device names and selects what the shared
 * port table holds. accept() goes the other way: it copies the selected numbers into the table,
 * then has them stored and applied. Cancel leaves the table untouched.
 */
#include "midiedit/CMidiPortDlg.h"

#include "midiedit/core/MidiPortTable.h"
#include "platform/strings/StringTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The port number indexes both m_lists and the table's ids, so it must stay within the four
// entries of m_lists.
struct PortControl {
    int port;
    int controlId;
    const char* japanese;
    const char* english;
};

// In the dialog's order.
constexpr PortControl kControls[] = {
    {MidiPortTable::OutputA, CMidiPortDlg::kOutputA, "出力 A", "OutPut A"},
    {MidiPortTable::OutputB, CMidiPortDlg::kOutputB, "出力 B", "OutPut B"},
    {MidiPortTable::InputA, CMidiPortDlg::kInputA, "入力 A", "InPut A"},
    {MidiPortTable::InputB, CMidiPortDlg::kInputB, "入力 B", "InPut B"},
};

bool japanese()
{
    return platform::StringTable::language() == platform::UiLanguage::Japanese;
}

QString text(const char* ja, const char* en)
{
    return QString::fromUtf8(japanese() ? ja : en);
}

} // namespace

CMidiPortDlg::CMidiPortDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(text("MIDIポート", "Midi Device Selector"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const MidiDeviceNames devices = midiDeviceNames();
    const MidiPortTable& table = MidiPortTable::instance();
    // accept() reads the box of each port without a null check, so kControls needs a row for each
    // one.
    for (const PortControl& control : kControls) {
        auto* list = new QComboBox(this);
        list->setProperty("controlId", control.controlId);
        const bool input = MidiPortTable::isInput(control.port);
        list->addItem(QString::fromUtf8(MidiPortTable::kNoDevice.data(), MidiPortTable::kNoDevice.size()),
            MidiPortId::None);
        if (!input)
            list->addItem(QString::fromUtf8(MidiPortTable::kMapper.data(), MidiPortTable::kMapper.size()),
                MidiPortId::Mapper);
        const auto& names = input ? devices.inputs : devices.outputs;
        // The data is the index in names, not the row: the third output device sits in row 4,
        // after the two fixed entries, but carries 2.
        for (std::size_t i = 0; i < names.size(); ++i)
            list->addItem(QString::fromStdString(names[i]), static_cast<int>(i));
        // A number with no matching entry makes findData give -1, which leaves the box without a
        // selection.
        list->setCurrentIndex(list->findData(table.ids[static_cast<std::size_t>(control.port)]));
        auto* label = new QLabel(text(control.japanese, control.english), this);
        label->setBuddy(list);
        list->setAccessibleName(label->text());
        // The Japanese dialog offers port A only.
        const bool portB = control.port == MidiPortTable::InputB || control.port == MidiPortTable::OutputB;
        // A disabled box keeps its selection, so accept() writes a listed port B device back
        // unchanged.
        if (portB && japanese()) {
            list->setEnabled(false);
            label->setEnabled(false);
        }
        form->addRow(label, list);
        m_lists[control.port] = list;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(text("ｷｬﾝｾﾙ", "Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CMidiPortDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QComboBox* CMidiPortDlg::list(int controlId) const
{
    // The rows here are in display order and m_lists is in port order, hence the step through
    // control.port. An unknown id gives null.
    for (const PortControl& control : kControls)
        if (control.controlId == controlId)
            return m_lists[control.port];
    return nullptr;
}

void CMidiPortDlg::accept()
{
    MidiPortTable& table = MidiPortTable::instance();
    for (int port = 0; port < MidiPortTable::kPorts; ++port) {
        const QComboBox* list = m_lists[port];
        // Nothing selected gives the list's error value.
        table.ids[static_cast<std::size_t>(port)] = list->currentIndex() < 0 ? -1 : list->currentData().toInt();
    }
    // Neither call takes arguments, so the table must hold the new numbers by now.
    StoreMidiPortNames();
    ApplyMidiPorts();
    QDialog::accept();
}
