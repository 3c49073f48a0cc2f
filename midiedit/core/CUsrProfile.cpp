/*
 * Hands one settings file name to the font, colour and port stores, and keeps window positions in
 * that file as "left,top" text.
 */
#include "midiedit/core/CUsrProfile.h"

#include "midiedit/core/CUsrColor.h"
#include "midiedit/core/CUsrFont.h"
#include "midiedit/core/MidiPortTable.h"
#include "platform/profile/Profile.h"

#include <cstdio>
#include <string>

namespace {
constexpr std::string_view kSection = "Window";
}

CUsrProfile& CUsrProfile::instance()
{
    static CUsrProfile profile;
    return profile;
}

void CUsrProfile::loadAll()
{
    CUsrFont::load(kFileName);
    CUsrColor::load(kFileName);
    LoadMidiPorts(kFileName);
}

void CUsrProfile::saveAll()
{
    CUsrFont::save(kFileName);
    CUsrColor::save(kFileName);
    SaveMidiPorts(kFileName);
}

bool CUsrProfile::readPosition(std::string_view key)
{
    // Cleared first, so a missing key leaves 0,0 and a text of "120" gives left 120, top 0 and
    // still true.
    left = 0;
    top = 0;
    const std::string value = platform::Profile::GetPrivateProfileString(kSection, key, "", kFileName);
    if (value.empty())
        return false;
    const std::string bounded = value.substr(0, 255);
    std::sscanf(bounded.c_str(), "%d,%d", &left, &top);
    return true;
}

void CUsrProfile::writePosition(const gdi::Rect& screenRect, std::string_view key)
{
    // One pair serves all keys, so the next read or write replaces it.
    left = screenRect.left;
    top = screenRect.top;
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d", left, top);
    platform::Profile::WritePrivateProfileString(kSection, key, text, kFileName);
}
