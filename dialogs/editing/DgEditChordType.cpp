/*
 * Builds a form with three writing-method radios and one check box. The caller sets method and
 * autoChange beforehand, onInitDialog copies them to the controls, and OK copies the controls back
 * before accepting, so leaving without OK keeps the caller's values.
 */
#include "dialogs/editing/DgEditChordType.h"

#include "dialogs/kit/DialogForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>

using namespace dialog_kit;

DgEditChordType::DgEditChordType(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("和音の書き方の変更", "Chord Type"));
    form.beginGroup(text("和音の書き方", "Chord Type"));
    m_method = form.radios({{10136, text("音程法", "Intervals Type")}, {10137, text("音符法１", "Lower Note Type 1")},
        {10138, text("音符法２", "Lower Note Type 2")}});
    form.endGroup();
    m_autoChange = form.check(1266, text("点字を自動変更する", "Change Braille Automatically"));
    auto [ok, cancel] = form.closeButtons(QStringLiteral("OK"), text("キャンセル", "Cancel"));
    (void)cancel;
    connect(ok, &QPushButton::clicked, this, [this] {
        autoChange = m_autoChange->isChecked() ? 1 : 0;
        method = m_method->checkedId();
        accept();
    });
}

void DgEditChordType::onInitDialog()
{
    // button() answers null for an id outside the group, so an unknown method checks no radio.
    if (QAbstractButton* radio = m_method->button(method))
        radio->setChecked(true);
    m_autoChange->setChecked(autoChange != 0);
}
