// Any bytes as the MIDI side's settings file and as each of its values: the
// fonts, the line colours, the window positions and the MIDI ports it holds
// are read as values or defaults, never a crash.

#include "FuzzSupport.h"

#include "midiedit/core/CUsrColor.h"
#include "midiedit/core/CUsrFont.h"
#include "midiedit/core/CUsrProfile.h"
#include "platform/profile/Profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The settings of this run live in the scratch folder.
    static const bool configured = [] {
        ::setenv("XDG_CONFIG_HOME", (fuzz::scratchFolder() / "config").c_str(), 1);
        return true;
    }();
    (void)configured;
    const std::filesystem::path file = platform::Profile::privateFile(CUsrProfile::kFileName);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    CUsrProfile::loadAll();
    CUsrProfile::instance().readPosition("MainFrame");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)CUsrColor::parseValue(text, CUsrColor::defaultColor(0));
    UsrLogFont font;
    (void)CUsrFont::parseProp(text, font);
    if (CUsrFont::lineHeight() <= 0)
        std::abort();
    CUsrColor::reset();
    CUsrFont::reset();
    return 0;
}
