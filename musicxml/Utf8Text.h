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

// The text with "&", "<", ">", '"' and "'" written as XML references, for
// paths and user texts placed in a command file as element text or attribute.
std::string xmlEscape(std::string_view text);
