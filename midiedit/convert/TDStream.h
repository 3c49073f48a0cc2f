#pragma once

// Writes system exclusive events into a song stream as the song store keeps
// them: a head record naming the first byte (F0 or F7) and the length of the
// whole message, then continuation records of ten bytes each holding the
// message from its first byte on. Also writes the five ready-made messages.

#include <cstdint>

class CStream;

class TDStream {
public:
    virtual ~TDStream() = default;

    // Inserts a SysEx event after the stream's cursor: 0, -108 for a negative
    // count or a first byte other than F0/F7 (nothing inserted), or the first
    // insertion error.
    static int insertSysEx(CStream& stream, const std::uint8_t* data, long count, std::uint8_t track,
                           std::uint16_t phraseId, std::int32_t tick);

    // One ready-made message on track 0.
    static int insertGMSystemOn(CStream& stream, std::int32_t tick, std::uint16_t phraseId);
    static int insertGSReset(CStream& stream, std::int32_t tick, std::uint16_t phraseId);
    static int insertXGSystemOn(CStream& stream, std::int32_t tick, std::uint16_t phraseId);
    static int insertMasterVolume(CStream& stream, std::int32_t tick, std::uint16_t phraseId);
    static int insertMasterBalance(CStream& stream, std::int32_t tick, std::uint16_t phraseId);
};
