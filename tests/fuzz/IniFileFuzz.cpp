// Any file content as a settings file: reads give a value or nothing, and a
// write keeps the file readable, never a crash.
#include "platform/profile/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string file = "/tmp/dotwen-fuzz-" + std::to_string(::getpid()) + ".ini";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
        static_cast<std::streamsize>(size));
    platform::IniFile ini(file);
    (void)ini.read("Settings", "Alarm");
    (void)ini.read("LineColor", "Ch 0");
    if (ini.write("Settings", "Alarm", "1") && ini.read("Settings", "Alarm") != "1")
        std::abort();
    return 0;
}
