// The automatic backup: when it writes, where, and which old backups it removes.

#include "model/files/Backup.h"

#include "model/files/CDWArchive.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "platform/profile/Profile.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/ScopedEnvironment.h"
#include "support/ScoreBuilder.h"
#include "support/TempSettingsFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Points XDG_DATA_HOME at a temporary folder, so the backups of these tests stay out of the user's
// own data. The environment is declared after the folder and so is restored before the folder is
// deleted.
class BackupTest : public testing::Test {
protected:
    BackupTest() { environment.set("XDG_DATA_HOME", data.path().string()); }

    fs::path backupFolder() const { return data.path() / "Dotwen" / "backup"; }

    TempFolder data;
    ScopedEnvironment environment;
};

// Makes a file of a chosen age. The time is set after the writing, because writing would move it
// back to now.
void touch(const fs::path& file, int secondsAgo)
{
    writeFileBytes(file, "x");
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

} // namespace

TEST(BackupSetting, ParsesFormatsAndStepsTheGeneration)
{
    // The stored text is generation, interval and base name, parted by colons.
    const auto setting = BackupSetting::parse("7:3:_mine");
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->generation, 7);
    EXPECT_EQ(setting->interval, 3);
    EXPECT_EQ(setting->baseName, "_mine");
    EXPECT_EQ(setting->format(), "7:3:_mine");
    // Refused are a missing field, a generation that is no number, and 70000, which is past the
    // 16-bit limit of 65535.
    for (const char* bad : { "", "1:2", "x:2:a", "1:70000:a" })
        EXPECT_FALSE(BackupSetting::parse(bad)) << bad;
    // Generations run from 0 to 100 and then start again at 0.
    const std::pair<int, int> generations[] = { { 0, 1 }, { 99, 100 }, { 100, 0 } };
    for (const auto& [stored, next] : generations)
        EXPECT_EQ((BackupSetting{ "_backup", static_cast<std::uint16_t>(stored), 10 }.nextGeneration()), next);
}

TEST_F(BackupTest, ThePathIsInTheUsersPrivateFolder)
{
    Backup& backup = Backup::instance();
    backup.setPath("_backup", 1);
    // The generation is padded to three digits in the file name.
    EXPECT_EQ(backup.path(), backupFolder() / "_backup_001.tdm");
    backup.setPath("../../etc/x", 0);  // a name from the settings never leaves the folder
    // The refused name is replaced by the default "_backup", while the generation passed with it
    // is kept.
    EXPECT_EQ(backup.path(), backupFolder() / "_backup_000.tdm");
}

TEST_F(BackupTest, TheStoredSettingGivesEachRunTheNextGeneration)
{
    TempSettingsFolder settings;
    // The stored 100 belongs to the last run. This run takes the next one, 0 after the wrap, and
    // writes it back at once so that the run after it moves on again.
    platform::Profile::WriteProfileString("Settings", "BackupFile", "100:4:_b");
    Backup::instance().applyStoredSetting();
    EXPECT_EQ(Backup::instance().path().filename(), "_b_000.tdm");
    EXPECT_EQ(Backup::instance().interval(), 4);
    EXPECT_EQ(platform::Profile::GetProfileString("Settings", "BackupFile"), "0:4:_b");
    // Only the interval changes in the stored text; the generation and the name stay.
    Backup::instance().storeInterval(0);
    EXPECT_EQ(platform::Profile::GetProfileString("Settings", "BackupFile"), "0:0:_b");
}

TEST_F(BackupTest, TicksWriteTheFirstBackupAtOnceAndThenEveryInterval)
{
    FixtureDictionary dictionary;
    FakeScoreView view;
    // The view is passed to the builder because a tick without one writes nothing.
    ScoreBuilder builder({kStaffPart}, &view);
    builder.lines(2).layout();
    Backup& backup = Backup::instance();
    backup.setPath("_backup", 1);
    backup.setInterval(3);

    backup.tick();  // no backup yet: written at once
    ASSERT_TRUE(backup.exists());
    struct stat folder {};
    ASSERT_EQ(::stat(backupFolder().c_str(), &folder), 0);
    // The folder is made by the first backup, with rights for its owner alone.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(readFileBytes(backup.path()).rfind("DotwenMusicFile\n", 0), 0u);

    // The file is overwritten with a marker so that a rewrite shows up as changed contents.
    writeFileBytes(backup.path(), "old");
    // With interval 3 the count of 3 is due, while 2 and 4 are not.
    const std::pair<int, std::string> ticks[] = { { 2, "old" }, { 3, "written" }, { 4, "old" } };
    for (const auto& [count, expected] : ticks) {
        backup.tick();
        EXPECT_EQ(backup.counter(), count);
        const bool rewritten = readFileBytes(backup.path()) != "old";
        EXPECT_EQ(rewritten, expected == "written") << "tick " << count;
        // Puts the marker back after a rewrite too, so the next round starts from the same
        // contents.
        writeFileBytes(backup.path(), "old");
    }

    // Interval 0 switches the backup off. The counter stays at 4, and even a missing file, which
    // would otherwise be written at once, is not made again.
    backup.setInterval(0);
    fs::remove(backup.path());
    backup.tick();
    EXPECT_EQ(backup.counter(), 4);
    EXPECT_FALSE(backup.exists());
}

TEST_F(BackupTest, NoViewOrNoPathWritesNothing)
{
    FixtureDictionary dictionary;
    ScoreBuilder builder({kStaffPart});  // a score without a document or view
    Backup& backup = Backup::instance();
    backup.tick();
    backup.setPath("_backup", 2);
    backup.tick();
    // Ticks that cannot write are not counted either, so the first usable tick still starts from
    // 0.
    EXPECT_EQ(backup.counter(), 0);
    EXPECT_FALSE(backup.exists());
}

TEST_F(BackupTest, FindingTheNewestKeepsOnlyItAndLeavesOtherFilesAlone)
{
    Backup& backup = Backup::instance();
    backup.setPath("_backup", 5);
    // No tick has run in this test, so the folder has to be made here.
    ASSERT_TRUE(platform::ensurePrivateFolder(backupFolder()));
    // The age decides, not the number: 002 is 10 seconds old and wins over 003 with 200.
    touch(backupFolder() / "_backup_001.tdm", 300);
    touch(backupFolder() / "_backup_002.tdm", 10);
    touch(backupFolder() / "_backup_003.tdm", 200);
    // This file and the notes are newer than any real backup, so findLatest would pick them if it
    // did not check both the base name and the ending.
    touch(backupFolder() / "other_001.tdm", 1);
    touch(backupFolder() / "_backup_notes.txt", 1);
    // The folder and the link match the name pattern but are not regular files, so they are
    // neither offered nor deleted.
    fs::create_directory(backupFolder() / "_backup_dir.tdm");
    fs::create_symlink(backupFolder() / "other_001.tdm", backupFolder() / "_backup_link.tdm");
    // Only root can give a file to another user, so the check on the owner runs only then. At 500
    // seconds the file would be deleted as an old backup if its owner did not matter.
    if (::geteuid() == 0) {
        touch(backupFolder() / "_backup_foreign.tdm", 500);
        ASSERT_EQ(::chown((backupFolder() / "_backup_foreign.tdm").c_str(), 12345, 12345), 0);
    }

    const auto latest = backup.findLatest();
    ASSERT_TRUE(latest);
    EXPECT_EQ(*latest, backupFolder() / "_backup_002.tdm");
    EXPECT_FALSE(fs::exists(backupFolder() / "_backup_001.tdm"));
    EXPECT_FALSE(fs::exists(backupFolder() / "_backup_003.tdm"));
    for (const char* kept : { "_backup_002.tdm", "other_001.tdm", "_backup_notes.txt", "_backup_dir.tdm" })
        EXPECT_TRUE(fs::exists(backupFolder() / kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(backupFolder() / "_backup_link.tdm"));
    if (::geteuid() == 0) {
        EXPECT_TRUE(fs::exists(backupFolder() / "_backup_foreign.tdm"));
    }

    backup.deleteFile("_backup_002.tdm");
    backup.deleteFile("../Dotwen");
    EXPECT_FALSE(backup.findLatest());
    EXPECT_TRUE(fs::exists(data.path() / "Dotwen"));
}

namespace {

// Another running program holding a lock on a file until the object goes.
class OtherProcessHolding {
public:
    // Forks a child that takes the lock and reports over the first pipe, then blocks on the second
    // until the parent closes its end. The constructor returns only after the report, so the lock
    // is in place when held() is true.
    explicit OtherProcessHolding(const fs::path& file)
    {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_child = ::fork();
        // The child drops its copy of the release pipe's write end; otherwise its read could not
        // see the end of the pipe when the parent closes. It leaves by _exit, so none of the test
        // program's cleanup runs twice.
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(file.c_str(), O_RDONLY);
            char byte = ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        // Starts as 'n', so a child that dies without reporting counts as not held.
        char byte = 'n';
        m_held = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
        ::close(ready[0]);
    }
    // Closing the pipe wakes the child and has to come before waitpid, which would otherwise wait
    // for a child that is still blocked. When this returns the child has ended and its lock is
    // gone.
    ~OtherProcessHolding()
    {
        if (m_release >= 0)
            ::close(m_release);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }
    bool held() const { return m_held; }

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_held = false;
};

} // namespace

TEST_F(BackupTest, ABackupThatARunningProgramHoldsIsNeitherOfferedNorDeleted)
{
    FixtureDictionary dictionary;
    FakeScoreView view;
    ScoreBuilder builder({kStaffPart}, &view);
    builder.lines(1).layout();
    Backup& backup = Backup::instance();
    backup.setPath("_backup", 7);
    backup.tick();  // this program's own backup, held while it runs
    ASSERT_TRUE(backup.exists());
    touch(backupFolder() / "_backup_001.tdm", 300);  // left by a crash
    touch(backupFolder() / "_backup_008.tdm", 1);    // another program's, still being kept
    touch(backupFolder() / "_backup_006.tdm.~a1b2c3", 600);  // a backup save killed long ago
    // Kept in an optional so that the other process can be ended in the middle of the test.
    std::optional<OtherProcessHolding> other(std::in_place, backupFolder() / "_backup_008.tdm");
    ASSERT_TRUE(other->held());

    // 008 is newer but locked by the child, and 007 is held by this program, so the older 001 is
    // offered. The leftover temporary file is removed although it is no candidate.
    EXPECT_EQ(backup.findLatest(), backupFolder() / "_backup_001.tdm");
    EXPECT_FALSE(fs::exists(backupFolder() / "_backup_006.tdm.~a1b2c3"));
    EXPECT_TRUE(fs::exists(backup.path()));
    EXPECT_TRUE(fs::exists(backupFolder() / "_backup_008.tdm"));

    // Once that program has ended, its backup is a leftover like any other.
    other.reset();
    // With the lock gone, 008 at 1 second beats 001 at 300, and 001 is now deleted as the older
    // one.
    EXPECT_EQ(backup.findLatest(), backupFolder() / "_backup_008.tdm");
    EXPECT_FALSE(fs::exists(backupFolder() / "_backup_001.tdm"));
    EXPECT_TRUE(fs::exists(backup.path()));

    // A rewrite keeps the new file held from the moment it has its name.
    backup.setInterval(1);
    // Interval 1 makes this tick due, so the existing file is replaced.
    backup.tick();
    EXPECT_TRUE(platform::isHeldByLiveProcess(backup.path()));
    backup.deleteCurrent();
    EXPECT_FALSE(fs::exists(backup.path()));
}
