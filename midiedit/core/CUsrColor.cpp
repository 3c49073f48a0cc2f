/*
 * Holds one table of line colours for the process and moves it to and from a settings file as
 * text. Two flags let load and save each do their work once, and reset puts back the defaults and
 * clears both. Single colours are reached through slot, which bounds the line number.
 */
#include "midiedit/core/CUsrColor.h"

#include "platform/profile/Profile.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr std::string_view kSection = "LineColor";

constexpr std::array<gdi::Color, CUsrColor::kLines> kDefaults{
    gdi::rgb(255, 255, 255), gdi::rgb(128, 128, 255), gdi::rgb(0, 128, 255), gdi::rgb(128, 255, 255),
    gdi::rgb(128, 255, 128), gdi::rgb(255, 255, 128), gdi::rgb(255, 128, 128), gdi::rgb(255, 128, 192),
    gdi::rgb(255, 0, 255), gdi::rgb(64, 64, 64), gdi::rgb(0, 0, 192), gdi::rgb(0, 128, 128),
    gdi::rgb(0, 128, 0), gdi::rgb(128, 128, 0), gdi::rgb(128, 0, 0), gdi::rgb(128, 0, 128),
    gdi::rgb(224, 224, 224), gdi::rgb(192, 192, 255), gdi::rgb(64, 192, 255), gdi::rgb(192, 255, 255),
    gdi::rgb(192, 255, 192), gdi::rgb(255, 255, 192), gdi::rgb(255, 192, 192), gdi::rgb(255, 192, 224),
    gdi::rgb(255, 128, 255), gdi::rgb(128, 128, 128), gdi::rgb(64, 0, 255), gdi::rgb(64, 192, 192),
    gdi::rgb(64, 192, 64), gdi::rgb(192, 192, 64), gdi::rgb(192, 64, 64), gdi::rgb(192, 64, 192),
};

std::array<gdi::Color, CUsrColor::kLines> g_colors = kDefaults;
bool g_loaded = false;
bool g_saved = false;

std::size_t slot(int line)
{
    // A line out of range lands on the nearest end instead of outside the array: -1 uses slot 0
    // and 40 uses slot 31.
    return static_cast<std::size_t>(std::clamp(line, 0, CUsrColor::kLines - 1));
}

} // namespace

gdi::Color CUsrColor::lineColor(int line) const
{
    return g_colors[slot(line)];
}

void CUsrColor::setLineColor(int line, gdi::Color color)
{
    g_colors[slot(line)] = color;
}

std::array<gdi::Color, CUsrColor::kLines> CUsrColor::table()
{
    return g_colors;
}

void CUsrColor::setTable(const std::array<gdi::Color, kLines>& colors)
{
    g_colors = colors;
}

gdi::Color CUsrColor::defaultColor(int line)
{
    return kDefaults[slot(line)];
}

std::string CUsrColor::key(int line)
{
    char text[16];
    std::snprintf(text, sizeof text, "Ch%2d", line);
    return text;
}

std::string CUsrColor::valueText(gdi::Color color)
{
    char text[32];
    std::snprintf(text, sizeof text, "RGB(%3d,%3d,%3d)", gdi::redOf(color), gdi::greenOf(color), gdi::blueOf(color));
    return text;
}

gdi::Color CUsrColor::parseValue(std::string_view text, gdi::Color fallback)
{
    // sscanf leaves the numbers it doesn't reach alone, so these start from the fallback:
    // "RGB(10,20" takes red and green and keeps the fallback's blue. Its %d skips leading blanks,
    // which lets the padded text of valueText read back.
    int red = gdi::redOf(fallback);
    int green = gdi::greenOf(fallback);
    int blue = gdi::blueOf(fallback);
    const std::string bounded(text.substr(0, 255));
    std::sscanf(bounded.c_str(), "RGB(%d,%d,%d)", &red, &green, &blue);
    // Only the low byte counts, so 256 becomes 0 and -1 becomes 255.
    return gdi::rgb(red & 0xFF, green & 0xFF, blue & 0xFF);
}

void CUsrColor::load(std::string_view fileName)
{
    if (g_loaded)
        return;
    // Later calls return early, so they can't overwrite colours set since with setLineColor or
    // setTable.
    g_loaded = true;
    for (int line = 0; line < kLines; ++line) {
        g_colors[slot(line)] = kDefaults[slot(line)];
        const std::string value = platform::Profile::GetPrivateProfileString(kSection, key(line), "", fileName);
        if (!value.empty())
            g_colors[slot(line)] = parseValue(value, kDefaults[slot(line)]);
    }
}

void CUsrColor::save(std::string_view fileName)
{
    if (g_saved)
        return;
    // Only the first call writes, so the table must hold its final colours by then.
    g_saved = true;
    for (int line = 0; line < kLines; ++line)
        platform::Profile::WritePrivateProfileString(kSection, key(line), valueText(g_colors[slot(line)]), fileName);
}

void CUsrColor::reset()
{
    g_colors = kDefaults;
    g_loaded = false;
    g_saved = false;
}
