#pragma once

// A reader of the small RTF subset of the dictionary's explanation files:
// groups, control words (\par and \line end a paragraph or line, \tab a tab,
// destinations such as the font table are skipped), the escapes \\ \{ \},
// hexadecimal bytes \'hh (Shift-JIS, converted to UTF-8) and \uN characters.
// Everything else is text. The result is plain UTF-8 with line breaks; a
// caller shows it as text, so nothing in it is ever taken as markup.

#include <string>
#include <string_view>

namespace rtf_text {

std::string toPlainText(std::string_view rtf);

} // namespace rtf_text
