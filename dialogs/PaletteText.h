#pragma once

// The text of a Japanese and English pair in the dialogs' user-interface
// language.

#include "dialogs/DialogKit.h"
#include "model/score/ConstantTables.h"

#include <string_view>

inline std::string_view pickText(const TextPair& pair)
{
    return dialog_kit::japanese() ? pair.ja : pair.en;
}
