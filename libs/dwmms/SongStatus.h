#pragma once

// Status codes of the MIDI file reader and writer, the notice table, the
// devices and the play and record control; the store's own codes are in
// MmsStatus.h. 0 is success.

#include "libs/dwmms/MmsStatus.h"

namespace SongStatus {
inline constexpr int FormatTwo = -101;      // the writer cannot write format 2
inline constexpr int NoMemory = MmsStatus::NoMemory;  // a buffer could not be had
inline constexpr int WindowTable = -104;    // notice table full, or window not registered
inline constexpr int FileError = -105;      // the file could not be opened or written
inline constexpr int BadFile = -106;        // not a MIDI file, or damaged data
inline constexpr int UnknownFormat = -106;  // the writer knows no such format
inline constexpr int PairTableFull = -107;  // all controller-pair slots taken
inline constexpr int TooManyNotes = -109;   // more notes sounding at once than can be tracked
inline constexpr int PortOpen = -110;       // the device of an open port cannot be changed
inline constexpr int TooManyTracks = -111;  // the file has more tracks than a song can hold (256)
inline constexpr int NoStream = MmsStatus::NoStream;  // no stream attached
}  // namespace SongStatus
