// Any file content as a settings file: reads give a value or nothing, and a
// write keeps the file readable, never a crash.
#include "FuzzSupport.h"

#include "platform/profile/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::writeInput("input.ini", data, size);
    platform::IniFile ini(file);
    (void)ini.read("Settings", "Alarm");
    (void)ini.read("LineColor", "Ch 0");
    if (ini.write("Settings", "Alarm", "1") && ini.read("Settings", "Alarm") != "1")
        std::abort();
    return 0;
}
