#pragma once

// The texts the editing engine shows and speaks: string-table messages by
// number (registered on first use) and the Japanese/English pairs written in
// the code, each chosen by the locale test.

#include <string>
#include <string_view>

namespace engine_texts {

inline constexpr int kBarLineInHeader = 2760;
inline constexpr int kBlankLineInput = 2815;
inline constexpr int kBarLinePasteInHeader = 2816;
inline constexpr int kLastReturnOfTopOrHeader = 2817;
inline constexpr int kLastReturnOfPart = 2818;
inline constexpr int kNoTranslationInfo = 2832;
inline constexpr int kStemGroupNote = 3280;

// A string-table message in the user-interface language.
// Registers the engine's string-table texts (once, at start-up).
void registerStrings();
std::string load(int id);

struct TextPair {
    std::string_view japanese;
    std::string_view english;
    // The text the locale test chooses.
    std::string_view text() const;
};

inline constexpr TextPair kNonOutputCell{"非出力行には入力できません", "You cannot input to non output line."};
inline constexpr TextPair kNonOutputSymbol{"非出力行には入力できません", "you cannot input in non output line"};
inline constexpr TextPair kNonOutputSequence{"非出力行には入力できません",
    "You cannot input anything in non output line."};
inline constexpr TextPair kMergedLineNonOutput{"削除後に統合される行は非出力行です。全体が非出力行に変わります。",
    "after delete change line, marged line will be non output line."};
// Shown in Japanese in either language.
inline constexpr std::string_view kNonOutputPaste = "非出力の行は編集できません";
inline constexpr TextPair kBrokenClipboard{"クリップボードの点字データが壊れているため、貼りつけできません。",
    "The braille data on the clipboard is broken, so it cannot be pasted."};

inline constexpr TextPair kSpokenBackSpace{"バックスペース", "back space"};
inline constexpr TextPair kSpokenDelete{"デリート", "delete"};
inline constexpr TextPair kSpokenPaste{"貼りつけ", "paste"};
inline constexpr TextPair kSpokenTopOfScore{"ぶんとう", "top of score"};
inline constexpr TextPair kSpokenLineHead{"左端", "line head"};

} // namespace engine_texts
