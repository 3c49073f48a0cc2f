#pragma once

// The places of the help page that the help commands open: the section of the
// interface's language, its index of the keys and its search. The page's
// writer names its anchors by them.

#include <string>

enum class HelpPlace { Contents, Index, Search };

inline std::string helpAnchor(bool japanese, HelpPlace place)
{
    const std::string section = japanese ? "ja" : "en";
    switch (place) {
    case HelpPlace::Index: return section + "-index";
    case HelpPlace::Search: return section + "-search";
    case HelpPlace::Contents: break;
    }
    return section;
}
