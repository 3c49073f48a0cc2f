/*
 * Builds the head record of a system exclusive event and hands it, with the message bytes, to the
 * song stream, which does the storing. The ready-made messages take the same path: insertFixed
 * works out the count and calls insertSysEx, whose result is passed back unchanged. Throughout,
 * count means the bytes after the first one, so a six-byte message has count 5.
 */
#include "midiedit/convert/TDStream.h"

#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/SysExMessages.h"
#include "libs/dwmms/tagAEFORM.h"

namespace {

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExContinue = 0xF7;

tagAEFORM sysExRecord(std::uint8_t track, std::uint16_t phraseId, std::int32_t tick)
{
    tagAEFORM r{};
    r.setKind(AeKind::SysEx);
    r.setTrack(track);
    r.setPhraseId(phraseId);
    r.setTick(tick);
    return r;
}

// N is deduced from the array type, so the messages must stay real arrays; a pointer would carry
// no length and does not match.
template <std::size_t N>
int insertFixed(CStream& stream, const unsigned char (&message)[N], std::int32_t tick, std::uint16_t phraseId)
{
    return TDStream::insertSysEx(stream, message, static_cast<long>(N) - 1, 0, phraseId, tick);
}

} // namespace

int TDStream::insertSysEx(CStream& stream, const std::uint8_t* data, long count, std::uint8_t track,
                          std::uint16_t phraseId, std::int32_t tick)
{
    // Null is tested before data[0] is read. A count of 0 passes and stores the first byte alone.
    if (count < 0 || !data || (data[0] != kSysExStart && data[0] != kSysExContinue))
        return MmsStatus::BadData;
    // As the song store keeps every SysEx: the head names the first byte, and
    // the payload is the whole message, that byte included.
    tagAEFORM head = sysExRecord(track, phraseId, tick);
    head.setU8(tagAEFORM::kPayloadOffset, data[0]);
    return stream.MmsInsSysEx(&head, data, count + 1);
}

int TDStream::insertGMSystemOn(CStream& stream, std::int32_t tick, std::uint16_t phraseId)
{
    return insertFixed(stream, SysExMessages::GMSystemOn, tick, phraseId);
}

int TDStream::insertGSReset(CStream& stream, std::int32_t tick, std::uint16_t phraseId)
{
    return insertFixed(stream, SysExMessages::GSReset, tick, phraseId);
}

int TDStream::insertXGSystemOn(CStream& stream, std::int32_t tick, std::uint16_t phraseId)
{
    return insertFixed(stream, SysExMessages::XGSystemOn, tick, phraseId);
}

int TDStream::insertMasterVolume(CStream& stream, std::int32_t tick, std::uint16_t phraseId)
{
    return insertFixed(stream, SysExMessages::MasterVolume, tick, phraseId);
}

int TDStream::insertMasterBalance(CStream& stream, std::int32_t tick, std::uint16_t phraseId)
{
    return insertFixed(stream, SysExMessages::MasterBalance, tick, phraseId);
}
