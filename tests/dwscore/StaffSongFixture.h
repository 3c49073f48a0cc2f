#pragma once

// A song of the test's own for the staff view: its stream with staff and
// bracket records, time and key signatures and notes, its measure map and
// its parser, prepared as the song document prepares them.

#include "dwmms/StoreFixture.h"

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CParser.h"
#include "libs/dwscore/StaffRenderer.h"

#include <memory>

struct StaffTestSong {
    CStream stream;
    CMeasure measure;
    CParser parser;

    // One part's staves: rooms in steps, clef codes 0 treble, 1 bass, 2 alto.
    void staff(std::uint8_t line, int above, int distance, int below, int clef1, int clef2 = 0)
    {
        tagAEFORM r = rec(AeKind::Staff, 0, line);
        r.setU16(6, static_cast<std::uint16_t>(above));
        r.setU16(8, static_cast<std::uint16_t>(distance));
        r.setU16(10, static_cast<std::uint16_t>(below));
        r.setU8(12, static_cast<std::uint8_t>(clef1));
        r.setU8(13, static_cast<std::uint8_t>(clef2));
        insertAt(stream, r);
    }
    // kind 0 a brace, 1 a bracket, over the parts' staff entries.
    void bracket(int first, int last, int kind)
    {
        tagAEFORM r = rec(AeKind::Bracket, 0);
        r.setU16(4, static_cast<std::uint16_t>(first));
        r.setU16(6, static_cast<std::uint16_t>(last));
        r.setU16(12, static_cast<std::uint16_t>(kind));
        insertAt(stream, r);
    }
    void time(long tick, int numerator, int beatLength = 480)
    {
        tagAEFORM r = rec(AeKind::TimeSignature, tick);
        r.setU8(8, static_cast<std::uint8_t>(numerator));
        r.setU16(10, static_cast<std::uint16_t>(beatLength));
        insertAt(stream, r);
    }
    void key(long tick, int sharps)
    {
        tagAEFORM r = rec(AeKind::KeySignature, tick);
        r.setI8(4, static_cast<std::int8_t>(sharps));
        insertAt(stream, r);
    }
    void add(long tick, std::uint8_t number, long gate, std::uint8_t line = 0)
    {
        insertAt(stream, note(tick, number, gate, line));
    }
    // The measure map, parts by line, clef ranges and duration ids.
    StaffSong open()
    {
        measure.OpenBeatMan(&stream);
        parser.AttachStream(&stream, &measure);
        parser.GetActivePart(1);
        parser.GetNoteRange();
        parser.DefineDurId();
        return {&stream, &measure, &parser};
    }
};
