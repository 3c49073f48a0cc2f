/*
 * Turns one stored number into an on/off choice with a count and back, where 0 stands for off.
 */
#include "dialogs/settings/DgBackup.h"

#include "dialogs/kit/DialogForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QSpinBox>

using namespace dialog_kit;

DgBackup::DgBackup(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("自動バックアップの設定", "Set Auto Backup"));
    m_on = form.radios({{1095, text("自動バックアップを行わない", "Set Auto Backup Off")},
        {1117, text("自動バックアップを行う", "Set Auto Backup On")}});
    m_count = form.spin(1012, text("頻度：", "Frequency:") + text("（回ごと）", " (Times)"), 1, 100);
    auto [ok, cancel] = form.closeButtons(QStringLiteral("OK"), text("ｷｬﾝｾﾙ", "Cancel"));
    (void)cancel;
    connect(m_on, &QButtonGroup::idClicked, this, &DgBackup::onChoice);
    connect(ok, &QPushButton::clicked, this, &DgBackup::onOk);
}

void DgBackup::onInitDialog()
{
    // The radio ids double as the values of `on`. A stored 0 selects off and leaves the proposed
    // 10 in the disabled box.
    on = count != 0 ? 1 : 0;
    m_count->setValue(on ? count : kProposedCount);
    if (!on)
        count = kProposedCount;
    m_on->button(on)->setChecked(true);
    m_count->setEnabled(on != 0);
}

void DgBackup::onChoice(int choice)
{
    on = choice;
    m_count->setEnabled(on != 0);
    // Each click on the "on" button puts the proposed 10 back, replacing a number typed before.
    if (on)
        m_count->setValue(kProposedCount);
}

void DgBackup::onOk()
{
    // With off chosen the answer is 0, whatever number the disabled box still shows.
    count = on ? spinValue(m_count) : 0;
    accept();
}
