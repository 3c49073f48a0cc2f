/*
 * Asks from how many notes on a doubled slur counts, with two radio buttons for 4 and 5 notes.
 * onInitDialog reads the stored number and selects the matching button; OK puts the choice, 0 or
 * 1, into doubleSlurChoice. Storing the new number is left to the caller, which adds kFewestNotes
 * to the choice.
 */
#include "dialogs/translation/DgTransGrobalCheckOption.h"

#include "dialogs/kit/DialogKit.h"
#include "platform/profile/Profile.h"
#include "translate/TranslateServices.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace dialog_kit;

DgTransGrobalCheckOption::DgTransGrobalCheckOption(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("グローバルチェック　詳細設定", "Grobal Check Option"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    mnemonics.reserve(QLatin1Char('O'));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(text("スラーの連続・終了", "Double Slur can use more than"), this);
    auto* boxLayout = new QVBoxLayout(box);
    m_choice = new QButtonGroup(this);
    // Both languages mean the same limits: "more than 3 notes" in English is "4 notes or more" in
    // Japanese.
    const std::array<std::tuple<int, std::string_view, std::string_view>, 2> radios = {{
        {10148, "4音符以上", "3 notes"},
        {10149, "5音符以上", "4 notes"},
    }};
    // The button ids 0 and 1 are the values of doubleSlurChoice, so the order of the table
    // matters.
    int value = 0;
    for (const auto& [id, japaneseText, englishText] : radios) {
        auto* radio = new QRadioButton(box);
        labelButton(mnemonics, radio, id, text(japaneseText, englishText));
        // The group title is put in front because a number of notes alone does not tell a screen
        // reader user what it limits.
        radio->setAccessibleName(box->title() + QStringLiteral(": ") + radio->accessibleName());
        m_choice->addButton(radio, value++);
        boxLayout->addWidget(radio);
    }
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    name(ok, 1, QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(mnemonics.add(text("キャンセル", "Cancel")), QDialogButtonBox::RejectRole);
    name(cancel, 2, cancel->text());
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        doubleSlurChoice = m_choice->checkedId() == 1 ? 1 : 0;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &DgTransGrobalCheckOption::reject);
}

void DgTransGrobalCheckOption::onInitDialog()
{
    int value = platform::Profile::GetProfileInt("Settings", "GrobalCheckOptionDoubleSlurNotes", kFewestNotes);
    // Only 4 and 5 have a button; a stored 9 becomes 4 and so choice 0. Without this the lookup of
    // the button below would return null.
    if (value != kFewestNotes && value != kFewestNotes + 1)
        value = kFewestNotes;
    if (EditorSettings* settings = TranslateServices::settings.get())
        settings->setDoubleSlurOption(value);
    doubleSlurChoice = value - kFewestNotes;
    m_choice->button(doubleSlurChoice)->setChecked(true);
}
