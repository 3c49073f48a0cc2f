#pragma once

// The braille cell code ("b-code") in which the intermediate document carries
// braille: two digits per cell, the dots 1-2-3 value then the dots 4-5-6
// value ("A" is "10", "@" is "01", the blank cell "00"). The three marker
// characters "r", "q", "p" are "80", "81", "82" and always end a b-code.

#include <string>
#include <string_view>

// Encodes braille ASCII text. Characters that are not cells are skipped; with
// `skipLeadingBlank` blank cells before the first other cell are left out; a
// marker ends the encoding, or is skipped with `noMarker`.
std::string encodeBCode(std::string_view braille, bool skipLeadingBlank, bool noMarker);

// Braille ASCII text of a b-code: each digit pair (a non-digit reads as 0, a
// missing last digit as 0) names cell first x 8 + second. A pair beyond the
// three markers names no cell and gives nothing.
std::string decodeBCode(std::string_view code);
