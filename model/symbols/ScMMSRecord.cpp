/*
 * Holds a symbol's event data behind one pointer that is allocated on the first real write. Reads
 * of an unfilled record answer defaults, and setters given an empty value do not allocate.
 */
#include "model/symbols/ScMMSRecord.h"

namespace {

// Shared by the const record() of unfilled objects, so that reading needs no allocation.
const tagAEFORM kEmptyRecord{};

}  // namespace

ScMMSRecord::ScMMSRecord() = default;

ScMMSRecord::ScMMSRecord(const ScMMSRecord& other)
{
    *this = other;
}

ScMMSRecord& ScMMSRecord::operator=(const ScMMSRecord& other)
{
    if (this == &other)
        return *this;
    if (!other.m_link) {
        // The linked word stays, as it does when a filled record is copied in.
        if (m_link) {
            m_link->record = tagAEFORM{};
            m_link->payload.clear();
            m_link->source = nullptr;
        }
        return *this;
    }
    // The payload bytes are duplicated, while the source pointer is shared because it is not
    // owned. The linked word of the target is left alone.
    Link& mine = link();
    mine.record = other.m_link->record;
    mine.source = other.m_link->source;
    mine.payload = other.m_link->payload;
    return *this;
}

ScMMSRecord::~ScMMSRecord() = default;

void ScMMSRecord::clear()
{
    if (!m_link)
        return;
    m_link->record = tagAEFORM{};
    m_link->payload.clear();
    m_link->source = nullptr;
    // Unlike copying from an empty record, clearing also resets the linked word.
    m_link->linked = 0;
}

const tagAEFORM& ScMMSRecord::record() const
{
    return m_link ? m_link->record : kEmptyRecord;
}

ScMMSRecord::Link& ScMMSRecord::link()
{
    if (!m_link)
        m_link = std::make_unique<Link>();
    return *m_link;
}

void ScMMSRecord::setPayload(const std::uint8_t* bytes, std::int32_t size)
{
    if (bytes == nullptr || size <= 0) {
        if (m_link)
            m_link->payload.clear();
        return;
    }
    // The bytes must not point into this record's own payload, since vector::assign forbids that.
    link().payload.assign(bytes, bytes + size);
}

void ScMMSRecord::setSource(tagAEFORM* source)
{
    if (source != nullptr || m_link)
        link().source = source;
}

void ScMMSRecord::setLinkedWord(std::int32_t linked)
{
    if (linked != 0 || m_link)
        link().linked = linked;
}
