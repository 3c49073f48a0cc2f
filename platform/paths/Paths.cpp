#include "platform/paths/Paths.h"

#include "platform/files/DataFile.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path homeFolder()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return fs::temp_directory_path();
}

// XDG says a relative path in these variables is invalid and must be ignored.
fs::path xdgFolder(const char* variable, const fs::path& fallbackUnderHome)
{
    fs::path base = environment(variable);
    if (base.empty() || base.is_relative())
        base = homeFolder() / fallbackUnderHome;
    fs::path folder = base / "Dotwen";
    // Missing folders are made with mode 0700 from the start, so none is ever
    // open to other users, even briefly; our own folder found open is closed.
    ensurePrivateFolder(folder);
    return folder;
}

} // namespace

fs::path programFolder()
{
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return fs::current_path();
    return executable.parent_path();
}

fs::path userDataFolder()
{
    return xdgFolder("XDG_DATA_HOME", fs::path(".local") / "share");
}

fs::path configFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

fs::path runtimeFolder()
{
    const fs::path base = environment("XDG_RUNTIME_DIR");
    fs::path folder;
    if (!base.empty() && base.is_absolute() && isPrivateFolder(base))
        folder = base / "Dotwen";
    else
        folder = userDataFolder() / "runtime";
    return ensurePrivateFolder(folder) ? folder : fs::path();
}

fs::path tempFolder()
{
    fs::path folder = environment("TMPDIR");
    std::error_code error;
    if (folder.empty() || folder.is_relative() || !fs::is_directory(folder, error))
        folder = "/tmp";
    return folder;
}

} // namespace platform
