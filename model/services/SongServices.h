#pragma once

// The document's song as the score archive reads and writes it: a music file
// stores every event of the song after the score. The song store implements
// it over the document's stream; tests use an in-memory song.

#include "libs/dwmms/tagAEFORM.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class SongServices {
public:
    virtual ~SongServices() = default;

    // Moves before the first event.
    virtual void seekTop() = 0;
    // The next event, passing over deleted records and continuation records;
    // for system exclusive, meta and words events `payload` receives the bytes
    // gathered from the continuation records. False at the end of the song.
    virtual bool nextEvent(tagAEFORM& record, std::vector<std::uint8_t>& payload) = 0;

    // Inserts after the current event; each answers 0 or a negative store error.
    virtual int insertRecord(const tagAEFORM& record) = 0;
    virtual int insertSysEx(int line, int track, std::int32_t tick, const std::uint8_t* bytes, std::size_t length) = 0;
    virtual int insertMeta(const tagAEFORM& record, const std::uint8_t* bytes, std::size_t length) = 0;
    virtual int insertWords(const std::uint8_t* text, std::size_t length, std::uint16_t word, int track,
        std::int32_t tick) = 0;

    // The song of the current document, which the automatic backup writes with
    // the score; null when none is registered.
    static SongServices* current();
    // Registers it (not owned); null unregisters.
    static void install(SongServices* song);
};
