#pragma once

// The note insertion dialog: notes by track, channel, velocity, gate and
// length at the MIDI views' cursor, or typed by name in the command edit
// ("c4 e g" and Enter enters a chord). The insertion itself is CInsData's.

#include "midiedit/insert/NoteCommand.h"
#include "midiedit/tools/InsertionDialog.h"

#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;

class CNoteManDlg : public InsertionDialog {
public:
    static constexpr int kTemplate = 605;
    static constexpr int kTool = 5;
    static constexpr int kLengthCount = 7;
    static constexpr int kQuarter = 2;
    static constexpr int kMaxLength = 7680;

    CNoteManDlg();

    void insertKeyboardNote(std::int32_t packedNote);
    // The tool holder's enabling: the UNDO button.
    void enableControls(bool enable);

    // The length choice (0 whole .. 6 64th) and the dot buttons (1 to 3), as pressed.
    void chooseLength(int index);
    void pressDot(int count);
    // The ticks of a length choice with dots (whole ticks, multiplication first).
    static std::int32_t lengthTicks(int index, int dots);
    // Reads a typed command and sends its notes; true when any was sent.
    bool runCommand(const std::string& text);
    void onBack();
    void onForward();
    void onUndo();

    std::int32_t track = 0;
    std::int32_t line = 0;
    std::int32_t velocity = 72;
    int lengthChoice = kQuarter;
    std::int32_t length = 480;
    int autoAdvance = 1;
    NoteCommand typed;
    bool enterPressed = false;

protected:
    void onInitDialog(QDialog& window) override;
    KeyRoute onToolKey(QKeyEvent& event) override;
    void onDestroy() override;

private:
    void updateLength();
    void showValues();
    bool sendNote(std::int32_t packedNote);
    void onCommandChanged();
    std::int32_t packed(int noteNumber) const;

    QSpinBox* m_track = nullptr;
    QSpinBox* m_channel = nullptr;
    QSpinBox* m_velocity = nullptr;
    QSlider* m_velocitySlider = nullptr;
    QSpinBox* m_gate = nullptr;
    QSlider* m_gateSlider = nullptr;
    std::array<QPushButton*, kLengthCount> m_lengths{};
    std::array<QPushButton*, 3> m_dots{};
    QPushButton* m_undo = nullptr;
    QCheckBox* m_auto = nullptr;
    QSpinBox* m_length = nullptr;
    QPlainTextEdit* m_command = nullptr;
    bool m_undoEnabled = true;
};
