#pragma once

// The texts of one row of the event list, computed from a song event record
// alone: the common columns, the event name in its colour, the columns of the
// record's kind and the comment; the cells of a byte or text column for a
// window of the event's data; the header labels of a group. The window draws
// these texts at the column positions of its own layout.
//
// Data of a loaded file is untrusted: text cells never read past the data,
// a lone lead byte or an invalid double-byte pair shows as ".".

#include "midiedit/core/EventColumns.h"
#include "platform/gdi/DrawContext.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct tagAEFORM;

namespace event_list {

struct RowContext {
    int showOffset = 1;
    double tickDivisor = 1.0;
    // The record's tick in the beat map.
    long measure = 0;
    int beat = 0;
    int tickInBeat = 0;
    // The event's data (bytes of a SysEx or meta event, a word's text).
    std::span<const std::uint8_t> data;
    int dataOffset = 0;
    int cells = 48;  // cells per row of the byte or text column
};

// One drawn cell: its index in the visible cells and its text (UTF-8). A
// double-byte character is drawn at the right of the second of its two cells.
struct Cell {
    int index = 0;
    std::string text;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct RowText {
    bool drawn = true;  // false for a continuation of a data event
    bool selected = false;
    int group = Group::Nop;
    // Meas, Beat, Tick, Dev, Trk, Ch.
    std::array<std::string, 6> common;
    std::string status;
    gdi::Color statusColour = 0;
    // One text per column of the group ("" where nothing is drawn).
    std::vector<std::string> fields;
    // The byte or text column, when the group has one.
    std::vector<Cell> cells;
    std::string marker;  // ">>" when more data follows the visible cells, else "  "
    // With its "// "; drawn at the comment column, or at the dump's text column for dumps.
    std::string comment;
    bool commentAtDump = false;
};

RowText buildRowText(const tagAEFORM& record, const RowContext& context);

// The Status text and colour of a record alone.
void statusOf(const tagAEFORM& record, std::string& text, gdi::Color& colour);
// " (C 4)" and the like: the note name and octave of a note number.
std::string noteText(int note);
std::string keyName(int sharps, int minor);
// The comment of a controller pair (group 9) without "// "; empty for none.
std::string pairComment(int controller, int msb, int lsb);
// The program's name, or its drum set's on port A's channel 10 and port B's.
std::string programComment(int line, int program);

// The cells of a window of the data.
std::vector<Cell> byteCells(std::span<const std::uint8_t> data, int offset, int cells);
std::vector<Cell> textCells(std::span<const std::uint8_t> data, int offset, int cells);
std::string moreMarker(std::size_t length, int offset, int cells);
// One byte of a text as shown: 0 a space, printable ASCII and half-width
// katakana as they are (UTF-8), anything else ".".
std::string shownChar(std::uint8_t byte);

// The header: the labels of the group's columns and, for a byte or text
// column, the numbers or the ruler over its visible cells.
struct HeaderText {
    std::vector<std::string> labels;  // one per column of the group
    std::string firstNumber;          // "%3d" over the first byte cell when it is 100 or more
    std::vector<std::string> cells;
};
HeaderText headerText(int group, int dataOffset, int cells);

// A stop of the field cursor in a row: its group and its column there.
struct Stop {
    int group = Group::Common;
    int column = 0;
    friend bool operator==(const Stop&, const Stop&) = default;
};
// The stops of a row of the group, left to right: the common group's, then
// the group's own.
std::vector<Stop> stopsOf(int group);
// The most stops a row has: the columns of the list as a table.
std::size_t widestStops();

// The row as a screen reader reads it, one text for each of its stops: the
// column's label and what the row shows there (the Status column: the event
// name alone), followed by what the unlabelled columns after it show (the
// note's name, the length in quarter notes); the row's last stop carries the
// comment; a byte or text column reads as its shown cells.
std::vector<std::string> stopTexts(const RowText& row);

// The character map of a text in CP932: 0 single byte, 1 lead, 2 trail.
std::vector<std::uint8_t> characterMap(std::span<const std::uint8_t> text);

}  // namespace event_list
