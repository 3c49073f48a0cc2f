/*
 * Builds a small form with a track number, a channel number and two buttons. The constructor does
 * all the work, and the values are read through the spin boxes themselves.
 */
#include "dialogs/editing/DgChannel.h"

#include "dialogs/kit/DialogKit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace dialog_kit;

namespace {

// Tracks and the MIDI lines of both ports, counted from 1.
constexpr int kTracks = 48;
// Two ports of 16 MIDI channels each: 2 x 16 = 32.
constexpr int kLines = 32;

// parent owns the new box. A QSpinBox starts at 0, so setting the range from 1 also moves its
// value to 1.
QSpinBox* numberBox(QWidget* parent, int highest)
{
    auto* box = new QSpinBox(parent);
    box->setRange(1, highest);
    return box;
}

} // namespace

DgChannel::DgChannel(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("チャンネル番号設定", "Channel Number Setting"));
    setAccessibleName(windowTitle());
    // One object serves all four captions, so that their shortcut letters can be kept apart.
    Mnemonics mnemonics;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_track = numberBox(this, kTracks);
    form->addRow(buddyLabel(mnemonics, text("トラック番号", "Track Number"), m_track, kTrackField), m_track);
    m_channel = numberBox(this, kLines);
    form->addRow(buddyLabel(mnemonics, text("チャンネル番号", "Channel Number"), m_channel, kChannelField),
                 m_channel);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    // Added without a text because labelButton supplies the caption just below.
    auto* setting = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    labelButton(mnemonics, setting, kSetting, text("設定", "Setting"));
    auto* close = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    labelButton(mnemonics, close, kClose, text("閉じる", "Close"));
    layout->addWidget(buttons);
    // The Setting button takes nothing yet; Close and Escape end the dialog.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}
