#pragma once

// The on-screen keyboard, tool 7 of the tool holder: a window with the
// keyboard panel that plays keys on the chosen channel and velocity and
// hands them to the open insertion tool.

#include "midiedit/KeyBoardPanel.h"
#include "midiedit/tools/CMothDialog.h"

#include <QPointer>


class CKeyBoardDlg : public CMothDialog {
public:
    static constexpr int kTemplate = 681;
    static constexpr int kTool = 7;

    CKeyBoardDlg();
    ~CKeyBoardDlg() override;

    // The tool holder reports an open, close or toggle of a tool and its result;
    // the insertion sheet (0) and the insert dialog (4) become the insert target.
    void toolReported(int tool, int result);
    bool insertTarget() const { return m_insertTarget; }
    // The panel while the window is open.
    KeyBoardPanel* panel() const { return m_panel; }

protected:
    void onInitDialog(QDialog& window) override;
    void onDestroy() override;
    int titleTextId() const override;

private:
    QPointer<KeyBoardPanel> m_panel;
    bool m_insertTarget = false;
};
