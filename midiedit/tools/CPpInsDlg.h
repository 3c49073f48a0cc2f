#pragma once

// The event insertion sheet: six pages (notes, controllers, program and
// channel messages, system exclusive templates, meta events, further
// controllers) from which one button press inserts one event at the MIDI
// views' cursor through CInsData. The sheet keeps what its pages share: the
// insertion tick, the cursor step, the note length and the automatic
// advance. The tool holder makes it when it opens and deletes it when it
// closes, so every opening starts from the defaults.

#include "midiedit/tools/CMothDialog.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class CGraphUpd;
class CPpInsDlg;
class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

// One labelled event button of a page.
struct SheetButton {
    std::uint16_t id;
    std::string_view label;
};

// What every page has: "Auto", "<<", ">>", the step edit and "UNDO".
class CPpInsPage {
public:
    CPpInsPage(CPpInsDlg& sheet, std::string caption, std::uint16_t group);
    virtual ~CPpInsPage();
    CPpInsPage(const CPpInsPage&) = delete;
    CPpInsPage& operator=(const CPpInsPage&) = delete;

    // Makes the page's widget in the sheet's tabs.
    QWidget* build(QWidget& parent);
    // The page became active: the sheet's step, and "Auto" again from the
    // shared flag when the page was shown before.
    void onSetActive();
    // An event button: a request of the page's group, then the advance.
    void pressButton(std::uint16_t id);
    void pressStep(bool forward);
    void pressUndo();
    void setAuto(bool on);
    void forgetControls();

    const std::string& caption() const { return m_caption; }
    QWidget* widget() const { return m_widget; }

protected:
    // The page's own controls.
    virtual void buildOwn(QWidget& page, QBoxLayout& layout) = 0;
    // Fields of the page's requests beyond group, id and tick.
    virtual void completeRequest(CGraphUpd&) {}
    virtual void forgetOwnControls() {}
    // Sends the request and, when it inserted and "Auto" is checked, moves on.
    void send(CGraphUpd& request);

    CPpInsDlg& m_sheet;

private:
    std::string m_caption;
    std::uint16_t m_group;
    bool m_shownBefore = false;
    QWidget* m_widget = nullptr;
    QCheckBox* m_auto = nullptr;
    QLineEdit* m_step = nullptr;
};

// The pages of buttons only (with a number edit on two of them).
class CPpInsButtons : public CPpInsPage {
public:
    CPpInsButtons(CPpInsDlg& sheet, std::string caption, std::uint16_t group, std::span<const SheetButton> buttons,
        int numberEdit = 0, std::string_view numberLabel = {});
    // The number typed in the page's edit (controller number or length).
    int number() const { return m_number; }
    void setNumber(int number);

protected:
    void buildOwn(QWidget& page, QBoxLayout& layout) override;
    void completeRequest(CGraphUpd& request) override;
    void forgetOwnControls() override { m_numberEdit = nullptr; }

private:
    std::span<const SheetButton> m_buttons;
    int m_numberId;
    std::string m_numberLabel;
    int m_number = 0;
    QLineEdit* m_numberEdit = nullptr;
};

class CPpInsCont : public CPpInsButtons {
public:
    explicit CPpInsCont(CPpInsDlg& sheet);
};
class CPpInsContEx : public CPpInsButtons {
public:
    explicit CPpInsContEx(CPpInsDlg& sheet);
};
class CPpInsProg : public CPpInsButtons {
public:
    explicit CPpInsProg(CPpInsDlg& sheet);
};
class CPpInsSysEx : public CPpInsButtons {
public:
    explicit CPpInsSysEx(CPpInsDlg& sheet);
};
class CPpInsMeta : public CPpInsButtons {
public:
    explicit CPpInsMeta(CPpInsDlg& sheet);
};

// The note page: length, dots, tuplet, division and gate of the notes.
class CPpInsNote : public CPpInsPage {
public:
    static constexpr int kLengthCount = 7;
    static constexpr int kDivisionCount = 8;

    explicit CPpInsNote(CPpInsDlg& sheet);

    void chooseLength(int index);
    void setUserLength(bool on);
    void setUserLengthText(const std::string& text);
    // 1 to 3 dots; pressing the one that is down releases it.
    void pressDot(int dots);
    // Divisor 3 or 5; pressing the one that is down releases it.
    void pressTuplet(int divisor);
    void chooseDivision(int index);
    void setUserDivision(bool on);
    void setUserDivisionText(const std::string& text);
    void setGate(int percent);
    void insertNote();
    void insertKeyboardNote(std::int32_t packedNote);
    // The on-screen keyboard opened or closed.
    void showKeyboardState(bool open);
    void pressKeyboard(bool down);

    std::int32_t baseLength = 480;
    double dotFactor = 1.0;
    int divisor = 1;
    std::string divisionText = "1";
    int gate = 75;
    int durationId = 4;
    int dots = 0;
    int divisionIndex = 0;
    int userLength = 0;
    int userDivision = 0;
    bool keyboardOpen = false;

protected:
    void buildOwn(QWidget& page, QBoxLayout& layout) override;
    void forgetOwnControls() override;

private:
    void updateLength();
    void showControls();
    void sendNote(std::int32_t packedNote);

    std::array<QPushButton*, kLengthCount> m_lengths{};
    QPushButton* m_userLength = nullptr;
    QLineEdit* m_userLengthEdit = nullptr;
    std::array<QPushButton*, 3> m_dots{};
    std::array<QPushButton*, 2> m_tuplets{};
    std::array<QPushButton*, kDivisionCount> m_divisions{};
    QPushButton* m_userDivision = nullptr;
    QLineEdit* m_divisionEdit = nullptr;
    QSlider* m_gateSlider = nullptr;
    QLineEdit* m_gateEdit = nullptr;
    QPushButton* m_keyboard = nullptr;
};

class CPpInsDlg : public CMothDialog {
public:
    static constexpr int kTool = 0;
    static constexpr int kKeyboardTool = 7;
    static constexpr int kPageCount = 6;

    CPpInsDlg();
    ~CPpInsDlg() override;

    void setView(CMothView* toolView);
    void setDocument(MidiSongDocument* toolDocument) { document = toolDocument; }
    void setCurrentTick(std::int32_t tick) { insertTick = tick; }
    // A tool's state changed through the tool holder.
    void notifyTool(int tool, int state);

    CPpInsNote& notePage() { return m_note; }
    CPpInsPage& page(int index);
    int currentPage() const;
    void setCurrentPage(int index);
    // Shows the step in the active page's edit.
    void showStep();

    std::int32_t insertTick = 0;
    std::int32_t step = 480;
    std::int32_t noteLength = 480;
    int autoAdvance = 1;

protected:
    void onInitDialog(QDialog& window) override;
    void onDestroy() override;
    KeyRoute onToolKey(QKeyEvent& event) override;
    int titleTextId() const override;

private:
    CPpInsNote m_note;
    CPpInsCont m_cont;
    CPpInsProg m_prog;
    CPpInsSysEx m_sysEx;
    CPpInsMeta m_meta;
    CPpInsContEx m_contEx;
    std::array<CPpInsPage*, kPageCount> m_pages;
    QTabWidget* m_tabs = nullptr;
};
