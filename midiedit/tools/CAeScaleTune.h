#pragma once

// The scale tuning window: a temperament shown as twelve signed offsets of
// the pitch classes around the circle of fifths, with a MIDI line. It keeps
// what it shows to itself; no command opens it.

#include "midiedit/tools/CMothDialog.h"

#include <array>

class QComboBox;
class QSpinBox;

class CAeScaleTune : public CMothDialog {
public:
    static constexpr int kTemplate = 688;
    static constexpr int kTemperaments = 8;
    static constexpr int kUserDefined = 7;
    static constexpr int kPitchClasses = 12;
    // The offsets, in cents from equal temperament, of C, G, D ... F.
    using Offsets = std::array<int, kPitchClasses>;

    CAeScaleTune();

    static const Offsets& offsetsOf(int temperament);
    void chooseTemperament(int temperament);

    int temperament = 0;
    int channel = 1;
    Offsets offsets{};

    QComboBox* temperamentBox() const { return m_temperaments; }
    QSpinBox* offsetBox(int fifth) const { return m_offsets[static_cast<std::size_t>(fifth)]; }

protected:
    void onInitDialog(QDialog& window) override;
    void onDestroy() override;

private:
    void showOffsets();

    QComboBox* m_temperaments = nullptr;
    QSpinBox* m_channel = nullptr;
    std::array<QSpinBox*, kPitchClasses> m_offsets{};
};
