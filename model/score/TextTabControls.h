#pragma once

// The control ids of the text tablature export dialog whose selections are
// text tablature options; TextTabOption::getDefault answers by these ids.

namespace text_tab_controls {

inline constexpr int kInstrumentCombo = 1327;
inline constexpr int kString1Combo = 1314;  // tuning of string 1 (strings 2-6: 1321-1325)
inline constexpr int kChordLineCombo = 1310;
inline constexpr int kNotePitchCombo = 10160;
inline constexpr int kFingerCombo = 1312;
inline constexpr int kStringFretCombo = 1326;
inline constexpr int kLineChangeCombo = 1316;
inline constexpr int kChordFormatCombo = 1315;
inline constexpr int kDelimiterCombo = 1320;
inline constexpr int kMeasureCombo = 1317;
inline constexpr int kNoteValueCombo = 1313;
inline constexpr int kTieCombo = 1318;
inline constexpr int kSlurCombo = 1319;

} // namespace text_tab_controls
