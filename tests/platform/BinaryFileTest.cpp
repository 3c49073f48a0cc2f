/*
 * Checks reading with a size limit and writing by replacement against real files in a temporary
 * folder. The read test runs a table of names and limits over a small file, a missing name, a FIFO
 * and the folder itself. The write test is one sequence: the second write must keep the mode set
 * just before it, and the final entry count depends on the earlier steps.
 */
#include "platform/files/BinaryFile.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <vector>

using platform::FileRead;
using platform::readBinaryFile;
using platform::writeBinaryFileAtomic;

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) { return { text.begin(), text.end() }; }

mode_t modeOf(const std::filesystem::path& file)
{
    struct stat status {};
    ::stat(file.c_str(), &status);
    // Keeps the permission, set-ID and sticky bits and drops the file type: 0100644 becomes 0644.
    return status.st_mode & 07777;
}

} // namespace

TEST(BinaryFile, ReadsUpToItsLimitAndRefusesWhatIsNoRegularFile)
{
    TempFolder folder;
    writeFileBytes(folder.file("four"), "abcd");
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);

    struct Case {
        const char* name;
        std::uintmax_t limit;
        FileRead result;
        std::size_t size;
    };
    const Case cases[] = {
        { "four", 4, FileRead::Ok, 4 },
        { "four", 3, FileRead::TooLarge, 0 },
        { "missing", 100, FileRead::Missing, 0 },
        { "fifo", 100, FileRead::Unreadable, 0 }, // never waits for a writer
        { "", 100, FileRead::Unreadable, 0 },     // the folder itself
    };
    for (const Case& c : cases) {
        // Three bytes are there before the read, so a refusal that left the buffer alone would
        // show as size 3 instead of 0.
        std::vector<std::uint8_t> out{ 1, 2, 3 };
        EXPECT_EQ(readBinaryFile(folder.file(c.name), c.limit, out), c.result) << c.name << " " << c.limit;
        EXPECT_EQ(out.size(), c.size) << c.name; // nothing of an earlier read stays
    }
}

TEST(BinaryFile, AtomicWriteReplacesWholeOrLeavesTheOldFile)
{
    TempFolder folder;
    const auto file = folder.file("song.mid");
    ASSERT_TRUE(writeBinaryFileAtomic(file, bytesOf("new file")));
    EXPECT_EQ(readFileBytes(file), "new file");
    EXPECT_EQ(modeOf(file), 0644u);

    ::chmod(file.c_str(), 0600); // a replaced file keeps its own mode
    ASSERT_TRUE(writeBinaryFileAtomic(file, bytesOf("second")));
    EXPECT_EQ(readFileBytes(file), "second");
    EXPECT_EQ(modeOf(file), 0600u);

    // The target is a folder: the rename fails, nothing changes and no temporary file stays.
    std::filesystem::create_directory(folder.file("taken"));
    EXPECT_FALSE(writeBinaryFileAtomic(folder.file("taken"), bytesOf("x")));
    EXPECT_FALSE(writeBinaryFileAtomic(folder.file("no/such/folder.mid"), bytesOf("x")));
    // The two entries are song.mid and taken; a temporary file left by a failed write would be a
    // third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}
