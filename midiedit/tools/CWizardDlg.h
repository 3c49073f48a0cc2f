#pragma once

// The SMF wizard: a modal dialog that browses three groups of settings for a
// new Standard MIDI File (system, per item, per channel). Choosing a mode
// shows that group's controls and hides the others; on the channel settings
// a second row of tabs switches between the controller page and the NRPN
// page. It reads nothing back and changes nothing: OK and Cancel just close.

#include "midiedit/tools/CMothDialog.h"

#include <array>

class QRadioButton;
class QTabBar;
class QWidget;

class CWizardDlg : public CMothDialog {
public:
    static constexpr int kTemplate = 689;
    enum Mode { System = 0, Item = 1, Channel = 2 };

    CWizardDlg();

    // Builds the controls into a window (what the modal run does first).
    void buildInto(QDialog& window) { onInitDialog(window); }
    void chooseMode(int mode);
    // The channel settings' page tab (0 Control, 1 NRPN).
    void choosePage(int page);

    int mode = System;
    int channelPage = 0;
    QWidget* group(int which) const { return m_groups[static_cast<std::size_t>(which)]; }
    QWidget* channelPageWidget(int which) const { return m_pages[static_cast<std::size_t>(which)]; }

protected:
    void onInitDialog(QDialog& window) override;
    void onDestroy() override;

private:
    QWidget* buildSystem(QWidget& parent);
    QWidget* buildItem(QWidget& parent);
    QWidget* buildChannel(QWidget& parent);

    std::array<QWidget*, 3> m_groups{};
    std::array<QRadioButton*, 3> m_modes{};
    std::array<QWidget*, 2> m_pages{};
    QTabBar* m_pageTabs = nullptr;
};
