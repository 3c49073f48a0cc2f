#pragma once

// The header values of a MIDI file: what the reader found and what the
// writer uses.

class CSong {
public:
    CSong() = default;
    CSong(const CSong&) = default;
    CSong& operator=(const CSong&) = default;
    virtual ~CSong();

    short m_read = 0;        // 1 once the file reader has read a file into the song
    short m_division = 480;  // ticks per quarter note of the file
    short m_format = 0;
    short m_trackCount = 1;
    short m_smpte = 0;       // frames per second of SMPTE timing, 0 for ticks per quarter note
};
