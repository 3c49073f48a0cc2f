// Saves through a temporary file: what a save killed in the middle leaves,
// and which of it the next save clears away.

#include "platform/files/DataFile.h"
#include "platform/files/HeldFolder.h"
#include "platform/files/SaveNote.h"
#include "support/ScopedEnvironment.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

void makeOld(const fs::path& file)
{
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

unsigned currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool save(const fs::path& target, std::string_view text)
{
    platform::AtomicOutputFile out;
    return out.create(target) && out.write(text.data(), text.size()) && out.commit();
}

} // namespace

TEST(DataFile, TemporaryNamesNameTheirTarget)
{
    EXPECT_EQ(platform::savedTargetName("score.tdo.~a1B2c3"), "score.tdo");
    EXPECT_EQ(platform::savedTargetName("_backup_003.tdm.~ZZZZZZ"), "_backup_003.tdm");
    for (const char* other : {"score.tdo", "score.tdo.backup", "score.tdo.~abc12", "score.tdo.~abc-12", ".~abcdef",
                              "score.tdo~abcdef"})
        EXPECT_FALSE(platform::savedTargetName(other)) << other;
}

TEST(DataFile, TheNextSaveRemovesOnlyItsOwnStaleTemporaries)
{
    TempFolder folder;
    const fs::path target = folder.file("score.tdo");
    const auto make = [&](const char* name) { writeFileBytes(folder.file(name), "left over"); };
    make("score.tdo.~a1b2c3");  // a save killed long ago: removed
    make("score.tdo.~fresh1");  // a save killed a moment ago: nothing holds it, removed too
    make("other.tdo.~a1b2c3");  // another file's: its own next save clears it
    make("score.tdo.backup");   // the user's file
    fs::create_symlink(folder.file("score.tdo.backup"), folder.file("score.tdo.~link12"));
    // A save in progress in a running program holds its temporary.
    platform::AtomicOutputFile running;
    ASSERT_TRUE(running.create(folder.file("score.tdo")));
    fs::path held;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name != "score.tdo.~a1b2c3" && name != "score.tdo.~fresh1" && name != "score.tdo.~link12"
            && platform::savedTargetName(name) == "score.tdo")
            held = entry.path();
    }
    ASSERT_FALSE(held.empty());
    makeOld(held);
    EXPECT_TRUE(platform::isHeldByLiveProcess(held));

    ASSERT_TRUE(save(target, "saved"));
    EXPECT_EQ(readFileBytes(target), "saved");
    for (const char* removed : {"score.tdo.~a1b2c3", "score.tdo.~fresh1"})
        EXPECT_FALSE(fs::exists(folder.file(removed))) << removed;
    for (const char* kept : {"other.tdo.~a1b2c3", "score.tdo.backup"})
        EXPECT_TRUE(fs::exists(folder.file(kept))) << kept;
    EXPECT_TRUE(fs::is_symlink(folder.file("score.tdo.~link12")));
    EXPECT_TRUE(fs::exists(held));

    // Once that program ends its save, the temporary it held goes with it.
    running.discard();
    EXPECT_FALSE(fs::exists(held));
}

TEST(DataFile, AReplacedFileKeepsOnlyItsOwnPermissionBits)
{
    TempFolder folder;
    const auto modeOf = [](const fs::path& file) {
        struct stat status {};
        ::lstat(file.c_str(), &status);
        return status.st_mode & 07777;
    };
    // A set-user-ID file keeps its permissions but not the special bits.
    const fs::path program = folder.file("program");
    writeFileBytes(program, "old");
    ASSERT_EQ(::chmod(program.c_str(), 04750), 0);
    ASSERT_TRUE(save(program, "new"));
    EXPECT_EQ(modeOf(program), 0750u);

    // A link in place of the target lends the mode of what it points to to nothing.
    const fs::path target = folder.file("target");
    writeFileBytes(target, "linked");
    ASSERT_EQ(::chmod(target.c_str(), 06777), 0);
    const fs::path link = folder.file("score.tdo");
    fs::create_symlink(target, link);
    ASSERT_TRUE(save(link, "saved"));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(readFileBytes(link), "saved");
    EXPECT_EQ(modeOf(link) & 07000, 0u);
    EXPECT_EQ(modeOf(link) & 0777, 0666u & ~currentUmask());
    EXPECT_EQ(readFileBytes(target), "linked");
}

TEST(DataFile, AStartRemovesTheFoldersAndSaveTemporariesOfKilledRunsOnly)
{
    TempFolder data;
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", data.path().string());
    TempFolder work;
    TempFolder userFiles;

    // What killed runs left: nothing holds it any more.
    fs::create_directory(work.file("run-Ab12Cd"));
    writeFileBytes(work.file("run-Ab12Cd/__EXPORT_ZUVO.xml"), "a copy of the score");
    fs::create_directory(work.file("kept-Ab12Cd"));   // not a run folder
    fs::create_directory(work.file("run-Ab12Cd-x"));  // nor this
    fs::create_directory(userFiles.file("elsewhere"));
    fs::create_directory_symlink(userFiles.file("elsewhere"), work.file("run-link12"));
    const fs::path song = userFiles.file("song.mid");
    writeFileBytes(userFiles.file("song.mid.~Xy98zW"), "half a song");
    writeFileBytes(userFiles.file("other.mid.~Xy98zW"), "another file's");
    fs::create_directories(platform::saveNotesFolder());
    writeFileBytes(platform::saveNotesFolder() / "save-Q1w2E3", song.string());

    // What a running program holds.
    platform::HeldFolder running;
    ASSERT_TRUE(running.create(work.path(), "run-"));
    const fs::path tablature = userFiles.file("tab.txt");
    const platform::SaveNote note(tablature);
    platform::AtomicOutputFile save;
    ASSERT_TRUE(save.create(tablature));

    EXPECT_EQ(platform::removeStaleFolders(work.path(), "run-"), 1);
    EXPECT_EQ(platform::removeTemporariesOfKilledSaves(), 1);

    EXPECT_FALSE(fs::exists(work.file("run-Ab12Cd")));
    EXPECT_FALSE(fs::exists(userFiles.file("song.mid.~Xy98zW")));
    EXPECT_FALSE(fs::exists(platform::saveNotesFolder() / "save-Q1w2E3"));
    for (const char* kept : {"kept-Ab12Cd", "run-Ab12Cd-x", "run-link12"})
        EXPECT_TRUE(fs::exists(work.file(kept))) << kept;
    EXPECT_TRUE(fs::exists(userFiles.file("other.mid.~Xy98zW")));
    EXPECT_TRUE(fs::is_directory(running.path()));
    EXPECT_EQ(std::distance(fs::directory_iterator(platform::saveNotesFolder()), fs::directory_iterator()), 1);
    EXPECT_TRUE(save.commit());

    // Their owners end: the run's folder and the note go with them.
    const fs::path runFolder = running.path();
    running.remove();
    EXPECT_FALSE(fs::exists(runFolder));
}

TEST(DataFile, ANoteOfASaveGoesWhenTheSaveEnds)
{
    TempFolder data;
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", data.path().string());
    {
        const platform::SaveNote note(data.file("x.mid"));
        EXPECT_EQ(std::distance(fs::directory_iterator(platform::saveNotesFolder()), fs::directory_iterator()), 1);
        // Held: a starting program leaves it.
        EXPECT_EQ(platform::removeTemporariesOfKilledSaves(), 0);
        EXPECT_EQ(std::distance(fs::directory_iterator(platform::saveNotesFolder()), fs::directory_iterator()), 1);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(platform::saveNotesFolder()), fs::directory_iterator()), 0);
}
