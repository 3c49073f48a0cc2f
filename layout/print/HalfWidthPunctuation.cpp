/*
 * Looks the whole text up in a short table of full-width marks and answers the ASCII form on an
 * exact match, else an unchanged copy.
 */
#include "layout/print/HalfWidthPunctuation.h"

namespace {

struct Replacement {
    std::string_view fullWidth;
    std::string_view ascii;
};

// The whole text is compared, not each character.
constexpr Replacement kReplacements[] = {
    {"．", "."}, {"，", ","}, {"；", ";"}, {"：", ":"}, {"’", "'"}, {"“", ""}, {"”", ""},
};

} // namespace

std::string toHalfWidthPunctuation(std::string_view text)
{
    for (const Replacement& r : kReplacements)
        if (text == r.fullWidth)
            return std::string(r.ascii);
    return std::string(text);
}
