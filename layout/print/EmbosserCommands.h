#pragma once

// The embosser models and the bytes each one is sent: the text code of a
// cell, the escape sequences that start and end a job, and the plotter
// commands of the model that draws each dot. One table, used by every
// braille printer.

#include <span>
#include <string>
#include <string_view>

namespace embosser {

// Model numbers of an embosser layout.
inline constexpr int kJuliet = 0;      // text, lower-case code
inline constexpr int kTZ100 = 1;       // plotter commands that draw each dot
inline constexpr int kESA721 = 2;      // text, upper-case code, escape sequences
inline constexpr int kESA721Ver95 = 3; // as ESA721
inline constexpr int kTEN100 = 4;      // as ESA721
inline constexpr int kNoEmbosser = 5;  // nothing is sent

inline constexpr std::string_view kFormFeed = "\f";
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Plotter commands; the page is addressed in millimetres.
inline constexpr std::string_view kPlotterInit = "IN; SP 1;";
inline constexpr const char* kPlotterWindow = "IW 0, 0, %d, %d;SC 0, %d, 0, %d;";
inline constexpr const char* kPlotterMove = "PA %f, %f;";
inline constexpr const char* kPlotterCircle = "CI %f, %d;";
// Plotter units per millimetre of the page height and width.
inline constexpr double kPlotterUnitsDown = 44.16;
inline constexpr double kPlotterUnitsAcross = 44.233333333333334;
// The page end: pen up, then the next sheet. The printer port ends each with ";".
inline constexpr std::string_view kPenUpSerial = "PU";
inline constexpr std::string_view kNextSheetSerial = "AF";
inline constexpr std::string_view kPenUpParallel = "PU;";
inline constexpr std::string_view kNextSheetParallel = "AF;";

// Escape sequences: two ESC characters and a code.
inline constexpr std::string_view kEscEsc = "\x1b\x1b";
inline constexpr std::string_view kResetCode = "F00";
inline constexpr std::string_view kVer95Start = "N";
inline constexpr std::string_view kVer95Settings[] = {"SA", "RB", "RC", "SD"};

struct PageLengthCode {
    int lines;
    std::string_view code;
};
// The page-length code of a line count; other counts send the two ESC characters alone.
inline constexpr PageLengthCode kVer95PageLengths[] = {{18, "P1"}, {22, "P2"}, {24, "P6"}};
inline constexpr PageLengthCode kTEN100PageLengths[] = {{18, "F14"}, {22, "F00"}, {24, "P6"}, {35, "F07"}};

bool isModel(int model);
bool isTextModel(int model);
// ESC ESC and the code.
std::string escape(std::string_view code);
std::string_view pageLengthCode(std::span<const PageLengthCode> table, int lines);

// The standard NABCC character of a dot pattern (cell 1 to 63), letters in
// upper case; a space for the blank cell.
char nabccChar(int cell);
// What a text model sends for a cell index 0 to 66 (line ends as the serial
// port sends them).
std::string textCode(int model, int cell);

} // namespace embosser
