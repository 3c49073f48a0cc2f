#include "StoreFixture.h"

#include <mutex>
#include <thread>

using SongLock = StoreTest;

// A player thread walks the song while an editing thread inserts into it;
// each holds the song's lock for its whole walk or edit.
TEST_F(SongLock, PlayerAndEditorShareOneSong)
{
    CStream song;
    constexpr int kInserts = 3000;
    std::thread editor([&] {
        for (int i = 0; i < kInserts; ++i) {
            std::scoped_lock lock(song);
            insertAt(song, noteAt((i * 7919) % 5000));
        }
    });
    std::thread player([&] {
        long lastCount = 0;
        while (lastCount < kInserts) {
            std::scoped_lock lock(song);
            song.MmsSeekTop();
            tagAEFORM* r = nullptr;
            long count = 0, previous = -1;
            while (song.MmsNextDataRec(&r) == 0) {
                EXPECT_GE(r->tick(), previous);
                previous = r->tick();
                ++count;
            }
            lastCount = count;
        }
    });
    editor.join();
    player.join();
    EXPECT_EQ(song.MmsDataRecCount(), kInserts);
}

// Songs in different threads draw pages from the one pool.
TEST_F(SongLock, SongsInSeveralThreadsShareThePool)
{
    constexpr int kThreads = 4;
    constexpr int kRecords = 2000;
    std::vector<std::thread> threads;
    std::vector<long> counts(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &counts] {
            CStream s;
            for (int i = 0; i < kRecords; ++i)
                insertAt(s, noteAt(i));
            counts[t] = s.MmsSaveRecCount();
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (long c : counts)
        EXPECT_EQ(c, kRecords);
    EXPECT_EQ(mms.RootSnapshot().inUse, 0);
}
