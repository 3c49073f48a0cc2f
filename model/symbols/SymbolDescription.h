#pragma once

// The translation-information text of a symbol.

#include <string>

class Symbol;

// The base text every symbol's description starts with.
std::string describeSymbolBase(const Symbol& symbol);

// printf-style formatting of a description line or a message.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
