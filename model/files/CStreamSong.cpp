/*
 * Adapts a song's event stream to the interface the score archive works through. Reading seeks to
 * the top, then takes one event per call, with any extra bytes copied out of the shared
 * multi-record object. Inserting hands the stream local copies, because its calls take non-const
 * pointers while callers pass const data.
 */
#include "model/files/CStreamSong.h"

#include "libs/dwmms/CStream.h"

#include <string>

namespace {

constexpr std::uint8_t kSysExKind = 15;
constexpr std::uint8_t kFirstMetaKind = 0x51;
constexpr std::uint8_t kLastMetaKind = 0x57;
constexpr std::uint8_t kWordsKind = 0x4D;

} // namespace

CStreamSong::CStreamSong(CStream& stream)
    : m_stream(stream)
{
}

void CStreamSong::seekTop()
{
    m_stream.MmsSeekTop();
}

bool CStreamSong::nextEvent(tagAEFORM& record, std::vector<std::uint8_t>& payload)
{
    tagAEFORM* current = nullptr;
    if (m_stream.MmsNextEvntRec(&current) != 0 || !current)
        return false;
    record = *current;
    payload.clear();
    const std::uint8_t kind = record.bytes[0];
    // Starting at 1 makes an event of any other kind skip the copy below, since only a read that
    // returns 0 counts as success.
    int status = 1;
    if (kind == AeKind::SysEx)
        status = m_multi.ReadSysEx(&m_stream);
    else if (kind >= AeKind::TextMetaFirst && kind <= AeKind::TextMetaLast)
        status = m_multi.ReadMeta(&m_stream);
    else if (kind == AeKind::Words)
        status = m_multi.ReadWords(&m_stream);
    // After a failed or empty read the payload stays empty, yet the event itself is still
    // delivered.
    if (status == 0 && m_multi.GetSize() > 0)
        payload.assign(m_multi.GetData(), m_multi.GetData() + m_multi.GetSize());
    return true;
}

int CStreamSong::insertRecord(const tagAEFORM& record)
{
    tagAEFORM copy = record;
    return m_stream.MmsInsRec(&copy);
}

int CStreamSong::insertSysEx(int line, int track, std::int32_t tick, const std::uint8_t* bytes, std::size_t length)
{
    std::vector<unsigned char> data(bytes, bytes + length);
    return m_stream.MmsInsSysExi(static_cast<unsigned short>(line), static_cast<unsigned short>(track), 0, tick,
        data.data(), static_cast<long>(length));
}

int CStreamSong::insertMeta(const tagAEFORM& record, const std::uint8_t* bytes, std::size_t length)
{
    tagAEFORM copy = record;
    std::vector<unsigned char> data(bytes, bytes + length);
    return m_stream.MmsInsMeta(&copy, data.data(), static_cast<long>(length));
}

int CStreamSong::insertWords(const std::uint8_t* text, std::size_t length, std::uint16_t word, int track,
    std::int32_t tick)
{
    std::string copy(reinterpret_cast<const char*>(text), length);  // NUL-terminated by the string
    // `word` passes through a signed 16-bit type, so 65535 arrives as -1.
    return m_multi.InsertWords(&m_stream, copy.data(), static_cast<short>(word), static_cast<unsigned char>(track),
        0, tick);
}
