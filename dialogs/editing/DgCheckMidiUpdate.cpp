/*
 * Asks before MIDI data is overwritten and offers a check box to stop asking. The constructor
 * builds empty message widgets, and onInitDialog fills in the texts.
 */
#include "dialogs/editing/DgCheckMidiUpdate.h"

#include "dialogs/kit/DialogKit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

DgCheckMidiUpdate::DgCheckMidiUpdate(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("MIDI上書き確認", "Check Midi Auto Update"));
    auto* layout = new QVBoxLayout(this);
    const MessageWithCheck parts = addMessageWithCheck(this, layout);
    m_message = parts.message;
    m_check = parts.check;
    const OkCancel buttons = okCancelButtons(this);
    layout->addWidget(buttons.box);
    // neverAsk is written only on OK, so a tick followed by Cancel has no effect. It is set before
    // accept, which signals the end at once.
    connect(buttons.ok, &QPushButton::clicked, this, [this] {
        neverAsk = m_check->isChecked() ? 1 : 0;
        accept();
    });
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DgCheckMidiUpdate::onInitDialog()
{
    Mnemonics mnemonics;
    // O and C are set aside for OK and Cancel before the check box gets its caption.
    mnemonics.reserve(QLatin1Char('O'));
    mnemonics.reserve(QLatin1Char('C'));
    showMessageWithCheck(this, mnemonics, {m_message, m_check},
        toUtf8(text("MIDIデータが上書きされます。よろしいですか？", "MIDI Data will be overwritten. Is it OK?")),
        toUtf8(text("以後、この確認を行わずに上書きする", "Never show this dialog.")));
}
