#pragma once

// The fixture dictionary with the sections of some kinds replaced, for tests
// that need entries the fixture lacks (chord signs, special kana, time
// signatures ...). Each replaced kind is a grid of the given size holding the
// given entry lines, with dummies elsewhere.

#include <map>
#include <string>
#include <utility>

struct ReplacedKind {
    int rows = 1;
    int columns = 1;
    std::map<std::pair<int, int>, std::string> entries;  // (row, column) -> entry line
};

std::string extendedFixtureCsv(const std::map<int, ReplacedKind>& kinds);

// An entry line whose spoken name, name, key and text are all `key`.
std::string keyedEntryLine(const std::string& key, int keyClass);
