#pragma once

// The event insertion dialog: the user picks a kind of event, then an event
// of that kind (or a note length), and inserts it at the MIDI views' cursor;
// the cursor moves on by the step after each insertion while "forward after
// input" is checked. The insertion itself is CInsData's.

#include "midiedit/tools/InsertionDialog.h"

#include <cstdint>
#include <span>
#include <string_view>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CEvInsertDlg : public InsertionDialog {
public:
    static constexpr int kTemplate = 713;
    static constexpr int kTool = 4;

    // One entry of the event list: its name and control id, or for notes its
    // length with the duration id, dots and division index.
    struct Entry {
        std::string_view name;
        std::int32_t value;  // control id, or the note length in ticks
        std::int32_t durationId = 0;
        std::int32_t dots = 0;
        std::int32_t division = 0;
    };
    struct Kind {
        std::string_view name;
        std::uint16_t group;
        std::span<const Entry> entries;
    };
    static std::span<const Kind> kinds();
    static constexpr int kQuarterEntry = 2;

    CEvInsertDlg();

    void insertKeyboardNote(std::int32_t packedNote);
    // Nothing to enable or disable here.
    void enableControls(bool) {}

    // Selects a kind and an entry of the lists, as the user would.
    void selectKind(int kind);
    void selectEntry(int entry);
    // The buttons.
    void onInput();
    void onBack();
    void onForward();
    void onUndo();
    void onMidiIn(bool down);

    std::int32_t step = 480;
    std::int32_t noteLength = 480;
    std::int32_t division = 0;
    std::string divisionText = "1";
    int advanceAfterInput = 1;

protected:
    void onInitDialog(QDialog& window) override;
    KeyRoute onToolKey(QKeyEvent& event) override;
    void onDestroy() override;

private:
    void fillEvents();
    void onEntryChanged();
    // Inserts the selected entry and speaks what was inserted: true when it was.
    bool insertSelected();
    // An event of a group other than notes, by its control id.
    bool insertEvent(std::uint16_t group, std::int32_t controlId);
    void moveCursor(bool forward);

    int m_kind = 0;
    int m_entry = kQuarterEntry;
    QListWidget* m_kinds = nullptr;
    QListWidget* m_events = nullptr;
    QLineEdit* m_stepEdit = nullptr;
    QCheckBox* m_advance = nullptr;
    QPushButton* m_midiIn = nullptr;
};
