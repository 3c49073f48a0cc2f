#pragma once

// A song read from a music file, held until the whole file was read: the
// inserts are kept in order and replayed into the document's song only when
// the file turned out complete, so a damaged file leaves the song as it was.

#include "model/ModelServices.h"

#include <vector>

class BufferedSong : public SongServices {
public:
    void seekTop() override {}
    bool nextEvent(tagAEFORM&, std::vector<std::uint8_t>&) override { return false; }
    int insertRecord(const tagAEFORM& record) override;
    int insertSysEx(int line, int track, std::int32_t tick, const std::uint8_t* bytes, std::size_t length) override;
    int insertMeta(const tagAEFORM& record, const std::uint8_t* bytes, std::size_t length) override;
    int insertWords(const std::uint8_t* text, std::size_t length, std::uint16_t word, int track,
        std::int32_t tick) override;

    // Replays every insert; the first failing status ends it.
    int replayInto(SongServices& target) const;

private:
    enum class Kind { Record, SysEx, Meta, Words };
    struct Insert {
        Kind kind;
        tagAEFORM record{};
        std::vector<std::uint8_t> bytes;
        int line = 0;
        int track = 0;
        std::int32_t tick = 0;
        std::uint16_t word = 0;
    };
    std::vector<Insert> m_inserts;
};
