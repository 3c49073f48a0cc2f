#pragma once

// The edit command window: the MIDI view's region edits by button, each
// showing the view's status text of what it did; buttons are enabled as the
// view's own commands are. No command opens it.

#include "midiedit/tools/CMothDialog.h"

#include <cstdint>

class QLabel;
class QLineEdit;

class CCommandDlg : public CMothDialog {
public:
    static constexpr int kTemplate = 679;
    static constexpr int kCopy = 2002;
    static constexpr int kCut = 2003;
    static constexpr int kWidth = 2004;
    static constexpr int kErase = 2005;
    static constexpr int kInsert = 2006;
    static constexpr int kMove = 2007;
    static constexpr int kOverwrite = 2008;
    static constexpr int kPaste = 2009;
    static constexpr int kInsertSpace = 2010;
    static constexpr int kStatus = 2011;
    static constexpr int kUndo = 2514;

    CCommandDlg();

    void onButton(int id);
    // The buttons' states from the view's region, paste buffer and width.
    void refreshStates();

    QLabel* statusLine() const { return m_status; }

protected:
    void onInitDialog(QDialog& window) override;
    void onDestroy() override;
    bool onWindowMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) override;

private:
    std::int32_t width() const;

    QLineEdit* m_width = nullptr;
    QLabel* m_status = nullptr;
};
