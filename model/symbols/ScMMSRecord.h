#pragma once

// The link from a score symbol to the song event made from it: the event
// record as it goes into the song, the payload of a multi-record event, and a
// link to the source record in the song store.
//
// Every symbol holds one, and only symbols converted to a song fill it, so
// the link's contents are made when first written: an empty link is one
// pointer. Cleared, a link made keeps its room for the next conversion,
// which fills it again, and reads as an empty one.

#include "libs/dwmms/tagAEFORM.h"

#include <cstdint>
#include <memory>
#include <vector>

class ScMMSRecord {
public:
    static constexpr int kClassId = 20;

    ScMMSRecord();
    // Copies record, source and payload (a private copy); the linked word is not carried.
    ScMMSRecord(const ScMMSRecord& other);
    ScMMSRecord& operator=(const ScMMSRecord& other);
    ScMMSRecord(ScMMSRecord&&) noexcept = default;
    ScMMSRecord& operator=(ScMMSRecord&&) noexcept = default;
    ~ScMMSRecord();

    int getClassId() const { return kClassId; }

    // Back to empty: record, payload, source and linked word all cleared.
    void clear();
    // A record is set when its kind byte is not 0.
    bool isSet() const { return m_link && m_link->record.kind() != 0; }

    tagAEFORM& record() { return link().record; }
    const tagAEFORM& record() const;
    std::int32_t payloadSize() const { return m_link ? static_cast<std::int32_t>(m_link->payload.size()) : 0; }
    const std::uint8_t* payload() const { return m_link && !m_link->payload.empty() ? m_link->payload.data() : nullptr; }
    void setPayload(const std::uint8_t* bytes, std::int32_t size);
    tagAEFORM* source() const { return m_link ? m_link->source : nullptr; }
    void setSource(tagAEFORM* source);
    std::int32_t linkedWord() const { return m_link ? m_link->linked : 0; }
    void setLinkedWord(std::int32_t linked);

private:
    struct Link {
        tagAEFORM record{};
        std::vector<std::uint8_t> payload;
        tagAEFORM* source = nullptr;  // not owned
        std::int32_t linked = 0;
    };

    Link& link();

    std::unique_ptr<Link> m_link;
};
