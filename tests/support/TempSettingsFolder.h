#pragma once

// A fresh, empty user config folder for one test: XDG_CONFIG_HOME points into
// a new temporary folder, the settings store starts with its default title,
// and everything is put back and removed when the object goes.

#include "support/ScopedEnvironment.h"

#include <filesystem>
#include <string_view>

class TempSettingsFolder {
public:
    TempSettingsFolder();
    ~TempSettingsFolder();
    TempSettingsFolder(const TempSettingsFolder&) = delete;
    TempSettingsFolder& operator=(const TempSettingsFolder&) = delete;

    // The folder XDG_CONFIG_HOME names.
    const std::filesystem::path& root() const { return m_root; }
    // The program's config folder inside it, where the settings files lie.
    std::filesystem::path configFolder() const { return m_root / "Dotwen"; }
    std::filesystem::path file(std::string_view name) const { return configFolder() / name; }

private:
    std::filesystem::path m_root;
    ScopedEnvironment m_environment;
};
