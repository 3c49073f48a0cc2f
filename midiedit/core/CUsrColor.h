#pragma once

// The colours of the 32 MIDI lines (port A channels 1-16, then port B), one
// table for the whole process, kept in section "LineColor" of the MIDI
// windows' settings file. Every CUsrColor reads and writes that one table.

#include "platform/gdi/DrawContext.h"

#include <array>
#include <string>
#include <string_view>

class CUsrColor {
public:
    static constexpr int kLines = 32;

    CUsrColor() = default;
    virtual ~CUsrColor() = default;

    gdi::Color lineColor(int line) const;
    void setLineColor(int line, gdi::Color color);
    static std::array<gdi::Color, kLines> table();
    static void setTable(const std::array<gdi::Color, kLines>& colors);
    static gdi::Color defaultColor(int line);

    // Once per process: the defaults, then every "Ch%2d" key that holds a value.
    static void load(std::string_view fileName);
    // Once per process: all 32 keys.
    static void save(std::string_view fileName);

    // The key of a line ("Ch 0" .. "Ch31") and the text of a colour ("RGB(  0,128,255)").
    static std::string key(int line);
    static std::string valueText(gdi::Color color);
    // The colour a value text gives, missing numbers taken from `fallback`.
    static gdi::Color parseValue(std::string_view text, gdi::Color fallback);

    // Start-up state: default colours, neither loaded nor saved.
    static void reset();
};
