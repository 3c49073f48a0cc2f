/*
 * Shows a fixed warning and lets the user go on with Next or stop; the dialog has no fields of its
 * own, so the caller learns the answer from the dialog's result alone.
 */
#include "dialogs/editing/DgEditHeaderCheck.h"

#include "dialogs/kit/DialogForm.h"

#include <QLabel>
#include <QPushButton>

using namespace dialog_kit;

DgEditHeaderCheck::DgEditHeaderCheck(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("ヘッダ部の確認", "Check Header"));
    const QString message = text("ヘッダ部の仮翻訳の行、非翻訳点字、非出力点字は削除されます。\n"
                                 "ヘッダ部を変更したくない場合はキャンセルし、個別の変更\n"
                                 "（言語、和音の書き方、パート構成）をご利用ください。",
        "Untranslated header lines, non-translated braille and non-output braille of the header will be "
        "removed.\nTo keep the header, cancel and change the language, the chord type or the parts one by one.");
    QLabel* label = form.note(message);
    label->setAlignment(Qt::AlignCenter);
    // A label takes no keyboard focus by default, so the message is also the dialog's description
    // for screen readers.
    setAccessibleDescription(message);
    auto [ok, cancel] = form.closeButtons(text("次へ>>", "Next >>"), text("キャンセル", "Cancel"));
    (void)cancel;
    connect(ok, &QPushButton::clicked, this, &DgEditHeaderCheck::accept);
}
