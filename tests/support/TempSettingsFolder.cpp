#include "support/TempSettingsFolder.h"

#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

TempSettingsFolder::TempSettingsFolder()
{
    std::string pattern = (platform::tempFolder() / "dotwen-settings-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary settings folder");
    root_ = pattern;
    environment_.set("XDG_CONFIG_HOME", root_.string());
    platform::Profile::reset();
}

TempSettingsFolder::~TempSettingsFolder()
{
    platform::Profile::reset();
    std::error_code error;
    std::filesystem::remove_all(root_, error);
}
