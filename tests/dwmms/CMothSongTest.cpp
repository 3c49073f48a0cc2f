/*
 * Takes a whole song object through loading, saving, clearing and destruction, using real files in
 * a temporary directory. Loading fills the phrase and measure streams and posts a rewind notice,
 * and saving writes them so that a second song can read them back. The last test looks at the
 * static window table, where a song's entry lives only as long as the song.
 */
#include "SmfFixture.h"
#include "SongEngineFixture.h"

#include "libs/dwmms/CMothSong.h"
#include "libs/dwmms/MidFunctions.h"
#include "libs/dwmms/SongStatus.h"

#include <filesystem>
#include <fstream>

class MothSong : public SongEngineTest {
protected:
    void SetUp() override
    {
        SongEngineTest::SetUp();
        // The first character of m_name is dropped so that the rest can form part of a single
        // directory name.
        dir = std::filesystem::temp_directory_path() / ("dwmms-moth-" + m_name.substr(1));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        SongEngineTest::TearDown();
    }
    std::filesystem::path dir;
};

TEST_F(MothSong, LoadsPlaysFromTheStartAndSavesUnderItsName)
{
    const auto path = dir / "in.mid";
    const Bytes file = smfFile(1, 240, { track({ 0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08 }),
                                         track({ 0x00, 0x90, 0x3C, 0x40, 0x81, 0x70, 0x80, 0x3C, 0x00 }) });
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // Cleared beforehand, so that the full filter found after loading must have been set by
    // LoadSMF itself.
    MidSetLineFilter(0);

    CMothSong song;
    ASSERT_EQ(song.LoadSMF(path.c_str()), 0);
    EXPECT_STREQ(song.GetFileName(), path.c_str());
    EXPECT_EQ(song.GetSong().m_division, 240);
    EXPECT_EQ(song.GetSong().m_trackCount, 2);
    EXPECT_EQ(eventRecords(*song.GetPhrsStream()).size(), 2u);
    EXPECT_GT(song.GetMeasStream()->MmsSaveRecCount(), 0);
    EXPECT_EQ(MidGetLineFilter(), 0xFFFFFFFFu);
    EXPECT_EQ(notices(SongNotice::Rewind).size(), 1u);

    const auto copy = dir / "out.mid";
    ASSERT_EQ(song.SaveSMF(copy.c_str()), 0);
    CMothSong again;
    ASSERT_EQ(again.LoadSMF(copy.c_str()), 0);
    // Comparing the records of both songs covers writer and reader together: whatever either one
    // loses shows up as a difference.
    EXPECT_EQ(allRecords(*again.GetPhrsStream()), allRecords(*song.GetPhrsStream()));

    EXPECT_EQ(song.StartRec(), SongStatus::NoStream);
    song.ClearSong();
    EXPECT_EQ(song.GetPhrsStream()->MmsSaveRecCount(), 0);
    EXPECT_EQ(song.LoadSMF((dir / "missing.mid").c_str()), SongStatus::FileError);
}

TEST_F(MothSong, ASongWithoutANameIsNotSaved)
{
    CMothSong song;
    EXPECT_EQ(song.SaveSMF(nullptr), SongStatus::FileError);
    // The refusal has to come before a file is created, so the directory stays empty.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(MothSong, ItsWindowIsCancelledWithIt)
{
    const platform::WindowHandle other = 77;
    {
        // The inner scope makes the song's destructor run before the table is looked at. Its
        // window sits in slot 1 because the fixture's window holds slot 0, and that one must
        // survive.
        CMothSong song;
        ASSERT_EQ(song.RequestCallback(other), 0);
        EXPECT_EQ(CMessage::m_hWndCallBack[1], other);
    }
    EXPECT_EQ(CMessage::m_hWndCallBack[1], 0u);
    EXPECT_EQ(CMessage::m_hWndCallBack[0], window);
}
