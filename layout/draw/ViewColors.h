#pragma once

// The twelve display colours of the score window, kept in the settings under
// "ViewColors". The settings reader fills the table at start-up; the colour
// commands change single entries and the layout recreates its pens from them.

#include "platform/gdi/DrawContext.h"

#include <array>

namespace view_colors {

inline constexpr int kProvisionalUnderline = 0;
inline constexpr int kBraille = 1;
inline constexpr int kStaff = 2;
inline constexpr int kAbbreviation = 3;
inline constexpr int kTopLineRule = 4;
inline constexpr int kHeaderLineRule = 5;
inline constexpr int kMusicLineRule = 6;
inline constexpr int kBlankLineRule = 7;
inline constexpr int kNotTranslated = 8;
inline constexpr int kNotOutput = 9;
inline constexpr int kNotTranslatedNotOutput = 10;
inline constexpr int kHighlight = 11;
inline constexpr int kCount = 12;

using Table = std::array<gdi::Color, kCount>;

// The defaults, by index.
inline constexpr Table kDefaults{
    gdi::rgb(255, 0, 0),     gdi::rgb(0, 0, 0),       gdi::rgb(0, 0, 0),     gdi::rgb(0, 0, 0),
    gdi::rgb(200, 100, 100), gdi::rgb(100, 100, 255), gdi::rgb(0, 255, 0),   gdi::rgb(255, 128, 255),
    gdi::rgb(255, 100, 100), gdi::rgb(0, 255, 0),     gdi::rgb(0, 0, 255),   gdi::rgb(255, 0, 0),
};

// The menu command that changes each colour, by index; kResetCommand resets all twelve.
inline constexpr std::array<int, kCount> kCommands{42421, 42423, 42422, 42424, 42566, 42567,
                                                   42568, 42569, 42635, 42637, 42638, 42565};
inline constexpr int kResetCommand = 42564;

// The current table.
Table& table();
gdi::Color color(int index);
// Every colour back to its default.
void reset();

} // namespace view_colors
