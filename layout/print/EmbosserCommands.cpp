/*
 * Turns cell indexes and command codes into the bytes sent to an embosser. textCode takes the
 * character from nabccChar and then fits it to the model, while escape puts the two ESC bytes
 * before a code; a lookup without an answer gives empty text or '\0', not an error.
 */
#include "layout/print/EmbosserCommands.h"

#include "model/dictionary/BrailleCell.h"

namespace embosser {

bool isModel(int model)
{
    return model >= kJuliet && model <= kNoEmbosser;
}

bool isTextModel(int model)
{
    return model == kJuliet || model == kESA721 || model == kESA721Ver95 || model == kTEN100;
}

std::string escape(std::string_view code)
{
    std::string bytes(kEscEsc);
    bytes += code;
    return bytes;
}

std::string_view pageLengthCode(std::span<const PageLengthCode> table, int lines)
{
    for (const PageLengthCode& entry : table)
        if (entry.lines == lines)
            return entry.code;
    return {};
}

char nabccChar(int cell)
{
    if (cell == kBlankCell)
        return ' ';
    if (cell < 1 || cell > 63)
        return '\0';
    return cellIndexToChar(cell);
}

std::string textCode(int model, int cell)
{
    if (cell == kLineChangeCell || cell == kBlockChangeCell)
        return model == kJuliet ? "\n" : "\r\n";
    if (cell == kNoEntryCell)
        return std::string(kFormFeed);
    char c = nabccChar(cell);
    // No character belongs to this index, so the text is empty and no NUL byte is sent.
    if (c == '\0')
        return {};
    // This model reads the lower-case code: "@" to "^" become "`" to "~"; "_" stays.
    if (model == kJuliet && c >= 0x40 && c <= 0x5E)
        c = static_cast<char>(c + 0x20);
    return std::string(1, c);
}

} // namespace embosser
