#pragma once

// Second page of the new-score wizard, also the general settings of an open
// score: braille language, key and time signature, title block, tempo mark,
// chord writing method, and whether the score is one staff or has other parts.
// The page only collects and checks the values; the caller builds or changes
// the score from the fields.

#include "dialogs/kit/DgDialog.h"
#include "translate/edit/ScoreSettingsValues.h"

#include <array>
#include <functional>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

// A tempo mark: note value (-1 none), dots, speed and second speed.
struct TempoMark {
    int note = -1;
    int dots = 0;
    int speedA = 0;
    int speedB = 0;
};

class DgEditStart : public DgDialog {
    Q_OBJECT
public:
    // The seven texts, in the order of their boxes.
    enum TextBox { Title, Lyricist, Composer, Arranger, Copyright, BrailleTitle, ExpressionTerm, TextBoxCount };

    explicit DgEditStart(QWidget* parent = nullptr);

    void setWizardMode(int mode) { wizardMode = mode; }

    int result = 0;      // 1 once OK was accepted
    int keyIndex = -1;   // 0-14
    int timeIndex = -1;  // 0-34
    int chordMethod = 0; // 0 interval method, 1 note method 1, 2 note method 2
    TempoMark m_tempo;
    int language = 0;    // 0 English, 1 Japanese
    // Lines separated by CR LF.
    std::array<std::string, TextBoxCount> m_texts;
    int tempoChoice = 0; // 1: with a tempo mark
    int partChoice = 0;  // 0 one staff, 1 other parts
    int wizardMode = 0;  // 1: the first page came before, the second button goes back
    int settingsMode = 0; // 1: filled from the current score

    // The values read after OK, as the score's header settings take them
    // (list positions mapped to a key code and a time column).
    EditStartValues values() const;

    // Runs the tempo dialog (preset from the score in settings mode); false on
    // Cancel. The page's own tempo dialog unless replaced.
    std::function<bool(int settingsMode, TempoMark& tempo)> tempoDialog;
    static bool runTempoDialog(QWidget* parent, int settingsMode, TempoMark& tempo);

    QComboBox* languageBox() const { return m_language; }
    QComboBox* keyBox() const { return m_key; }
    QComboBox* timeBox() const { return m_time; }
    QPlainTextEdit* textBox(TextBox box) const { return m_edits[box]; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* secondButton() const { return m_second; }
    QPushButton* tempoButton() const { return m_tempoButton; }
    QAbstractButton* partButton(int choice) const;
    QAbstractButton* tempoChoiceButton(int choice) const;
    QAbstractButton* chordButton(int method) const;

    void reject() override;

protected:
    void onInitDialog() override;

private:
    void fillFromScore();
    void updateControls();
    void onOk();
    void onTempo();

    QComboBox* m_language;
    QComboBox* m_key;
    QComboBox* m_time;
    std::array<QPlainTextEdit*, TextBoxCount> m_edits{};
    QButtonGroup* m_tempoGroup;
    QButtonGroup* m_chordGroup;
    QButtonGroup* m_partGroup;
    QPushButton* m_tempoButton;
    QPushButton* m_ok;
    QPushButton* m_second;
};
