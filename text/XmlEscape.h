#pragma once

// The one XML escaper: a text as it stands in an element or in an attribute
// value between double quotes, read back by any XML parser as the same text.
// "&" and "<" always, ">" in element text, '"', tab and line feed in an
// attribute, and carriage return everywhere become references; the rest of
// the text is copied as it is.

#include <string>
#include <string_view>

namespace xml_text {

enum class EscapeFor { Text, Attribute };

// Appends `text` escaped for `where`. A character XML 1.0 cannot carry (a
// control character other than tab, line feed and carriage return, U+FFFE or
// U+FFFF) is left out, and the answer is then false.
bool appendEscaped(std::string& out, std::string_view text, EscapeFor where);
// `text` escaped for `where`, characters XML cannot carry left out.
std::string escaped(std::string_view text, EscapeFor where);
// Whether XML can carry every character of `text` as it is (in a comment or a
// CDATA section, where nothing is escaped).
bool canCarry(std::string_view text);

} // namespace xml_text
