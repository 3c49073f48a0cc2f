/*
 * Builds the about box from top to bottom in its constructor: the version in a list, a notice on
 * the libraries, the members button and OK. Texts follow the interface language where both are
 * given, and the controls get accessible names so that a screen reader can announce them.
 */
#include "app/shell/CAboutDlg.h"

#include "app/common/AppStrings.h"
#include "model/score/SharedUtilities.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    const bool japanese = platform::StringTable::language() == platform::UiLanguage::Japanese;
    setWindowTitle(japanese ? QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報") : QStringLiteral("Version Info"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    // A one-line list instead of a label: a list takes the keyboard focus, so the version can be
    // reached with Tab and read out.
    m_list = new QListWidget(this);
    m_list->setAccessibleName(japanese ? QStringLiteral("バージョン") : QStringLiteral("Version"));
    const std::string version = formatMessage(app_strings::load(app_strings::kVersionInfo), {kVersion});
    m_list->addItem(QString::fromStdString(version));
    layout->addWidget(m_list);
    auto* notice = new QLabel(japanese
            ? QStringLiteral("点字表示は BrlAPI、音声は speech-dispatcher、MusicXML の読み書きは Xerces-C を使います。")
            : QStringLiteral("Braille displays through BrlAPI, speech through speech-dispatcher, MusicXML through Xerces-C."),
        this);
    // Without wrapping, the long sentence would set the width of the whole box.
    notice->setWordWrap(true);
    notice->setAccessibleName(notice->text());
    layout->addWidget(notice);
    m_members = new QPushButton(QStringLiteral("Project Members"), this);
    m_members->setAccessibleName(m_members->text());
    // The lambda needs nothing from the box; naming this as context ends the connection with it.
    connect(m_members, &QPushButton::clicked, this, [] {
        platform::MsgBox::show(app_strings::load(app_strings::kCredits), platform::MbButtons::Ok,
            platform::MbIcon::Information);
    });
    layout->addWidget(m_members);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The standard button exists because Ok was asked for above; for a button not in the set,
    // button() would return null.
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
