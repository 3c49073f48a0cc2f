#pragma once

// A name for a UTF-8 text output: a text that is one full-width punctuation
// mark becomes its ASCII form (the quotation marks become nothing); any other
// text stays as it is, full-width marks inside it included.

#include <string>
#include <string_view>

std::string toHalfWidthPunctuation(std::string_view text);
