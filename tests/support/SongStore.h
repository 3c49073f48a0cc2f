#pragma once

// A song store of the test's own and a song document over it, for the score
// to song conversion and the play commands. The page store lives in a shared
// block under a name unique to the process and the store, removed when the
// store goes; a document's streams must go before the store does, so declare
// the store first. A process that was on the user's store (the library joins
// it when it loads) is joined to it again when the store goes, so that later
// tests of the process find the store as the program has it. Stores of the
// tests do not nest. The suites that use it link DwMMS.

#include "libs/dwmms/CStream.h"
#include "midiedit/convert/SongDocument.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ScopedSongStore {
public:
    // `owner` names the shared block after the test or program that uses it.
    explicit ScopedSongStore(std::string_view owner);
    ~ScopedSongStore();
    ScopedSongStore(const ScopedSongStore&) = delete;
    ScopedSongStore& operator=(const ScopedSongStore&) = delete;

    bool available() const;

private:
    std::string m_name;
    bool m_rejoin = false;
};

// One song stream of the store, the score it is given, and how often the
// conversion emptied the streams and updated the views.
class MemorySongDocument : public SongDocument {
public:
    Score* getScore() override { return score; }
    CStream& songStream() override { return stream; }
    void clearSongStreams() override
    {
        stream.MmsClearStream();
        ++clears;
    }
    void updateAllViews() override { ++updates; }

    Score* score = nullptr;
    CStream stream;
    int clears = 0;
    int updates = 0;
};

// Every record of the stream in order, continuation records included.
std::vector<tagAEFORM> songRecords(CStream& stream);
// The records of one kind, continuation records left out.
std::vector<tagAEFORM> songRecordsOfKind(CStream& stream, std::uint8_t kind);
