#pragma once

// Which part each line of the score's line template shows. The dialog works
// on its own copy of the template: it builds the list of parts that lines can
// show (staves with a clef, both hands of a piano, lyric and chord-name
// lines, one blank line at the end) and gives the caret's line, the lines
// below it or a number of lines a part from that list. It closes with OK
// after an apply (the copy's apply flag set) or after Clear All (the flag
// clear); the caller then sets or clears the score's template.

#include "dialogs/kit/DgDialog.h"

#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class ScTempLineName;

class DgEditChangePart : public DgDialog {
    Q_OBJECT
public:
    // What a template line shows besides a part index.
    static constexpr int kHeaderLine = -1;
    static constexpr int kUntouchedLine = -2; // left alone by the applies over several lines
    static constexpr int kBlankLine = -3;

    // `caretLine` is the index of the caret's line in the template, -1 when the
    // template has none for it (then nothing can be applied to lines).
    DgEditChangePart(const ScTempLineName& lineTemplate, int caretLine, QWidget* parent = nullptr);
    ~DgEditChangePart() override;

    // The working copy: what the score's template becomes when applied.
    const ScTempLineName& workingCopy() const { return *m_copy; }
    bool applied() const;

    // A list position as a line's part (header line first, then the parts,
    // then the blank line when the list has one), and back; nullopt when the
    // part has no position.
    static int partOfPosition(int position, int partCount);
    static std::optional<int> positionOfPart(int part, int partCount, bool blankLine);

    QListWidget* partList() const { return m_list; }
    QComboBox* clefBox() const { return m_clefs; }
    QSpinBox* lineCountBox() const { return m_lineCount; }
    QPushButton* button(int id) const;
    QCheckBox* checkBox(int id) const;

private:
    void buildControls();
    void fillPartList();
    bool hasBlankLine() const;
    int partCount() const;

    void appendPartType(int kind, int clef, int chordDirection, int finger, int strings);
    void addSingleStaff();
    void addPiano();
    void addTextLine(int kind);
    void addBlankLine();
    void deleteLast();

    // The selected position as a line's part; tells the user and answers
    // nullopt when nothing is selected.
    std::optional<int> chosenPart();
    bool blankLineChosen() const;
    void applyCurrentLine();
    void applyToEnd();
    void applyLineCount();
    void clearAll();
    void closeApplied();

    std::unique_ptr<ScTempLineName> m_copy;
    int m_caretLine;
    int m_listedParts = 0; // the parts the list shows
    QListWidget* m_list = nullptr;
    QComboBox* m_clefs = nullptr;
    QSpinBox* m_lineCount = nullptr;
    QButtonGroup* m_rightHand = nullptr;
    QButtonGroup* m_leftHand = nullptr;
};
