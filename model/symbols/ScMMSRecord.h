#pragma once

// The link from a score symbol to the song event made from it: the event
// record as it goes into the song, the payload of a multi-record event, and a
// link to the source record in the song store.

#include "libs/dwmms/tagAEFORM.h"

#include <cstdint>
#include <vector>

class ScMMSRecord {
public:
    static constexpr int kClassId = 20;

    ScMMSRecord();
    // Copies record, source and payload (a private copy); the linked word is not carried.
    ScMMSRecord(const ScMMSRecord& other);
    ScMMSRecord& operator=(const ScMMSRecord& other);
    virtual ~ScMMSRecord();

    virtual int getClassId() const { return kClassId; }

    // Back to empty: record, payload, source and linked word all cleared.
    void clear();
    // A record is set when its kind byte is not 0.
    bool isSet() const { return m_record.kind() != 0; }

    tagAEFORM& record() { return m_record; }
    const tagAEFORM& record() const { return m_record; }
    std::int32_t payloadSize() const { return static_cast<std::int32_t>(m_payload.size()); }
    const std::uint8_t* payload() const { return m_payload.empty() ? nullptr : m_payload.data(); }
    void setPayload(const std::uint8_t* bytes, std::int32_t size);
    tagAEFORM* source() const { return m_source; }
    void setSource(tagAEFORM* source) { m_source = source; }
    std::int32_t linkedWord() const { return m_linked; }
    void setLinkedWord(std::int32_t linked) { m_linked = linked; }

private:
    tagAEFORM m_record{};
    std::vector<std::uint8_t> m_payload;
    tagAEFORM* m_source = nullptr;  // not owned
    std::int32_t m_linked = 0;
};
