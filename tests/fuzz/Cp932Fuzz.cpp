// Any byte string through the CP932 conversions: an error, never a crash.
#include "platform/encoding/Cp932.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        (void)platform::cp932ToUtf8(bytes);
    } catch (const platform::EncodingError&) {
    }
    try {
        (void)platform::utf8ToCp932(bytes);
    } catch (const platform::EncodingError&) {
    }
    (void)platform::cp932ToUtf8Lenient(bytes);
    (void)platform::cp932Length(bytes);
    return 0;
}
