#pragma once

// Third page of the new-score wizard, also the structure change of an open
// score: the parts (staves with their clefs, pianos, lyric lines, the chord
// line), the layout type, blank lines between blocks and the drum channel.
// The page collects and checks the rows; the caller builds the parts.

#include "dialogs/kit/DgDialog.h"
#include "model/score/Score.h"
#include "translate/edit/ScoreSettingsValues.h"

#include <array>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class DgFileNew : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 16;
    // Pictures of the rows: 0-13 the clef, then the chord line and the lyric line.
    static constexpr int kChordLineImage = 15;
    static constexpr int kLyricLineImage = 16;

    explicit DgFileNew(QWidget* parent = nullptr);

    int mode = 0;   // 0 new score, 1 general settings, 2 structure change
    int result = 1; // 0 after Back
    std::array<int, kMaxRows> partKinds{};
    std::array<int, kMaxRows> chordFromUpper{};
    std::array<int, kMaxRows> clefs{};
    std::array<int, kMaxRows> fingerSigns{};
    std::array<int, kMaxRows> stringSigns{};
    int lineOverLine = 1;
    int rowCount = 0;
    int blankLineBetweenBlocks = 0;
    int blankLineAuto = 1;
    int channel10ForPart10 = 0;
    int entryCount = 0; // numbered entries of the rows, a piano counting once

    // One default staff row, without showing the page.
    void setDefaultPart();
    // Whether blocks of these rows want a blank line between them.
    int autoBlankLine() const;
    // The rows as part definitions.
    std::vector<PartDefinition> partDefinitions() const;
    // The page's values as a change of the score's structure takes them.
    FileNewValues values() const;

    QListWidget* partList() const { return m_list; }
    QPushButton* button(int id) const;
    QCheckBox* checkBox(int id) const;
    QRadioButton* radio(int id) const;
    QComboBox* clefBox() const { return m_otherClef; }

protected:
    void onInitDialog() override;

private:
    struct Row {
        int kind;
        int clef;
        int chordFromUpper;
        int finger;
        int strings;
        int image;
        std::string label;
    };
    void fillFromScore();
    void addStaff(int buttonId);
    void addPiano();
    void addChordLine();
    void addLyricLine();
    void deleteLast();
    void appendRow(const Row& row);
    void onAutoBlankLine();
    void onOk();
    void onBack();
    bool refuseWhenFull(int limit, int messageId);

    QListWidget* m_list;
    QComboBox* m_otherClef;
    QButtonGroup* m_layoutGroup;
};
