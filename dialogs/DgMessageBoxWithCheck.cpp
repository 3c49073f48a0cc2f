/*
 * Shows a message with one check box and an OK button. setMessage stores the two texts and
 * onInitDialog puts them into the widgets, so setMessage has to come first.
 */
#include "dialogs/DgMessageBoxWithCheck.h"

#include "dialogs/DialogKit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialog_kit;

DgMessageBoxWithCheck::DgMessageBoxWithCheck(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(QStringLiteral("Dot'wen"));
    auto* layout = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    layout->addWidget(m_message);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("1266"));
    layout->addWidget(m_check);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    name(ok, 1, QStringLiteral("OK"));
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The tick is stored as 1 or 0, and only by OK; closing with Escape leaves checked as it
        // was. It is stored before accept, which signals the end of the dialog at once.
        checked = m_check->isChecked() ? 1 : 0;
        accept();
    });
}

void DgMessageBoxWithCheck::setMessage(std::string_view message, std::string_view check)
{
    messageText = message;
    checkText = check;
}

void DgMessageBoxWithCheck::onInitDialog()
{
    // The tick is cleared on each initialisation, so an earlier answer does not carry over.
    m_check->setChecked(false);
    Mnemonics mnemonics;
    // OK has its O fixed in the constructor, so the letter is set aside before the check box gets
    // its caption.
    mnemonics.reserve(QLatin1Char('O'));
    labelButton(mnemonics, m_check, 1266, fromUtf8(checkText));
    m_message->setText(fromUtf8(messageText));
    setAccessibleName(fromUtf8(messageText));
    setAccessibleDescription(fromUtf8(messageText));
}
