#pragma once

// The pieces of real music in tests/data/braille-music.txt: each "fixture"
// line starts a piece, and the lines after it give its header, part kinds,
// pickup, language and the cells of each measure ("&" between parts). Tests
// that check more of a piece read their own keywords beside these.

#include "model/dictionary/SymbolCode.h"
#include "model/score/PartKind.h"

#include <string>
#include <vector>

struct BrailleMusicPiece {
    std::string name;
    std::vector<int> partKinds{kStaffPart};
    std::vector<SymbolCode> header;
    bool pickup = false;
    bool japanese = false;
    std::vector<std::vector<std::string>> measures;  // the cells of each part
};

// The fixture file's lines, in order.
std::vector<std::string> brailleMusicLines();
// Splits a line into its keyword and the rest; false for blank and comment lines.
bool splitPieceLine(const std::string& line, std::string& keyword, std::string& rest);
// Reads a line whose keyword every piece has into the piece; false for any other keyword.
bool readPieceLine(BrailleMusicPiece& piece, const std::string& keyword, const std::string& rest);
