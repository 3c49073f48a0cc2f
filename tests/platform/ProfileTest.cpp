/*
 * Tests settings kept in INI files, both through Profile, which picks the file, and through
 * IniFile, which reads and writes one. The fixture gives each test a settings folder of its own;
 * tests write values, read them back and often compare the whole file text, since other lines must
 * survive a write. The rest covers input that must be refused, files that are damaged or cannot be
 * read, parallel writers and the choice of file by title. Every write goes to disk, so a later
 * read or a raw look at the file sees it without a flush.
 */
#include "platform/profile/IniFile.h"
#include "platform/profile/Profile.h"

#include "support/ScopedEnvironment.h"
#include "support/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::IniFile;
using platform::Profile;
namespace fs = std::filesystem;

namespace {

// The whole file as bytes, with no change to line ends, so that comparisons are exact. A file that
// cannot be opened gives an empty string.
std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts a file in place behind Profile's back, creating its folder if needed. The temporary stream
// closes at the end of the statement, so the text can be read right afterwards.
void writeText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class ProfileTest : public testing::Test {
protected:
    // A new fixture is built for each test, so no settings carry over from one to the next.
    TempSettingsFolder folder;
};

} // namespace

TEST_F(ProfileTest, ValuesAreReadBackFromTheFileByANewReader)
{
    ASSERT_TRUE(Profile::WriteProfileInt("Settings", "TextTabOption-tie", -1));
    ASSERT_TRUE(Profile::WriteProfileString("Settings", "BackupFile", "1:10:_backup"));
    // Goes to a file of its own beside the application's, as the two comparisons below show.
    ASSERT_TRUE(Profile::WritePrivateProfileString("FontSelect", "Name", "ＭＳ ゴシック", "DwScore.ini"));

    // Names and values stand in the files as written, readable by hand.
    EXPECT_EQ(contents(folder.file("Dotwen.ini")), "[Settings]\nTextTabOption-tie=-1\nBackupFile=1:10:_backup\n");
    EXPECT_EQ(contents(folder.file("DwScore.ini")), "[FontSelect]\nName=ＭＳ ゴシック\n");

    EXPECT_EQ(Profile::GetProfileInt("Settings", "TextTabOption-tie", 0), -1);
    EXPECT_EQ(Profile::GetProfileString("Settings", "BackupFile"), "1:10:_backup");
    EXPECT_EQ(IniFile(folder.file("DwScore.ini")).read("FontSelect", "Name"), "ＭＳ ゴシック");
}

TEST_F(ProfileTest, AFileWrittenByAnotherProgramIsRead)
{
    // Mixes what other editors leave behind: a byte order mark, a comment, CRLF and LF line ends,
    // and blanks around the equals sign. The 300 comes back as it stands, because strings are not
    // checked for meaning.
    writeText(folder.file("DwScore.ini"),
        "\xEF\xBB\xBF; saved by hand\r\n[LineColor]\r\nCh 0 = RGB(300,1,2)\r\n\r\n[Window]\nKeyBoard=10,20\n");
    EXPECT_EQ(Profile::GetPrivateProfileString("LineColor", "Ch 0", "", "DwScore.ini"), "RGB(300,1,2)");
    EXPECT_EQ(Profile::GetPrivateProfileString("Window", "KeyBoard", "", "DwScore.ini"), "10,20");
}

TEST_F(ProfileTest, MissingEntriesGiveTheDefault)
{
    // No file exists yet at this point, which counts as a missing entry and not as an error.
    EXPECT_EQ(Profile::GetProfileInt("Settings", "Alarm", 1), 1);
    EXPECT_EQ(Profile::GetProfileString("Settings", "BPrinterLayout", "3:1"), "3:1");
    EXPECT_EQ(Profile::GetPrivateProfileString("Window", "Metronome", "", "DwScore.ini"), "");

    ASSERT_TRUE(Profile::WriteProfileInt("Settings", "Alarm", 0));
    // Now the file exists, but the default is still given for another name in the same section and
    // for the same name in another section.
    EXPECT_EQ(Profile::GetProfileInt("Settings", "MinStep", 240), 240);
    EXPECT_EQ(Profile::GetProfileInt("Other", "Alarm", 7), 7);
}

TEST_F(ProfileTest, AnEmptyStringIsAValueNotAMissingEntry)
{
    ASSERT_TRUE(Profile::WriteProfileString("Settings", "InputDotsFreeKey", ""));
    // The default "unset" would come back if an empty value were taken for a missing one.
    EXPECT_EQ(Profile::GetProfileString("Settings", "InputDotsFreeKey", "unset"), "");
}

TEST_F(ProfileTest, IntegersAreReadOnlyFromDecimalText)
{
    struct Case {
        const char* stored;
        int expected;
    };
    // 99 is the default passed below and marks a refused text. Blanks around a number are allowed,
    // but trailing letters are not: "12abc" gives 99 and not 12. 2147483648 is one more than an
    // int can hold and gives the default instead of wrapping.
    const Case cases[] = {
        { "42", 42 },
        { " 42 ", 42 },
        { "-1", -1 },
        { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "2147483648", 99 },
        { "", 99 },
        { "abc", 99 },
        { "12abc", 99 },
        { "0x10", 99 },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Profile::WriteProfileString("Settings", "MinStep", c.stored));
        EXPECT_EQ(Profile::GetProfileInt("Settings", "MinStep", 99), c.expected) << "stored \"" << c.stored << "\"";
    }
}

TEST_F(ProfileTest, SectionsAndNamesAreKeptApart)
{
    ASSERT_TRUE(Profile::WritePrivateProfileString("Window", "KeyBoard", "1,2", "DwScore.ini"));
    ASSERT_TRUE(Profile::WritePrivateProfileString("Window2", "KeyBoard", "3,4", "DwScore.ini"));
    ASSERT_TRUE(Profile::WritePrivateProfileString("Window", "Keyboard", "5,6", "DwScore.ini"));
    // Replaces the first value where it stands. "Keyboard" with a small b is another name and
    // keeps its own value.
    ASSERT_TRUE(Profile::WritePrivateProfileString("Window", "KeyBoard", "7,8", "DwScore.ini"));
    ASSERT_TRUE(Profile::WriteProfileString("Recent File List", "File1", "/home/user/a b.bmu"));

    EXPECT_EQ(Profile::GetPrivateProfileString("Window", "KeyBoard", "", "DwScore.ini"), "7,8");
    EXPECT_EQ(Profile::GetPrivateProfileString("Window2", "KeyBoard", "", "DwScore.ini"), "3,4");
    EXPECT_EQ(Profile::GetPrivateProfileString("Window", "Keyboard", "", "DwScore.ini"), "5,6");
    EXPECT_EQ(Profile::GetProfileString("Recent File List", "File1"), "/home/user/a b.bmu");
    // The private file and the application's file are different files.
    EXPECT_EQ(Profile::GetProfileString("Window", "KeyBoard", "none"), "none");
    // The third write came after [Window2] existed, yet its line stands inside [Window]: new names
    // join their section, not the end of the file.
    EXPECT_EQ(contents(folder.file("DwScore.ini")),
        "[Window]\nKeyBoard=7,8\nKeyboard=5,6\n\n[Window2]\nKeyBoard=3,4\n");
}

TEST_F(ProfileTest, EveryStorableValueRoundTripsExactly)
{
    // The hard ones begin or end with a blank or hold quotes, since blanks around a value in a
    // file are dropped on reading. Others look like a section, a comment or a second equals sign
    // and must still come back as plain text.
    const std::string values[] = {
        "ＭＳ ゴシック",
        "(なし)",
        "ﾌｫﾝﾄの選択",
        "①②⑳ 漢字",
        "RGB(255,  1,  2)",
        " leading blank",
        "trailing blank ",
        "\"quoted\"",
        "\"",
        "a=b;c#d",
        "[Settings]",
        "@Variant(0)",
        "-15,0,0,0,400,0,0,0,128,3,2,1,49",
    };
    for (const std::string& value : values) {
        ASSERT_TRUE(Profile::WriteProfileString("Settings", "PinName", value)) << value;
        EXPECT_EQ(Profile::GetProfileString("Settings", "PinName"), value);
    }
}

TEST_F(ProfileTest, WhatCannotStandOnOneLineIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(Profile::WriteProfileInt("Settings", "Alarm", 1));
    // Compared again after all the refusals, so that a write which reports failure but changes the
    // file is caught.
    const std::string before = contents(Profile::applicationFile());

    // A file name from outside must not be able to add settings of its own.
    EXPECT_FALSE(Profile::WriteProfileString("Recent File List", "File1", "/tmp/x\n[Settings]\nAlarm=0"));
    EXPECT_FALSE(Profile::WriteProfileString("Settings", "PinName", "a\rb"));
    // The length is given because a string built from the literal alone would end at the zero
    // byte.
    EXPECT_FALSE(Profile::WriteProfileString("Settings", "PinName", std::string("a\0b", 3)));
    // Names that would be read back as something else: an equals sign would end the name early, a
    // bracket at the start would look like a section, and a leading blank would be lost. A section
    // name fails for the same kind of reason when it holds a closing bracket or is empty.
    EXPECT_FALSE(Profile::WriteProfileString("Settings", "Alarm=0", "x"));
    EXPECT_FALSE(Profile::WriteProfileString("Settings", "[Other]", "x"));
    EXPECT_FALSE(Profile::WriteProfileString("Settings", " Alarm", "x"));
    EXPECT_FALSE(Profile::WriteProfileString("Settings", "", "x"));
    EXPECT_FALSE(Profile::WriteProfileString("Set]tings", "Alarm", "x"));
    EXPECT_FALSE(Profile::WriteProfileString("", "Alarm", "x"));

    EXPECT_EQ(contents(Profile::applicationFile()), before);
    EXPECT_EQ(Profile::GetProfileInt("Settings", "Alarm", 9), 1);
}

TEST_F(ProfileTest, DamagedLinesGiveDefaultsAndAreKeptOnWrite)
{
    // The blank after \xfe also ends the hex escape; a hex digit there would become part of it.
    const std::string damaged = "[Settings]\n"
                                "Alarm=0\n"
                                "garbage without equals\n"
                                "\x01\xff\xfe binary\n"
                                "[Broken\n"
                                "MinStep=480\n"
                                "[Settings]\n"
                                "Language=1\n";
    writeText(Profile::applicationFile(), damaged);

    EXPECT_EQ(Profile::GetProfileInt("Settings", "Alarm", 1), 0);
    // Language stands under the second [Settings], so sections of the same name are read as one.
    EXPECT_EQ(Profile::GetProfileInt("Settings", "Language", 0), 1);
    // The entry under the unclosed section belongs to no section.
    EXPECT_EQ(Profile::GetProfileInt("Settings", "MinStep", 0), 0);

    ASSERT_TRUE(Profile::WriteProfileInt("Settings", "Language", 2));
    ASSERT_TRUE(Profile::WriteProfileInt("Settings", "ToolBarSmall", 1));
    std::string expected = damaged;
    // Language=1 is 10 characters long. It is replaced in place and the new name follows it in the
    // section where it stands; the garbage, the binary line and the unclosed section keep their
    // bytes.
    expected.replace(expected.find("Language=1"), 10, "Language=2\nToolBarSmall=1");
    EXPECT_EQ(contents(Profile::applicationFile()), expected);
}

TEST_F(ProfileTest, AFileThatIsNotASettingsFileGivesDefaultsAndIsKeptAside)
{
    const fs::path file = Profile::applicationFile();
    // One byte over the limit, which is enough for the content to be ignored on reading.
    writeText(file, std::string(IniFile::maximumSize + 1, '\0'));
    EXPECT_EQ(Profile::GetProfileInt("Settings", "Alarm", 1), 1);

    ASSERT_TRUE(Profile::WriteProfileInt("Settings", "Alarm", 0));
    EXPECT_EQ(Profile::GetProfileInt("Settings", "Alarm", 1), 0);
    // The write succeeds by starting a new file, and the full size shows that the old one was
    // moved aside whole.
    EXPECT_EQ(fs::file_size(file.string() + ".damaged"), IniFile::maximumSize + 1);
}

TEST_F(ProfileTest, AFileThatIsNoPlainFileGivesDefaultsAndIsNeverReplaced)
{
    const fs::path file = Profile::applicationFile();
    fs::create_directories(file);  // a folder where the file should be
    EXPECT_EQ(Profile::GetProfileInt("Settings", "Alarm", 1), 1);
    // Unlike an oversized file, something that is not a plain file is not moved away: the write
    // fails and the folder stays.
    EXPECT_FALSE(Profile::WriteProfileInt("Settings", "Alarm", 0));
    EXPECT_TRUE(fs::is_directory(file));
    // This removes an empty folder only, so it would throw if the refused write had left something
    // inside.
    fs::remove(file);

    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); // would block a plain open for reading
    EXPECT_EQ(Profile::GetProfileInt("Settings", "Alarm", 1), 1);
    EXPECT_FALSE(Profile::WriteProfileInt("Settings", "Alarm", 0));
    EXPECT_TRUE(fs::is_fifo(file));
    fs::remove(file);
}

namespace {

// The user whom file modes bind: the tests themselves, or "nobody" when they
// run as the superuser.
uid_t unprivilegedUser()
{
    // Null when the system has no such user; the number is then used in its place.
    const passwd* user = ::getpwnam("nobody");
    return user ? user->pw_uid : 65534;
}

// The group that goes with unprivilegedUser(), from the same account entry and with the same
// fallback.
gid_t unprivilegedGroup()
{
    const passwd* user = ::getpwnam("nobody");
    return user ? user->pw_gid : 65534;
}

// What a settings reader that may not read the file gets: bit 0 the default
// of a value the file holds, bit 1 a refused write; 8 when the settings folder
// itself is out of its reach.
int unreadableOutcome(const fs::path& folder)
{
    // access() judges by the real user id. That works in the child because setuid, called as
    // superuser, changes the real id along with the effective one.
    if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
        return 8;
    int outcome = 0;
    // The file holds 0, so a 1 can only be the default.
    if (Profile::GetProfileInt("Settings", "Alarm", 1) == 1)
        outcome |= 1;
    // 5 differs from the stored 0; a write of the value already there could succeed without
    // replacing anything.
    if (!Profile::WriteProfileInt("Settings", "Alarm", 5))
        outcome |= 2;
    return outcome;
}

// The outcome as the unprivileged user: the superuser hands the settings
// folder to "nobody" and runs the reader in a child that becomes that user.
int unreadableOutcomeUnprivileged(const fs::path& root, const fs::path& folder, const fs::path& file)
{
    // File modes do not stop the superuser, so the plain call is enough only for ordinary users.
    if (::geteuid() != 0)
        return unreadableOutcome(folder);
    for (const fs::path& owned : {root, folder, file})
        if (::chown(owned.c_str(), unprivilegedUser(), unprivilegedGroup()) != 0)
            return -1;
    // The change of user cannot be undone, so it happens in a child and the test process stays as
    // it is.
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: groups first and the user last, because after setuid the process may
        // no longer change its groups. The child leaves through _exit, so it does not run the
        // parent's exit handlers, and its result travels in the exit status, where 0 to 3, 8 and
        // 16 all fit.
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(unprivilegedGroup()) == 0
                          && ::setuid(unprivilegedUser()) == 0 && ::geteuid() != 0;
        ::_exit(dropped ? unreadableOutcome(folder) : 16);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST_F(ProfileTest, AFileWithoutReadPermissionGivesDefaultsAndIsNeverOverwritten)
{
    // The unprivileged reader must reach the settings folder: it lies in
    // /tmp, whatever private temporary folder the tests were given.
    ScopedEnvironment temporary;
    temporary.set("TMPDIR", "/tmp");
    // Built after TMPDIR is set, so that it lands in /tmp; it takes over from the fixture's folder
    // as the place of the settings, and applicationFile() is asked only afterwards.
    const TempSettingsFolder reachable;
    const fs::path file = Profile::applicationFile();
    writeText(file, "[Settings]\nAlarm=0\n");
    // With no permission bits left, even the owner may not read the file.
    fs::permissions(file, fs::perms::none);
    const int outcome = unreadableOutcomeUnprivileged(reachable.root(), reachable.configFolder(), file);
    ASSERT_NE(outcome, 8) << "an unprivileged user cannot reach " << reachable.root();
    ASSERT_NE(outcome, 16) << "the child could not become an unprivileged user";
    EXPECT_EQ(outcome & 1, 1) << "the value was read from a file the reader may not read";
    EXPECT_EQ(outcome & 2, 2) << "a write to a file the reader may not read was reported done";
    // Reading is allowed again so that the test itself can look inside when it does not run as
    // superuser.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    // Still 0 and not 5: the refused write changed nothing.
    EXPECT_EQ(contents(file), "[Settings]\nAlarm=0\n");
}

TEST_F(ProfileTest, WritesLeaveNoTemporaryFilesAndKeepTheFilePrivate)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Profile::WriteProfileInt("Settings", "MinStep", i));
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.configFolder()))
        names.push_back(entry.path().filename().string());
    // A folder is listed in no fixed order.
    std::sort(names.begin(), names.end());
    // The lock file stays after a write; anything else beside the settings would be a temporary
    // file left behind.
    EXPECT_EQ(names, (std::vector<std::string> { "Dotwen.ini", "Dotwen.ini.lock" }));
    struct stat status {};
    ASSERT_EQ(::stat(Profile::applicationFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(ProfileTest, SeveralEntriesAreStoredInOneWriteAndAnUnchangedFileIsLeftAlone)
{
    writeText(folder.file("Dotwen.ini"), "; kept\n[Settings]\nCOM1=9\n\n[Other]\nCOM1=7\n");
    // Five entries, two of them unusable: one has an equals sign in its name, the other a line
    // break in its value.
    const IniFile::Entry entries[] = {{"COM1", "0:0"}, {"COM2", ""}, {"Bad=Key", "1"}, {"COM3", "1\n2"}, {"Alarm", "1"}};
    // The keys that cannot stand on a line are left out and make the write fail; the others are stored.
    EXPECT_FALSE(Profile::WriteProfileStrings("Settings", entries));
    // COM1 keeps its place, while COM2 and Alarm are added at the end of the section, before the
    // blank line. The COM1 under [Other] is a different entry and keeps its 7.
    EXPECT_EQ(contents(folder.file("Dotwen.ini")),
        "; kept\n[Settings]\nCOM1=0:0\nCOM2=\nAlarm=1\n\n[Other]\nCOM1=7\n");

    // Writing what the file already says replaces nothing.
    struct stat before {};
    ASSERT_EQ(::stat(Profile::applicationFile().c_str(), &before), 0);
    // The first two entries are the valid ones that are already stored.
    EXPECT_TRUE(Profile::WriteProfileStrings("Settings", std::span(entries).first(2)));
    EXPECT_TRUE(Profile::WriteProfileString("Settings", "Alarm", "1"));
    struct stat after {};
    ASSERT_EQ(::stat(Profile::applicationFile().c_str(), &after), 0);
    // The same inode means that the file was not replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);

    // Nothing to write counts as success, but a bad section name fails even with valid entries.
    EXPECT_TRUE(Profile::WriteProfileStrings("Settings", {}));
    EXPECT_FALSE(Profile::WriteProfileStrings("Bad]Section", std::span(entries).first(1)));
    EXPECT_TRUE(IniFile(folder.file("New.ini")).write("Settings", std::span(entries).first(2)));
    EXPECT_EQ(contents(folder.file("New.ini")), "[Settings]\nCOM1=0:0\nCOM2=\n");
}

TEST_F(ProfileTest, WritersInParallelLoseNoValue)
{
    constexpr int perThread = 15;
    // A write reads the file, changes one entry and stores the whole again. Without a lock around
    // all of it, one thread would put back a text that lacks the other's latest value. The results
    // are judged by the file after both have joined.
    const auto writeKeys = [](const char* prefix) {
        for (int i = 0; i < perThread; ++i)
            Profile::WriteProfileInt("Settings", prefix + std::to_string(i), i);
    };
    std::thread first(writeKeys, "A");
    std::thread second(writeKeys, "B");
    first.join();
    second.join();
    for (int i = 0; i < perThread; ++i) {
        // The default -1 is never written, so a lost entry cannot pass for the value 0.
        EXPECT_EQ(Profile::GetProfileInt("Settings", "A" + std::to_string(i), -1), i);
        EXPECT_EQ(Profile::GetProfileInt("Settings", "B" + std::to_string(i), -1), i);
    }
}

TEST_F(ProfileTest, EachApplicationTitleKeepsItsOwnSettings)
{
    Profile::useApplicationTitle("Dot'wen");
    ASSERT_TRUE(Profile::WriteProfileInt("Settings", "Language", 0));
    Profile::useApplicationTitle("Dotwen Writer");
    ASSERT_TRUE(Profile::WriteProfileInt("Settings", "Language", 1));

    EXPECT_EQ(Profile::applicationFile(), folder.file("Dotwen Writer.ini"));
    EXPECT_EQ(Profile::GetProfileInt("Settings", "Language", -1), 1);
    // Going back to a former title finds its value untouched, so the second title wrote to another
    // file.
    Profile::useApplicationTitle("Dot'wen");
    EXPECT_EQ(Profile::GetProfileInt("Settings", "Language", -1), 0);

    // A title is one file name inside the config folder, whatever it holds.
    Profile::useApplicationTitle("../x/y");
    // Both slashes become underscores, so the two dots are just part of a name and do not lead out
    // of the folder.
    EXPECT_EQ(Profile::applicationFile(), folder.file(".._x_y.ini"));
    // An empty title falls back to the standard name, which also leaves the shared title in that
    // state for later tests.
    Profile::useApplicationTitle("");
    EXPECT_EQ(Profile::applicationFile(), folder.file("Dotwen.ini"));
}

TEST_F(ProfileTest, PrivateFilesByBareNameLieInTheConfigFolder)
{
    EXPECT_EQ(Profile::privateFile("DwScore.ini"), folder.file("DwScore.ini"));
    const fs::path elsewhere = folder.root() / "elsewhere.ini";
    // A path with a folder in it is used as it stands, outside the config folder.
    ASSERT_TRUE(Profile::WritePrivateProfileString("Window", "PlayPanel", "-20,300", elsewhere.string()));
    EXPECT_EQ(contents(elsewhere), "[Window]\nPlayPanel=-20,300\n");
}

TEST_F(ProfileTest, ALinkInPlaceOfTheLockFileIsNotFollowed)
{
    const fs::path file = Profile::applicationFile();
    const fs::path elsewhere = file.parent_path().parent_path() / "elsewhere";
    fs::create_directories(file.parent_path());
    // The link points at a file that does not exist, so opening the lock through it would create
    // that file. The write has to fail instead, leaving both the link and its target as they were.
    fs::create_symlink(elsewhere, file.string() + ".lock");
    EXPECT_FALSE(Profile::WriteProfileInt("Settings", "Alarm", 0));
    EXPECT_FALSE(fs::exists(elsewhere));
    EXPECT_TRUE(fs::is_symlink(file.string() + ".lock"));
}
