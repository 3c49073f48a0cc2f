#pragma once

// An in-memory song for the score archive: a list of events, each a 24-byte
// record with the payload of a multi-record event, and a cursor after which
// inserts go.

#include "model/ModelServices.h"

#include <algorithm>

#include <cstdint>
#include <vector>

class MemorySong : public SongServices {
public:
    struct Event {
        tagAEFORM record{};
        std::vector<std::uint8_t> payload;
        friend bool operator==(const Event& a, const Event& b)
        {
            return std::equal(a.record.bytes, a.record.bytes + tagAEFORM::kSize, b.record.bytes)
                && a.payload == b.payload;
        }
    };

    // A record of the kind with a few recognisable bytes and the tick.
    static Event makeEvent(std::uint8_t kind, std::uint32_t tick, std::vector<std::uint8_t> payload = {});

    void seekTop() override { m_cursor = 0; }
    bool nextEvent(tagAEFORM& record, std::vector<std::uint8_t>& payload) override;
    int insertRecord(const tagAEFORM& record) override;
    int insertSysEx(int line, int track, std::int32_t tick, const std::uint8_t* bytes, std::size_t length) override;
    int insertMeta(const tagAEFORM& record, const std::uint8_t* bytes, std::size_t length) override;
    int insertWords(const std::uint8_t* text, std::size_t length, std::uint16_t word, int track,
        std::int32_t tick) override;

    std::vector<Event> events;
    // An insert answers this status when not 0 (a failing store).
    int failWith = 0;

private:
    int insert(Event event);
    std::size_t m_cursor = 0;
};
