/*
 * Tests where the program finds its configuration, data, temporary and program folders, and with
 * which permissions it creates them. The fixture points HOME at a scratch folder and clears the
 * XDG variables, so a test starts from the fallback locations and sets just what it needs. The
 * folder functions read the environment when called and create missing folders, so the variables
 * must be set first.
 */
#include "platform/paths/Paths.h"

#include "support/ScopedEnvironment.h"
#include "support/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Permission bits of a folder, with the file type masked off. A failed stat gives 0, which matches
// none of the modes expected here.
unsigned modeOf(const fs::path& folder)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

// A scratch folder (reusing the settings fixture's temporary folder) with
// HOME pointing at it and the XDG variables cleared.
class PathsTest : public testing::Test {
protected:
    PathsTest()
    {
        environment.set("HOME", scratch.root().string());
        environment.unset("XDG_CONFIG_HOME");
        environment.unset("XDG_DATA_HOME");
    }

    TempSettingsFolder scratch;
    // Declared after scratch and so destroyed before it.
    ScopedEnvironment environment;
};

} // namespace

TEST_F(PathsTest, XdgVariablesNameTheUserFolders)
{
    const fs::path config = scratch.root() / "config";
    const fs::path data = scratch.root() / "data";
    environment.set("XDG_CONFIG_HOME", config.string());
    environment.set("XDG_DATA_HOME", data.string());
    EXPECT_EQ(platform::configFolder(), config / "Dotwen");
    EXPECT_EQ(platform::userDataFolder(), data / "Dotwen");
    // Neither folder existed before, so asking for the path is what created it.
    EXPECT_TRUE(fs::is_directory(config / "Dotwen"));
    EXPECT_TRUE(fs::is_directory(data / "Dotwen"));
}

TEST_F(PathsTest, UnsetEmptyOrRelativeXdgVariablesFallBackToHome)
{
    const fs::path home = scratch.root();
    // The null entry has to come first: it relies on the variables the fixture cleared, and later
    // rounds leave them set. "." is a real folder but still relative, so it is ignored too.
    for (const char* value : { static_cast<const char*>(nullptr), "", "relative/config", "." }) {
        if (value) {
            environment.set("XDG_CONFIG_HOME", value);
            environment.set("XDG_DATA_HOME", value);
        }
        EXPECT_EQ(platform::configFolder(), home / ".config" / "Dotwen") << (value ? value : "unset");
        EXPECT_EQ(platform::userDataFolder(), home / ".local" / "share" / "Dotwen") << (value ? value : "unset");
    }
    // The ignored relative value must not have been created below the current folder either.
    EXPECT_FALSE(fs::exists(fs::current_path() / "relative"));
}

TEST_F(PathsTest, FoldersTheProgramCreatesArePrivate)
{
    const fs::path home = scratch.root();
    // Called for the folders they create. The levels above "Dotwen" are new as well and must be
    // just as private.
    platform::configFolder();
    platform::userDataFolder();
    for (const fs::path& folder : { home / ".config", home / ".config" / "Dotwen", home / ".local",
             home / ".local" / "share", home / ".local" / "share" / "Dotwen" })
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
}

TEST_F(PathsTest, TemporaryFolderIsAnAbsoluteExistingTmpdirElseTmp)
{
    const fs::path tmp = scratch.root();
    struct Case {
        const char* tmpdir;
        fs::path expected;
    };
    const Case cases[] = {
        { nullptr, "/tmp" },
        { "", "/tmp" },
        { ".", "/tmp" }, // relative, though a folder
        { "/no/such/folder", "/tmp" },
        { tmp.c_str(), tmp },
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so that one value of TMPDIR does not carry over into the
        // next.
        ScopedEnvironment tmpdir;
        if (c.tmpdir)
            tmpdir.set("TMPDIR", c.tmpdir);
        else
            tmpdir.unset("TMPDIR");
        EXPECT_EQ(platform::tempFolder(), c.expected) << (c.tmpdir ? c.tmpdir : "unset");
    }
}

TEST_F(PathsTest, ProgramFolderHoldsTheRunningProgram)
{
    // Depends on the test program being built under this name.
    EXPECT_TRUE(fs::exists(platform::programFolder() / "platform_tests"));
}

TEST_F(PathsTest, OurOwnFolderFoundOpenToOthersIsClosed)
{
    const fs::path config = scratch.root() / "config";
    environment.set("XDG_CONFIG_HOME", config.string());
    fs::create_directories(config / "Dotwen");
    // Replacing the bits outright makes this 0755 whatever the umask was; the folder above gets
    // 0705 in the same way.
    fs::permissions(config / "Dotwen", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                           | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    fs::permissions(config, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    EXPECT_EQ(platform::configFolder(), config / "Dotwen");
    // Group and other access is taken away from an existing folder too, 0755 becoming 0700.
    EXPECT_EQ(modeOf(config / "Dotwen"), 0700u);
    EXPECT_EQ(modeOf(config), 0705u);  // a folder above ours is the user's business
}
