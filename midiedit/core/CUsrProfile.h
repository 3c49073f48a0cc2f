#pragma once

// The MIDI windows' settings file "DwScore.ini" in the user's configuration
// folder: loading and saving its font, line colours and ports, and the
// screen positions of the MIDI tool windows (section "Window").

#include "platform/gdi/DrawContext.h"

#include <string_view>

class CUsrProfile {
public:
    static constexpr std::string_view kFileName = "DwScore.ini";

    static CUsrProfile& instance();

    // Font, colours, ports; each only the first time in a process.
    static void loadAll();
    static void saveAll();

    // True, with left and top, when the key holds a position.
    bool readPosition(std::string_view key);
    // Stores the window's left and top and writes them at once.
    void writePosition(const gdi::Rect& screenRect, std::string_view key);

    int left = 0;
    int top = 0;
};
