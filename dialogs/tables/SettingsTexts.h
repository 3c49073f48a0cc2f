#pragma once

// The messages of the settings, heading, part and copy dialogs, by string
// number, in Japanese and English (registered with the dialogs' texts).

#include <string>

namespace settings_texts {

// Embosser settings.
inline constexpr int kCellsLinesRange = 2772;
inline constexpr int kTen100SerialOnly = 2935;
inline constexpr int kEsa721SerialOnly = 2936;
inline constexpr int kComSetting = 2948;
// Heading dialogs.
inline constexpr int kChooseNote = 2804;
inline constexpr int kInputTempo = 2805;
// Braille display.
inline constexpr int kShiftTooLarge = 2807;
// Quantize and part selection.
inline constexpr int kChooseDuration = 2811;
inline constexpr int kPianoBothHands = 3263;
inline constexpr int kLyricNeedsMelody = 3264;
inline constexpr int kChordNeedsStaff = 3265;
inline constexpr int kSelectOnePart = 3266;
// Easy copy and paste.
inline constexpr int kMeasureRangeWrong = 2736;
inline constexpr int kPartNumberWrong = 2737;
inline constexpr int kCopyRegionIncomplete = 2738;
inline constexpr int kInputMeasure = 2740;
inline constexpr int kPasteCountTooLarge = 2743;
inline constexpr int kInputPasteCount = 2744;
inline constexpr int kCaretNotInMeasure = 2745;
// Part assignment.
inline constexpr int kSelectClefFirst = 2937;
inline constexpr int kBlankLineLast = 2938;
inline constexpr int kSelectPartForLine = 3282;
inline constexpr int kOneBlankLine = 3283;
// Import options.
inline constexpr int kSelectImportLanguage = 2939;
// Texts of this program's own.
inline constexpr int kTooManyPartsToSelect = 61120; // parts beyond the selectable ones are left out
inline constexpr int kCopyPartsReversed = 61121;    // the end part of a copy lies before its start part

std::string load(int id);
void registerAll();

} // namespace settings_texts
