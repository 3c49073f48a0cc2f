/*
 * Makes the folder, points the environment at it and only then resets the profile.
 */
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
    m_root = pattern;
    m_environment.set("XDG_CONFIG_HOME", m_root.string());
    platform::Profile::reset();
}

TempSettingsFolder::~TempSettingsFolder()
{
    // Runs while XDG_CONFIG_HOME still names the temporary folder, since m_environment is
    // destroyed after this body.
    platform::Profile::reset();
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
}
