/*
 * Opens a separately named store for a test and reads a stream's records back as copies.
 */
#include "support/SongStore.h"

#include "libs/dwmms/CGlobal.h"
#include "platform/shm/SharedMemory.h"

#include <atomic>
#include <mutex>
#include <unistd.h>

ScopedSongStore::ScopedSongStore(std::string_view owner)
{
    static std::atomic<int> serial{0};
    // The serial number keeps apart stores made one after another in the same process: owner
    // "play" in process 1234 gives "/play.1234.0", then "/play.1234.1".
    m_name = "/" + std::string(owner) + "." + std::to_string(getpid()) + "." + std::to_string(serial++);
    // Must be read before GlobalInit, after which it would tell of the test's own store.
    m_rejoin = mms.IsAvailable();
    mms.GlobalInit(m_name);
}

ScopedSongStore::~ScopedSongStore()
{
    mms.GlobalExit();
    platform::SharedMemory::remove(m_name);
    if (m_rejoin)
        mms.GlobalInit();
}

bool ScopedSongStore::available() const
{
    return mms.IsAvailable();
}

std::vector<tagAEFORM> songRecords(CStream& stream)
{
    std::vector<tagAEFORM> out;
    // Held for the whole walk, because the seek and the reads after it share the stream's
    // position.
    std::scoped_lock lock(stream);
    stream.MmsSeekTop();
    tagAEFORM* r = nullptr;
    while (stream.MmsNextSaveRec(&r) == 0 && r)
        out.push_back(*r);
    return out;
}

std::vector<tagAEFORM> songRecordsOfKind(CStream& stream, std::uint8_t kind)
{
    std::vector<tagAEFORM> out;
    for (const tagAEFORM& r : songRecords(stream))
        if (r.kind() == kind && !r.hasFlag(AeFlag::Continuation))
            out.push_back(r);
    return out;
}
