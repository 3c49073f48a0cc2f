/*
 * Bridges the SongServices interface to a CStream that it refers to but does not own, so the
 * stream must outlive this object.
 */
#pragma once

// The song of a document's CStream as the score archive reads and writes it.

#include "libs/dwmms/CMultiRec.h"
#include "model/ModelServices.h"

class CStream;

class CStreamSong : public SongServices {
public:
    explicit CStreamSong(CStream& stream);

    void seekTop() override;
    bool nextEvent(tagAEFORM& record, std::vector<std::uint8_t>& payload) override;
    int insertRecord(const tagAEFORM& record) override;
    int insertSysEx(int line, int track, std::int32_t tick, const std::uint8_t* bytes, std::size_t length) override;
    int insertMeta(const tagAEFORM& record, const std::uint8_t* bytes, std::size_t length) override;
    int insertWords(const std::uint8_t* text, std::size_t length, std::uint16_t word, int track,
        std::int32_t tick) override;

private:
    CStream& m_stream;
    // Used by both nextEvent and insertWords, so nextEvent copies its bytes into the caller's
    // payload before returning.
    CMultiRec m_multi;
};
