/*
 * Turns braille ASCII into digit pairs and back by way of the cell number, which is eight times
 * the first digit plus the second.
 */
#include "musicxml/BrailleCellCode.h"

#include "model/dictionary/BrailleCell.h"

namespace {

int digitValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

} // namespace

std::string encodeBCode(std::string_view braille, bool skipLeadingBlank, bool noMarker)
{
    std::string code;
    bool atStart = true;
    for (char character : braille) {
        const int cell = brailleCharToCell(character);
        if (cell < 0)
            continue;
        // Markers lie beyond the 64 cells, hence the first digit 8: the pair 81 reads back as 8 x
        // 8 + 1 = 65.
        if (cell >= kLineChangeCell) {
            if (noMarker)
                continue;
            code += '8';
            code += static_cast<char>('0' + cell - kLineChangeCell);
            break;
        }
        // atStart falls once a cell is written, so later blanks stay: "A A" gives 100010.
        if (cell == kBlankCell && atStart && skipLeadingBlank)
            continue;
        code += static_cast<char>('0' + cell / 8);
        code += static_cast<char>('0' + cell % 8);
        atStart = false;
    }
    return code;
}

std::string decodeBCode(std::string_view code)
{
    std::string braille;
    for (std::size_t i = 0; i < code.size(); i += 2) {
        const int first = digitValue(code[i]);
        // With the missing digit read as 0, 101 decodes to "AA".
        const int second = i + 1 < code.size() ? digitValue(code[i + 1]) : 0;
        const char character = cellIndexToChar(first * 8 + second);
        if (character != '\0')
            braille += character;
    }
    return braille;
}
