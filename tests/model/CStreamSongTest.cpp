// A document's song stream through a music file and back.

#include "model/files/CStreamSong.h"

#include "libs/dwmms/CGlobal.h"
#include "libs/dwmms/CStream.h"
#include "model/files/CDWArchive.h"
#include "platform/shm/SharedMemory.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The defaulted equality compares kind, tick and payload bytes; other bytes of the record take no
// part in it.
struct Event {
    std::uint8_t kind;
    std::int32_t tick;
    std::vector<std::uint8_t> payload;
    friend bool operator==(const Event&, const Event&) = default;
};

// Rewinds the song before reading, so the result does not depend on where earlier calls left its
// position.
std::vector<Event> eventsOf(CStreamSong& song)
{
    std::vector<Event> events;
    tagAEFORM record{};
    std::vector<std::uint8_t> payload;
    song.seekTop();
    while (song.nextEvent(record, payload))
        events.push_back({ record.bytes[0], record.tick(), payload });
    return events;
}

} // namespace

TEST(CStreamSong, EventsAndTheirPayloadsSurviveAMusicFile)
{
    // The process id in the name keeps test runs in parallel processes from sharing one store.
    const std::string store = "/DwmmsModelTest." + std::to_string(::getpid());
    mms.GlobalInit(store);
    ASSERT_TRUE(mms.IsAvailable());
    {
        CStream stream;
        CStreamSong song(stream);
        tagAEFORM note{};
        note.setKind(AeKind::Note);
        note.setTick(0);
        ASSERT_EQ(song.insertRecord(note), 0);
        std::vector<std::uint8_t> sysex(37);
        // The bytes cycle from 0xF0 to 0xF6: index 6 gives 0xF6, index 7 gives 0xF0 again.
        for (std::size_t i = 0; i < sysex.size(); ++i)
            sysex[i] = static_cast<std::uint8_t>(0xF0 + i % 7);
        ASSERT_EQ(song.insertSysEx(0, 1, 480, sysex.data(), sysex.size()), 0);
        const std::uint8_t text[] = { 'l', 'a', ' ', 'l', 'a' };
        ASSERT_EQ(song.insertWords(text, sizeof text, 12, 1, 960), 0);
        const std::vector<Event> before = eventsOf(song);
        // Three events at ticks 0, 480 and 960; the count also makes index 1, the 480 one, valid
        // to read below.
        ASSERT_EQ(before.size(), 3u);
        EXPECT_EQ(before[1].payload, sysex);

        TempFolder folder;
        {
            CDWArchive out(nullptr);
            out.setSongStream(&song);
            ASSERT_EQ(out.createMusicFile(folder.file("song.tdm")), 1);
            out.writeNewline();
            ASSERT_TRUE(out.finishDataPart());
            ASSERT_TRUE(out.flushAndClose());
        }
        // A second, separate stream, so the events compared at the end come from reading the file.
        CStream other;
        CStreamSong readBack(other);
        CDWArchive in(nullptr);
        in.setSongStream(&readBack);
        ASSERT_EQ(in.openMusicFile(folder.file("song.tdm")), 1);
        in.readSongPart();
        EXPECT_EQ(eventsOf(readBack), before);
    }
    // The block above has ended, so both streams are destroyed before the global state goes, and
    // the store's name is removed last.
    mms.GlobalExit();
    platform::SharedMemory::remove(store);
}
