// Any byte string through text to braille, as CP932 bytes and as UTF-8, under
// every combination of the rule flags: never a crash, never more codes than
// the output bound.
#include "translate/text/TextToBraille.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    TextToBraille::Options options;
    options.dotString = (flags & 0x01) != 0;
    options.noteEntry = (flags & 0x02) != 0;
    options.lineChange = (flags & 0x04) != 0;
    options.altPeriod = (flags & 0x08) != 0;
    options.japaneseRules = (flags & 0x10) != 0;
    options.dropAltPeriod = (flags & 0x20) != 0;
    options.japaneseNumbers = (flags & 0x40) != 0;

    if (TextToBraille::convertCp932(bytes, options).size() > TextToBraille::outputBound(bytes.size()))
        std::abort();
    const std::string cp932 = TextToBraille::toCp932(bytes);
    if (TextToBraille::convert(bytes, options).size() > TextToBraille::outputBound(cp932.size()))
        std::abort();
    (void)containsUnsupportedChars(bytes);
    std::string text(bytes);
    replaceUnsupportedChars(text);
    return 0;
}
