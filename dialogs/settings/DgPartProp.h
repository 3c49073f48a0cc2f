#pragma once

// The sound of one part: port, bank and program, reverb, chorus, volume,
// expression, pan, pitch-bend sensitivity and transposition, each set to a
// value or left unset. A setting left unset disables its controls and puts
// its value back to the default. The caller presets the fields from the
// caret's part and stores the answer in the part type.

#include "dialogs/kit/DgDialog.h"

#include <array>
#include <string>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

class DgPartProp : public DgDialog {
    Q_OBJECT
public:
    // The settings with a "not set" / "set" pair, in the order of the rows.
    enum Setting { Port, Tone, Reverb, Chorus, Volume, Expression, Pan, Transpose, SettingCount };
    static constexpr int kDefaultReverb = 40;
    static constexpr int kDefaultVolume = 100;
    static constexpr int kDefaultExpression = 127;

    explicit DgPartProp(QWidget* parent = nullptr);

    // -1 no choice, 0 not set, 1 set.
    int volumeSet = -1;
    int toneSet = -1;
    int reverbSet = -1;
    int portSet = -1;
    int panSet = -1;
    int expressionSet = -1;
    int chorusSet = -1;
    int transposeSet = -1;
    int bankMsb = 0;
    int bankLsb = 0;
    int reverb = 0;
    int volume = 0;
    int expression = 0;
    int pan = 0;
    int chorus = 0;
    int transpose = 0;
    int partNumber = 0;
    int trackNumber = 0;
    int channel = 0;
    std::string partName;
    // 0 not set, 1 a whole tone, 2 an octave (-1 no choice).
    int pitchBendRange = -1;
    int programIndex = 0;
    // The port chosen; -1 when the port is not set.
    int portIndex = 0;

    QButtonGroup* setGroup(Setting setting) const { return m_set[setting]; }
    QButtonGroup* pitchBendGroup() const { return m_bend; }
    QComboBox* programBox() const { return m_program; }
    QComboBox* portBox() const { return m_port; }
    QSpinBox* bankMsbBox() const { return m_bankMsb; }
    QSpinBox* bankLsbBox() const { return m_bankLsb; }
    QSpinBox* valueBox(Setting setting) const;

protected:
    void onInitDialog() override;

private:
    int& setFlag(Setting setting);
    // Enables the setting's controls while it is set; otherwise its values go back to their defaults.
    void applyEnabling(Setting setting);
    void onOk();

    std::array<QButtonGroup*, SettingCount> m_set{};
    QButtonGroup* m_bend;
    QComboBox* m_port;
    QComboBox* m_program;
    QSpinBox* m_bankMsb;
    QSpinBox* m_bankLsb;
    QSpinBox* m_reverb;
    QSpinBox* m_chorus;
    QSpinBox* m_volume;
    QSpinBox* m_expression;
    QSpinBox* m_pan;
    QSpinBox* m_transpose;
    QLineEdit* m_partNumber;
    QLineEdit* m_track;
    QLineEdit* m_channel;
    QLineEdit* m_partName;
};
