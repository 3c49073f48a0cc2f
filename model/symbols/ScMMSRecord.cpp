#include "model/symbols/ScMMSRecord.h"

ScMMSRecord::ScMMSRecord()
{
    m_record.clear();
}

ScMMSRecord::ScMMSRecord(const ScMMSRecord& other)
    : m_record(other.m_record), m_payload(other.m_payload), m_source(other.m_source)
{
}

ScMMSRecord& ScMMSRecord::operator=(const ScMMSRecord& other)
{
    if (this != &other) {
        m_record = other.m_record;
        m_source = other.m_source;
        m_payload = other.m_payload;
    }
    return *this;
}

ScMMSRecord::~ScMMSRecord() = default;

void ScMMSRecord::clear()
{
    m_record.clear();
    m_payload.clear();
    m_payload.shrink_to_fit();
    m_source = nullptr;
    m_linked = 0;
}

void ScMMSRecord::setPayload(const std::uint8_t* bytes, std::int32_t size)
{
    if (bytes == nullptr || size <= 0) {
        m_payload.clear();
        return;
    }
    m_payload.assign(bytes, bytes + size);
}
