#pragma once

// The text of a Japanese and English pair in the dialogs' user-interface
// language.

#include "dialogs/kit/DialogKit.h"
#include "model/score/ConstantTables.h"

#include <QAbstractButton>

#include <string_view>

inline std::string_view pickText(const TextPair& pair)
{
    return dialog_kit::japanese() ? pair.ja : pair.en;
}

// A button whose mnemonic letter the dialog keeps for it (reserved before the
// other labels took theirs): the letter is marked in the label, or added as
// "(&X)" when the label has none (Japanese texts).
inline void labelReservedButton(QAbstractButton* button, int id, const QString& label, QChar letter)
{
    QString text = label;
    const qsizetype at = text.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.insert(at, QLatin1Char('&'));
    else
        text += QStringLiteral("(&") + letter.toUpper() + QLatin1Char(')');
    button->setText(text);
    dialog_kit::name(button, id, label);
}
