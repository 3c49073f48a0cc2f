/*
 * Shows a single check box for the alarm setting, read from the profile when the dialog starts and
 * kept in alarmOn with each click; nothing is written to the profile here.
 */
#include "dialogs/settings/DgSoundAlarm.h"

#include "dialogs/kit/DialogKit.h"
#include "platform/profile/Profile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

DgSoundAlarm::DgSoundAlarm(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("アラーム", "ALarm"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    // The OK text below brings its own "&O", so the letter is set aside before the other labels
    // receive theirs.
    mnemonics.reserve(QLatin1Char('O'));
    auto* layout = new QVBoxLayout(this);
    m_check = new QCheckBox(this);
    labelButton(mnemonics, m_check, 1266, text("1行のマス数を超えたときのアラーム音オン", "Ring alarms when colums overflow"));
    layout->addWidget(m_check);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    name(ok, 1, QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(mnemonics.add(text("キャンセル", "Cancel")), QDialogButtonBox::RejectRole);
    name(cancel, 2, cancel->text());
    layout->addWidget(buttons);
    // clicked does not fire on setChecked, so onInitDialog sets alarmOn itself.
    connect(m_check, &QCheckBox::clicked, this, [this](bool on) { alarmOn = on ? 1 : 0; });
    connect(ok, &QPushButton::clicked, this, &DgSoundAlarm::accept);
    connect(cancel, &QPushButton::clicked, this, &DgSoundAlarm::reject);
}

void DgSoundAlarm::onInitDialog()
{
    // Replaces whatever the caller put in alarmOn. Without a stored entry the alarm counts as on.
    alarmOn = platform::Profile::GetProfileInt("Settings", "Alarm", 1) != 0 ? 1 : 0;
    m_check->setChecked(alarmOn != 0);
}
