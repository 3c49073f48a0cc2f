/*
 * Builds the wizard's window in code and switches which part of it is visible. onInitDialog makes
 * the mode buttons, the three groups and the closing buttons, then sets the starting state;
 * buildChannel also fills the page pointers that the switching needs. chooseMode and choosePage
 * hide the old part and show the new one, with mode and channelPage remembering the choice. The
 * widgets belong to the window through their Qt parents, so onDestroy only drops the pointers.
 */
#include "midiedit/tools/CWizardDlg.h"

#include "midiedit/tools/ToolSupport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

using tool_support::name;

namespace {

// The order follows Mode, because the index of a button is what its click passes to chooseMode.
constexpr std::array<int, 3> kModeIds{2708, 2558, 2545};
constexpr int kChannels = 32;

struct Slider {
    const char* label;
    int id;
};
constexpr std::array<Slider, 6> kControlSliders{{
    {"Pan", 2577}, {"Reverb", 2578}, {"Chorus", 2566}, {"Volume", 2580}, {"Expression", 2567}, {"Modulation", 2568},
}};
constexpr std::array<const char*, 8> kNrpnNames{
    "Rate", "Depth", "Deley", "CutoffFreq", "Resonance", "Atack", "Decay", "Release"};

QLineEdit* edit(QWidget& parent, const QString& label, int id)
{
    auto* e = new QLineEdit(&parent);
    name(*e, label, id);
    return e;
}

QSlider* slider(QWidget& parent, const QString& label, int id)
{
    auto* s = new QSlider(Qt::Horizontal, &parent);
    s->setRange(0, 127);
    name(*s, label, id);
    return s;
}

} // namespace

CWizardDlg::CWizardDlg() : CMothDialog(kTemplate, "SMF Wizard", "", kNoTool) {}

void CWizardDlg::onInitDialog(QDialog& window)
{
    auto* layout = new QVBoxLayout(&window);
    auto* modes = new QHBoxLayout;
    const std::array<QString, 3> modeNames{QStringLiteral("System"), QStringLiteral("Item"), QStringLiteral("Channel")};
    for (std::size_t i = 0; i < m_modes.size(); ++i) {
        m_modes[i] = new QRadioButton(modeNames[i], &window);
        name(*m_modes[i], modeNames[i], kModeIds[i]);
        modes->addWidget(m_modes[i]);
        // clicked comes from the user and not from setChecked, so chooseMode can check a button
        // without being called again. The window as context ends the connection with it.
        QObject::connect(m_modes[i], &QRadioButton::clicked, &window, [this, i] { chooseMode(static_cast<int>(i)); });
    }
    layout->addLayout(modes);
    // The places match Mode's values. buildChannel must have run before m_pages[1] is used below.
    m_groups = {buildSystem(window), buildItem(window), buildChannel(window)};
    for (QWidget* g : m_groups) {
        layout->addWidget(g);
        // A widget hidden explicitly stays hidden when its parent is shown, so only the group
        // shown further down appears.
        g->hide();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
    name(*buttons->button(QDialogButtonBox::Ok), QStringLiteral("OK"), 1);
    name(*buttons->button(QDialogButtonBox::Cancel), QStringLiteral("Cancel"), 2);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
    layout->addWidget(buttons);
    // The state is set directly, since chooseMode(System) would skip the show while mode already
    // is System. This also puts a window built again back on the first mode and page.
    mode = System;
    channelPage = 0;
    m_pages[1]->hide();
    m_groups[System]->show();
    m_modes[System]->setChecked(true);
}

void CWizardDlg::onDestroy()
{
    // Null pointers make chooseMode and choosePage return at once until a window is built again;
    // mode and channelPage keep their last values until then.
    m_groups.fill(nullptr);
    m_modes.fill(nullptr);
    m_pages.fill(nullptr);
    m_pageTabs = nullptr;
}

QWidget* CWizardDlg::buildSystem(QWidget& parent)
{
    auto* group = new QWidget(&parent);
    auto* layout = new QGridLayout(group);
    auto* tabs = new QTabBar(group);
    tabs->addTab(QStringLiteral("Common"));
    name(*tabs, QStringLiteral("Common"), 2712);
    layout->addWidget(tabs, 0, 0, 1, 4);
    auto* reset = new QGroupBox(QStringLiteral("Reset"), group);
    auto* resetRow = new QHBoxLayout(reset);
    const std::array<std::pair<const char*, int>, 3> resets{{{"GM System On", 2564}, {"GS Reset", 2565}, {"Custum", 2563}}};
    for (const auto& [text, id] : resets) {
        // Radio buttons with the same parent exclude each other: these three have the group box as
        // parent, so they stay independent of Major and Minor, whose parent is the group widget.
        auto* radio = new QRadioButton(QString::fromLatin1(text), reset);
        name(*radio, QString::fromLatin1(text), id);
        resetRow->addWidget(radio);
    }
    resetRow->addWidget(edit(*reset, QStringLiteral("Custum"), 2550));
    layout->addWidget(reset, 1, 0, 1, 4);

    layout->addWidget(new QLabel(QStringLiteral("Time Signature"), group), 2, 0);
    auto* numerator = new QSpinBox(group);
    name(*numerator, QStringLiteral("Time Signature numerator"), 2553);
    auto* denominator = new QSpinBox(group);
    name(*denominator, QStringLiteral("Time Signature denominator"), 2551);
    layout->addWidget(numerator, 2, 1);
    layout->addWidget(denominator, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("Key Signature"), group), 3, 0);
    auto* key = new QSpinBox(group);
    // Key signatures in MIDI files run from seven flats (-7) to seven sharps (7), with 0 for none.
    key->setRange(-7, 7);
    name(*key, QStringLiteral("Key Signature"), 2552);
    layout->addWidget(key, 3, 1);
    auto* major = new QRadioButton(QStringLiteral("Major"), group);
    name(*major, QStringLiteral("Major"), 2559);
    auto* minor = new QRadioButton(QStringLiteral("Minor"), group);
    name(*minor, QStringLiteral("Minor"), 2560);
    layout->addWidget(major, 3, 2);
    layout->addWidget(minor, 3, 3);
    layout->addWidget(new QLabel(QStringLiteral("Tempo  M.M.="), group), 4, 0);
    layout->addWidget(edit(*group, QStringLiteral("Tempo"), 2555), 4, 1);
    layout->addWidget(new QLabel(QStringLiteral("Seq/TrackName"), group), 5, 0);
    layout->addWidget(edit(*group, QStringLiteral("Seq/TrackName"), 2557), 5, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("CopyRight"), group), 6, 0);
    layout->addWidget(edit(*group, QStringLiteral("CopyRight"), 2549), 6, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Text"), group), 7, 0);
    auto* text = new QPlainTextEdit(group);
    // Tab leaves the field instead of typing a tab, so the keyboard can move on to the next
    // control.
    text->setTabChangesFocus(true);
    name(*text, QStringLiteral("Text"), 2556);
    layout->addWidget(text, 7, 1, 1, 3);
    return group;
}

QWidget* CWizardDlg::buildItem(QWidget& parent)
{
    auto* group = new QWidget(&parent);
    auto* layout = new QGridLayout(group);
    auto* tabs = new QTabBar(group);
    for (const char* item : {"Pan", "Reverb", "Chorus", "Volume", "Expression", "Modulation", "BendRange"})
        tabs->addTab(QString::fromLatin1(item));
    name(*tabs, QStringLiteral("Item"), 2711);
    layout->addWidget(tabs, 0, 0, 1, 6);
    for (int ch = 0; ch < kChannels; ++ch) {
        const QString label = QStringLiteral("Ch%1").arg(ch + 1, 2);
        auto* use = new QCheckBox(label, group);
        name(*use, label, 2676 + ch);
        auto* value = new QLabel(QStringLiteral("127"), group);
        value->setObjectName(QStringLiteral("id%1").arg(2644 + ch));
        // Two blocks of 16 channels, three columns each, below the tabs in row 0: ch = 17 goes to
        // row 2, columns 3 to 5, with ids 2693 for the box, 2598 for the slider and 2661 for the
        // label.
        const int row = 1 + ch % 16;
        const int column = (ch / 16) * 3;
        layout->addWidget(use, row, column);
        layout->addWidget(slider(*group, label, 2581 + ch), row, column + 1);
        layout->addWidget(value, row, column + 2);
    }
    return group;
}

QWidget* CWizardDlg::buildChannel(QWidget& parent)
{
    auto* group = new QWidget(&parent);
    auto* layout = new QGridLayout(group);
    auto* channels = new QTabBar(group);
    for (int ch = 0; ch < kChannels; ++ch)
        channels->addTab(QString::number(ch + 1));
    name(*channels, QStringLiteral("Channel"), 2709);
    layout->addWidget(channels, 0, 0, 1, 4);
    auto* use = new QCheckBox(QStringLiteral("Use This Channel"), group);
    name(*use, use->text(), 2543);
    layout->addWidget(use, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("BankNo.  MSB"), group), 2, 0);
    layout->addWidget(edit(*group, QStringLiteral("BankNo. MSB"), 2547), 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("LSB"), group), 2, 2);
    layout->addWidget(edit(*group, QStringLiteral("BankNo. LSB"), 2546), 2, 3);
    layout->addWidget(new QLabel(QStringLiteral("ProgramNo."), group), 3, 0);
    layout->addWidget(edit(*group, QStringLiteral("ProgramNo."), 2554), 3, 1);
    auto* portMeta = new QCheckBox(QStringLiteral("Use PortMetaEvent"), group);
    name(*portMeta, portMeta->text(), 2538);
    auto* portA = new QRadioButton(QStringLiteral("OutPut to A Port"), group);
    name(*portA, portA->text(), 2561);
    auto* portB = new QRadioButton(QStringLiteral("OutPut to B Port"), group);
    name(*portB, portB->text(), 2562);
    layout->addWidget(portMeta, 4, 0);
    layout->addWidget(portA, 4, 1);
    layout->addWidget(portB, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("Seq/TrackName"), group), 5, 0);
    layout->addWidget(edit(*group, QStringLiteral("Seq/TrackName"), 2548), 5, 1, 1, 3);

    m_pageTabs = new QTabBar(group);
    m_pageTabs->addTab(QStringLiteral("Control"));
    m_pageTabs->addTab(QStringLiteral("NRPN"));
    name(*m_pageTabs, QStringLiteral("Page"), 2710);
    layout->addWidget(m_pageTabs, 6, 0, 1, 4);

    auto* control = new QWidget(group);
    auto* controlLayout = new QGridLayout(control);
    auto* resetAll = new QCheckBox(QStringLiteral("ResetAllControler"), control);
    name(*resetAll, resetAll->text(), 2539);
    controlLayout->addWidget(resetAll, 0, 0, 1, 3);
    int row = 1;
    for (const Slider& s : kControlSliders) {
        controlLayout->addWidget(new QLabel(QString::fromLatin1(s.label), control), row, 0);
        controlLayout->addWidget(slider(*control, QString::fromLatin1(s.label), s.id), row, 1);
        ++row;
    }
    auto* nrpn = new QWidget(group);
    auto* nrpnLayout = new QGridLayout(nrpn);
    for (std::size_t i = 0; i < kNrpnNames.size(); ++i) {
        const QString label = QString::fromLatin1(kNrpnNames[i]);
        auto* use = new QCheckBox(label, nrpn);
        // Three runs of eight ids: i = 3, CutoffFreq, gets 2524 for the box, 2532 for the value
        // label and 2572 for the slider. A ninth name would make the box ids run into the labels'
        // at 2529.
        name(*use, label, 2521 + static_cast<int>(i));
        auto* value = new QLabel(QStringLiteral("0"), nrpn);
        value->setObjectName(QStringLiteral("id%1").arg(2529 + static_cast<int>(i)));
        nrpnLayout->addWidget(use, static_cast<int>(i), 0);
        nrpnLayout->addWidget(slider(*nrpn, label, 2569 + static_cast<int>(i)), static_cast<int>(i), 1);
        nrpnLayout->addWidget(value, static_cast<int>(i), 2);
    }
    // Index 0 is Control and 1 is NRPN, matching the order of the tabs. Both share one grid cell,
    // so one of them must be hidden at a time.
    m_pages = {control, nrpn};
    layout->addWidget(control, 7, 0, 1, 4);
    layout->addWidget(nrpn, 7, 0, 1, 4);
    // Connected after the tabs are added, because the first addTab already emits currentChanged.
    QObject::connect(m_pageTabs, &QTabBar::currentChanged, group, [this](int index) { choosePage(index); });
    return group;
}

void CWizardDlg::chooseMode(int next)
{
    // The groups are null before a window is built and after onDestroy; modes outside 0 to 2 would
    // index past the arrays.
    if (next < System || next > Channel || !m_groups[0])
        return;
    if (next != mode) {
        m_groups[static_cast<std::size_t>(mode)]->hide();
        m_groups[static_cast<std::size_t>(next)]->show();
        if (next == Channel) {
            // The page last chosen comes back: with channelPage 1, page 1 is shown and 1 - 1 = 0
            // is hidden.
            m_pages[static_cast<std::size_t>(channelPage)]->show();
            m_pages[static_cast<std::size_t>(1 - channelPage)]->hide();
        }
        mode = next;
    }
    // Also run when the mode is unchanged, so that the button agrees after a call from code.
    m_modes[static_cast<std::size_t>(next)]->setChecked(true);
}

void CWizardDlg::choosePage(int page)
{
    // A page change outside the channel settings is ignored and not remembered.
    if (page < 0 || page > 1 || !m_pages[0] || mode != Channel)
        return;
    // Hiding before showing matters when the page is the current one: it ends up visible, where
    // the other order would leave the cell empty.
    m_pages[static_cast<std::size_t>(channelPage)]->hide();
    m_pages[static_cast<std::size_t>(page)]->show();
    channelPage = page;
    if (m_pageTabs && m_pageTabs->currentIndex() != page) {
        // Called from code, the tab must follow; without the blocker, currentChanged would call
        // choosePage again.
        const QSignalBlocker quiet(m_pageTabs);
        m_pageTabs->setCurrentIndex(page);
    }
}
