/*
 * Spells a measure number in cell codes, dropping any minus sign: 12 gives "471030".
 */
#include "musicxml/zuvo/ZuvoNames.h"

#include <cstdlib>

namespace zuvo {

std::string measureNumberCode(int number)
{
    std::string code = kNumberSignCode;
    for (char digit : std::to_string(std::abs(number)))
        code += kDigitCodes[digit - '0'];
    return code;
}

} // namespace zuvo
