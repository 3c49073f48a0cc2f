#pragma once

// A tempo mark: the note value (half to 64th note), 0 to 3 dots and a speed
// or a range of speeds (speed B 0 means a single speed). In settings mode
// the dialog starts from the current score's first tempo mark.

#include "dialogs/kit/DgDialog.h"

#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;

class DgHeadTempo : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kNoteCount = 6;
    static constexpr int kMaxSpeedChars = 4;

    explicit DgHeadTempo(QWidget* parent = nullptr);

    int settingsMode = 0;
    int noteIndex = -1;
    int dotsIndex = 0;
    std::string speedTextA;
    std::string speedTextB;
    int speedA = 0;
    int speedB = 0;

    QListWidget* noteList() const { return m_notes; }
    QComboBox* dotsBox() const { return m_dots; }
    QLineEdit* speedBoxA() const { return m_speedA; }
    QLineEdit* speedBoxB() const { return m_speedB; }

protected:
    void onInitDialog() override;

private:
    void onOk();

    QListWidget* m_notes;
    QComboBox* m_dots;
    QLineEdit* m_speedA;
    QLineEdit* m_speedB;
};
