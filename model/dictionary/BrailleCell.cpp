#include "model/dictionary/BrailleCell.h"

namespace {

// The ASCII-braille character of each cell index 0-66 (NABCC with upper-case
// letters, "s" for the blank cell, "r", "q", "p" for the pseudo cells).
constexpr std::array<char, kBrailleCellCount> kCellTable = {
    's', '@', '"', '^', ',', '.', ';', '_',  // 0-7: dots 4-5-6 only
    'A', 'C', 'E', 'D', '*', '%', ':', '?',  // 8-15: dot 1
    '1', 'I', '3', 'J', '5', '[', '4', 'W',  // 16-23: dot 2
    'B', 'F', 'H', 'G', '<', '$', '\\', ']', // 24-31: dots 1-2
    '\'', '/', '9', '>', '-', '+', '0', '#', // 32-39: dot 3
    'K', 'M', 'O', 'N', 'U', 'X', 'Z', 'Y',  // 40-47: dots 1-3
    '2', 'S', '6', 'T', '8', '!', '7', ')',  // 48-55: dots 2-3
    'L', 'P', 'R', 'Q', 'V', '&', '(', '=',  // 56-63: dots 1-2-3
    'r', 'q', 'p',                           // 64-66: pseudo cells
};

// The cell index of every character, -1 for those that stand for no cell:
// reading a braille file asks it for every character.
constexpr std::array<signed char, 256> kCellOfChar = [] {
    std::array<signed char, 256> cells{};
    cells.fill(-1);
    for (int i = kBrailleCellCount - 1; i >= 0; --i)
        cells[static_cast<unsigned char>(kCellTable[static_cast<std::size_t>(i)])] = static_cast<signed char>(i);
    return cells;
}();

} // namespace

int brailleCharToCell(char character)
{
    return kCellOfChar[static_cast<unsigned char>(character)];
}

char cellIndexToChar(int index)
{
    if (index < 0 || index >= kBrailleCellCount)
        return '\0';
    return kCellTable[static_cast<std::size_t>(index)];
}

int dotsToCellIndex(const DotsRecord& dots)
{
    auto raised = [&](int dot) { return dots[static_cast<std::size_t>(dot - 1)] != 0 ? 1 : 0; };
    return raised(3) * 32 + raised(2) * 16 + raised(1) * 8 + raised(6) * 4 + raised(5) * 2 + raised(4);
}

bool dotDigitsToBraille(std::string_view dotDigits, std::string& braille)
{
    std::string cells;
    for (std::size_t i = 0; i < dotDigits.size(); i += 2) {
        const char first = dotDigits[i];
        const char second = i + 1 < dotDigits.size() ? dotDigits[i + 1] : '0';
        if (first < '0' || first > '8' || second < '0' || second > '7')
            return false;
        const int index = (first - '0') * 8 + (second - '0');
        if (index >= kBrailleCellCount)
            return false;
        cells += kCellTable[static_cast<std::size_t>(index)];
    }
    braille += cells;
    return true;
}

std::string brailleDotsText(std::string_view braille)
{
    static constexpr int kDotBits[6] = {8, 16, 32, 1, 2, 4};
    std::string text;
    for (std::size_t i = 0; i < braille.size(); ++i) {
        if (i > 0)
            text += ' ';
        const int cell = brailleCharToCell(braille[i]);
        if (cell == kBlankCell) {
            text += "マスあけ";
            continue;
        }
        if (cell < 0 || cell > 63)
            continue;
        for (int dot = 0; dot < 6; ++dot) {
            if ((cell & kDotBits[dot]) != 0)
                text += static_cast<char>('1' + dot);
        }
    }
    return text;
}
