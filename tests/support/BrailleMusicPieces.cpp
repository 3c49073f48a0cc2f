/*
 * Reads the text of the music pieces and turns it, line by line, into BrailleMusicPiece values.
 * brailleMusicLines loads the lines, splitPieceLine cuts one into keyword and rest, and
 * readPieceLine stores that rest in the piece. The caller handles the keywords readPieceLine
 * refuses, "fixture" among them, so starting a new piece is the caller's work.
 */
#include "support/BrailleMusicPieces.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

int partKindNamed(const std::string& name)
{
    static const std::map<std::string, int> kinds{
        {"staff", kStaffPart}, {"right", kPianoRightHand}, {"left", kPianoLeftHand}, {"lyric", kLyricPart}};
    const auto it = kinds.find(name);
    EXPECT_NE(it, kinds.end()) << "no part kind " << name;
    // An unknown name fails the test but still counts as a staff part, so reading goes on.
    return it != kinds.end() ? it->second : kStaffPart;
}

// Empty parts are kept so that indexes stay in step with the part kinds: "a&&b" gives "a", "" and
// "b".
std::vector<std::string> partCells(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find('&'); at != std::string::npos; from = at + 1, at = text.find('&', from))
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

} // namespace

std::vector<std::string> brailleMusicLines()
{
    std::vector<std::string> lines;
    std::ifstream in(testDataPath("braille-music.txt"));
    EXPECT_TRUE(in) << "no braille-music.txt";
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool splitPieceLine(const std::string& line, std::string& keyword, std::string& rest)
{
    if (line.empty() || line[0] == '#')
        return false;
    std::istringstream words(line);
    keyword.clear();
    rest.clear();
    words >> keyword;
    std::getline(words, rest);
    // Only the separating space goes; further leading spaces stay in the rest.
    if (!rest.empty() && rest[0] == ' ')
        rest.erase(0, 1);
    return true;
}

bool readPieceLine(BrailleMusicPiece& piece, const std::string& keyword, const std::string& rest)
{
    std::istringstream values(rest);
    if (keyword == "header") {
        std::string code;
        while (values >> code) {
            int kind = 0, row = 0, column = 0;
            char dot = 0;
            // "12.3.4" gives kind 12, row 3, column 4; numbers missing at the end stay 0.
            std::istringstream(code) >> kind >> dot >> row >> dot >> column;
            piece.header.push_back(makeSymbolCode(kind, row, column));
        }
    } else if (keyword == "parts") {
        // Drops the default staff part, which would otherwise come before the named ones.
        piece.partKinds.clear();
        std::string kind;
        while (values >> kind)
            piece.partKinds.push_back(partKindNamed(kind));
    } else if (keyword == "pickup") {
        piece.pickup = true;
    } else if (keyword == "japanese") {
        piece.japanese = true;
    } else if (keyword == "measure") {
        piece.measures.push_back(partCells(rest));
    } else {
        return false;
    }
    return true;
}
