#pragma once

// Texts for the command files of the conversion tools, which read UTF-8.

#include <string>
#include <string_view>

// The program's text as well-formed UTF-8: every malformed byte becomes U+FFFD.
std::string ansiToUtf8(std::string_view text);

// The text for a command file: a text that is exactly one of the full-width
// marks "．" "，" "；" "：" "’" "“" "”" becomes its plain form ("." "," ";"
// ":" "'", and nothing for the quotes); any other text is taken whole, marks
// inside it included.
std::string toUtf8Text(std::string_view text);

// The text with "&", "<", ">", '"' and "'", tab, LF and CR written as XML
// references, for paths and user texts placed in a command file as element
// text or attribute, and every other control character, which XML cannot
// carry, as U+FFFD.
std::string xmlEscape(std::string_view text);
