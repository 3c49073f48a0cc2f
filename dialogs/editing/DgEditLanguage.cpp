/*
 * Offers the two score languages and writes the choice to language only on OK.
 */
#include "dialogs/editing/DgEditLanguage.h"

#include "dialogs/kit/DialogForm.h"

#include <QComboBox>
#include <QPushButton>

using namespace dialog_kit;

DgEditLanguage::DgEditLanguage(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("言語の変更", "Language"));
    // Item positions are the stored values, 0 English and 1 Japanese, so a change of order here
    // would change what language means.
    m_language = form.combo(10145, text("言語", "Language"), {text("英語", "English"), text("日本語", "Japanese")});
    form.note(text("点字の変更は行いませんのでご注意ください。", "The braille already written is not changed."));
    auto [ok, cancel] = form.closeButtons(QStringLiteral("OK"), text("キャンセル", "Cancel"));
    (void)cancel;
    connect(ok, &QPushButton::clicked, this, [this] {
        language = m_language->currentIndex();
        accept();
    });
}

void DgEditLanguage::onInitDialog()
{
    selectPosition(m_language, language);
}
