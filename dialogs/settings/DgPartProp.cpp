/*
 * Builds and runs the form for one part's sound, in which a pair of radio buttons decides whether
 * a row's value counts. A row's flag is the id of its checked button; the code takes 1 as set and
 * other values as not set. The constructor lays out the rows and connects the pairs, onInitDialog
 * copies the public fields into the controls, and onOk copies the controls back before accepting.
 * Both a click and the initial filling go through applyEnabling, which keeps the controls in step
 * with the flag.
 */
#include "dialogs/settings/DgPartProp.h"

#include "dialogs/kit/DialogForm.h"
#include "dialogs/tables/InstrumentNames.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace dialog_kit;

namespace {

QLineEdit* readOnly(DialogForm& form, int id, const QString& label)
{
    QLineEdit* field = form.edit(id, label, 100);
    field->setReadOnly(true);
    return field;
}

// A value with no button in the group, such as the initial -1, leaves the group as it is.
// setChecked does not emit idClicked, so the caller has to do the follow-up work of a click
// itself.
void check(QButtonGroup* group, int value)
{
    if (QAbstractButton* radio = group->button(value))
        radio->setChecked(true);
}

} // namespace

DgPartProp::DgPartProp(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("パートごとの音色設定", "Part Tone Setting"));
    m_partNumber = readOnly(form, 1014, text("パート番号", "Part Number"));
    m_track = readOnly(form, 1004, text("トラック番号", "Track Number"));
    m_channel = readOnly(form, 1005, text("チャンネル番号", "Channel Number"));
    m_partName = readOnly(form, 1013, text("パート名", "Partname"));
    const QString notSet = text("なし", "Not Set");
    const QString set = text("あり", "Set");
    // Both buttons repeat the row's name, as in "Port Not Set" and "Port Set". The not-set button
    // comes first, matching flag 0 for not set and 1 for set.
    const auto pair = [&](int notSetId, int setId, const QString& row) {
        return form.radios({{notSetId, row + QStringLiteral(" ") + notSet}, {setId, row + QStringLiteral(" ") + set}});
    };

    const QString port = text("ポート", "Port");
    form.beginGroup(port);
    m_set[Port] = pair(1078, 1079, port);
    m_port = form.combo(1721, port, {QStringLiteral("Port A"), QStringLiteral("Port B")});
    form.endGroup();

    const QString tone = text("音色", "Tone");
    form.beginGroup(tone);
    m_set[Tone] = pair(1080, 1081, tone);
    m_bankMsb = form.spin(1011, text("バンク MSB(音色1）", "Bank MSB"), 0, 127);
    m_bankLsb = form.spin(1012, text("バンク LSB(音色2）", "Bank LSB"), 0, 127);
    m_program = form.combo(1314, text("プログラム・チェンジ(音色3）", "Program Change"));
    // The position in this list is the value kept in programIndex, so the names have to be added
    // in table order without gaps.
    for (int program = 0; program < instrument_names::kCount; ++program)
        m_program->addItem(fromUtf8(instrument_names::name(program)));
    form.endGroup();

    const auto row = [&](Setting setting, int notSetId, int setId, int valueId, const QString& label, int minimum,
                         int maximum) {
        form.beginGroup(label);
        m_set[setting] = pair(notSetId, setId, label);
        QSpinBox* box = form.spin(valueId, label, minimum, maximum);
        form.endGroup();
        return box;
    };
    m_reverb = row(Reverb, 1082, 1083, 1006, text("リバーブ(響き）", "Reverb"), 0, 127);
    m_chorus = row(Chorus, 1084, 1085, 1007, text("コーラス(ビブラート）", "Chrous"), 0, 127);
    m_volume = row(Volume, 1086, 1087, 1008, text("ボリューム(音量）", "Volume"), 0, 127);
    m_expression = row(Expression, 1088, 1089, 1010, text("エクスプレッション(音量変化初期値）", "Expression"), 0, 127);
    m_pan = row(Pan, 1090, 1091, 1009, text("パン(左右バランス）", "Pan"), -64, 63);
    const QString bend = text("ピッチベンドセンシティビティ(音程変化の幅）", "Pitch Bend Sensitivity");
    form.beginGroup(bend);
    // The order of the buttons matches pitchBendRange: 0 not set, 1 a whole tone, 2 an octave. The
    // group has no value box and stays out of m_set, so the loops over Setting pass it by.
    m_bend = form.radios({{1092, bend + QStringLiteral(" ") + notSet}, {1093, text("2(全音）", "2(Whole tone)")},
        {1094, text("12(1オクターブ）", "12(1 Octave)")}});
    form.endGroup();
    m_transpose = row(Transpose, 1095, 1096, 1015, text("トランスポーズ（移調）", "Transposition"), -12, 12);

    auto [ok, cancel] = form.closeButtons(QStringLiteral("OK"), text("ｷｬﾝｾﾙ", "Cancel"));
    (void)cancel;
    // A click changes the public flag at once, before OK, while the values are stored in onOk. The
    // fields therefore form a consistent answer only after the dialog was accepted.
    for (int setting = 0; setting < SettingCount; ++setting)
        connect(m_set[static_cast<std::size_t>(setting)], &QButtonGroup::idClicked, this, [this, setting](int choice) {
            setFlag(static_cast<Setting>(setting)) = choice;
            applyEnabling(static_cast<Setting>(setting));
        });
    connect(ok, &QPushButton::clicked, this, &DgPartProp::onOk);
}

// Port and Tone have no single spin box and give null, so applyEnabling handles them in cases of
// their own and does not ask for their box.
QSpinBox* DgPartProp::valueBox(Setting setting) const
{
    switch (setting) {
    case Reverb: return m_reverb;
    case Chorus: return m_chorus;
    case Volume: return m_volume;
    case Expression: return m_expression;
    case Pan: return m_pan;
    case Transpose: return m_transpose;
    default: return nullptr;
    }
}

// Returns a reference so that loops and the click handler can read and write the flag fields
// through a Setting. Transpose is reached through the default case; a setting added to the enum
// without its own case would share transposeSet.
int& DgPartProp::setFlag(Setting setting)
{
    switch (setting) {
    case Port: return portSet;
    case Tone: return toneSet;
    case Reverb: return reverbSet;
    case Chorus: return chorusSet;
    case Volume: return volumeSet;
    case Expression: return expressionSet;
    case Pan: return panSet;
    default: return transposeSet;
    }
}

void DgPartProp::onInitDialog()
{
    m_partNumber->setText(QString::number(partNumber));
    m_track->setText(QString::number(trackNumber));
    m_channel->setText(QString::number(channel));
    m_partName->setText(fromUtf8(partName));
    // A stored value outside a field's range shows at the nearest end of it.
    m_port->setCurrentIndex(portIndex == 1 ? 1 : 0);
    m_bankMsb->setValue(bankMsb);
    m_bankLsb->setValue(bankLsb);
    selectPosition(m_program, programIndex);
    if (m_program->currentIndex() < 0)
        m_program->setCurrentIndex(0);
    m_reverb->setValue(reverb);
    m_chorus->setValue(chorus);
    m_volume->setValue(volume);
    m_expression->setValue(expression);
    m_pan->setValue(pan);
    m_transpose->setValue(transpose);
    check(m_bend, pitchBendRange);
    // This has to follow the setValue calls above, because applyEnabling overwrites the value of a
    // row whose flag is not 1. With reverbSet 0 and reverb 90, the box ends up disabled and
    // showing 40.
    for (int setting = 0; setting < SettingCount; ++setting) {
        check(m_set[static_cast<std::size_t>(setting)], setFlag(static_cast<Setting>(setting)));
        applyEnabling(static_cast<Setting>(setting));
    }
}

void DgPartProp::applyEnabling(Setting setting)
{
    const bool on = setFlag(setting) == 1;
    switch (setting) {
    case Port:
        m_port->setEnabled(on);
        if (!on)
            m_port->setCurrentIndex(0);
        break;
    case Tone:
        for (QWidget* control : std::initializer_list<QWidget*>{m_bankMsb, m_bankLsb, m_program})
            control->setEnabled(on);
        if (!on) {
            m_bankMsb->setValue(0);
            m_bankLsb->setValue(0);
            m_program->setCurrentIndex(0);
        }
        break;
    default: {
        QSpinBox* box = valueBox(setting);
        box->setEnabled(on);
        if (on)
            break;
        // Chorus, pan and transposition end at 0. The number entered before is not remembered, so
        // switching the row on again starts from this preset.
        const int preset = setting == Reverb ? kDefaultReverb
            : setting == Volume             ? kDefaultVolume
            : setting == Expression         ? kDefaultExpression
                                            : 0;
        box->setValue(preset);
        break;
    }
    }
}

void DgPartProp::onOk()
{
    // A row in which nothing was chosen gives -1. The values below are read whatever the flag
    // says, so an unset row delivers its default and only the flag tells it from a chosen value.
    for (int setting = 0; setting < SettingCount; ++setting)
        setFlag(static_cast<Setting>(setting)) = m_set[static_cast<std::size_t>(setting)]->checkedId();
    pitchBendRange = m_bend->checkedId();
    bankMsb = spinValue(m_bankMsb);
    bankLsb = spinValue(m_bankLsb);
    reverb = spinValue(m_reverb);
    chorus = spinValue(m_chorus);
    volume = spinValue(m_volume);
    expression = spinValue(m_expression);
    pan = spinValue(m_pan);
    transpose = spinValue(m_transpose);
    programIndex = std::max(m_program->currentIndex(), 0);
    // An unset port is reported as -1, although its disabled box shows Port A at position 0.
    portIndex = portSet == 1 ? m_port->currentIndex() : -1;
    accept();
}
