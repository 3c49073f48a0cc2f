/*
 * Constant tables that turn numbers from an event record into texts and colours. Lookup works in
 * two ways: the note, key, program and similar name tables are indexed by position, while the
 * controller, mode, pair and drum-set rows carry the number they match. Event, controller and mode
 * names hold their colour as an index into one shared palette. Where position is the key,
 * inserting or moving a row changes the meaning of the rows after it.
 */
#pragma once

// The fixed texts and colours of the event list: event names by display
// group, the name colours, the list's own colours, the controller and mode
// names, the comments of controller pairs, the note, key, frame-rate,
// bar-line, dynamics and ornament names, and the program and drum-set names.
// Names are right-aligned in ten characters, so their leading spaces count.

#include "platform/gdi/DrawContext.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace event_list {

// One row per display group: the kind it documents, the colour index into
// kEventTextPalette and the name shown in the Status column.
struct EventName {
    // Not a key for lookups: kind 11 stands in two rows, and statusOf finds a row by its position,
    // the display group.
    int kind;
    int colour;
    // The names in these tables are views of string literals, so they stay valid for the whole
    // run.
    std::string_view name;
};

// Indexed by display group without a range check, so there must be a row for each group. For
// controllers, controller pairs and mode messages statusOf replaces both name and colour; for the
// SeqSpec and Meta groups it replaces the name alone.
inline constexpr std::array<EventName, 44> kEventNameTable{{
    {0, 10, "OtherEvent"},  {1, 0, "      Note"},  {0, 5, "       Nop"},  {127, 10, " EndOfData"},
    {13, 8, "  ChnAfter"},  {10, 6, "  PolAfter"}, {12, 7, "ProgChange"}, {14, 4, "     Pitch"},
    {11, 0, "**********"},  {11, 0, "**********"}, {27, 0, "**********"}, {16, 5, "     Tempo"},
    {18, 6, "   TimeSig"},  {19, 7, "    KeySig"}, {17, 8, "     SMPTE"}, {15, 4, "     SysEx"},
    {80, 5, " SeqNumber"},  {88, 8, "  ChPrefix"}, {21, 9, "      Port"}, {68, 4, "      Rest"},
    {64, 5, "     Staff"},  {65, 6, "    Balken"}, {66, 7, "  MeasLine"}, {71, 8, "   Dynamic"},
    {72, 9, "  Ornament"},  {73, 5, "       Tie"}, {74, 6, "      Slur"}, {75, 7, "    Braket"},
    {76, 8, "      Word"},  {77, 9, "     Words"}, {78, 4, "  Exp.Mark"}, {79, 5, "  Etc.Mark"},
    {81, 6, "      Text"},  {82, 7, " CopyRight"}, {83, 8, "SeqTrkName"}, {84, 4, "  InstName"},
    {85, 5, "     Lyric"},  {86, 6, "    Marker"}, {87, 7, "  CuePoint"}, {20, 4, "   SeqSpec"},
    {2, 10, " ErrNoteOn"},  {3, 10, "ErrNoteOff"}, {95, 10, "Meta(0xFF)"}, {31, 10, "OtherEvent"},
}};

// Used by index: 0 and 4 to 10 by the event names, 10 and 16 to 31 by the controller and mode
// names. Index 10, pure red, goes with fallback and error names such as OtherEvent and ErrNoteOn.
// statusOf reads the palette unchecked, so a colour index must stay within 0 to 31.
inline constexpr std::array<gdi::Color, 32> kEventTextPalette{
    gdi::rgb(0, 0, 0),       gdi::rgb(128, 128, 128), gdi::rgb(192, 192, 192), gdi::rgb(255, 255, 255),
    gdi::rgb(128, 0, 0),     gdi::rgb(0, 128, 0),     gdi::rgb(128, 128, 0),   gdi::rgb(0, 0, 128),
    gdi::rgb(128, 0, 128),   gdi::rgb(0, 128, 128),   gdi::rgb(255, 0, 0),     gdi::rgb(0, 255, 0),
    gdi::rgb(255, 255, 0),   gdi::rgb(0, 0, 255),     gdi::rgb(255, 0, 255),   gdi::rgb(0, 255, 255),
    gdi::rgb(153, 0, 153),   gdi::rgb(153, 0, 51),    gdi::rgb(153, 102, 0),   gdi::rgb(153, 153, 0),
    gdi::rgb(102, 153, 0),   gdi::rgb(0, 153, 0),     gdi::rgb(0, 153, 153),   gdi::rgb(0, 102, 153),
    gdi::rgb(0, 51, 153),    gdi::rgb(51, 0, 153),    gdi::rgb(102, 51, 153),  gdi::rgb(51, 102, 153),
    gdi::rgb(51, 153, 102),  gdi::rgb(102, 102, 51),  gdi::rgb(153, 51, 51),   gdi::rgb(51, 153, 153),
};

// The list's own colours.
inline constexpr gdi::Color kListBackground = gdi::rgb(232, 232, 244);
inline constexpr gdi::Color kFieldCursor = gdi::rgb(255, 86, 90);
inline constexpr gdi::Color kSelectionMark = gdi::rgb(192, 224, 255);
inline constexpr gdi::Color kSeparatorLight = gdi::rgb(255, 255, 255);
inline constexpr gdi::Color kSeparatorDark = gdi::rgb(180, 180, 222);  // also the header background

// A controller or mode message with a name: its number, colour and name.
struct ControlName {
    int number;  // -1 for row 0, which is never shown by name
    int colour;
    std::string_view name;
};

// Rows are not in order of number (12 follows 101), so a search cannot stop early at a larger one.
// Row 0 stands for a controller without a name: statusOf then prints the number in hex but still
// takes this row's colour. Controller 7 gives Volume with colour 16, rgb(153, 0, 153).
inline constexpr std::array<ControlName, 47> kControllerNameTable{{
    {-1, 10, "Cont(0xFF)"}, {0, 16, "BankSelect"},  {1, 30, "Moduration"},  {2, 18, "    Breath"},
    {4, 19, "    Foot"},    {5, 20, "PortamTime"},  {6, 21, " DataEntry"},  {7, 16, "    Volume"},
    {8, 23, "   Balance"},  {10, 24, "       Pan"}, {11, 25, "Expression"}, {64, 26, "    Damper"},
    {65, 27, "Portamento"}, {66, 28, " Sostenuto"}, {67, 29, "      Soft"}, {68, 17, "    Legato"},
    {69, 31, "    Freeze"}, {84, 22, "PortamCont"}, {91, 17, "    Reverb"}, {92, 18, "   Tremolo"},
    {93, 21, "    Chorus"}, {94, 20, "   Celeste"}, {95, 19, "    Phaser"}, {96, 22, "       Inc"},
    {97, 23, "       Dec"}, {99, 24, "      NRPN"}, {101, 25, "       RPN"}, {12, 16, "EffectCnt1"},
    {13, 17, "EffectCnt2"}, {16, 18, "GenrlCont1"}, {17, 19, "GenrlCont2"}, {18, 20, "GenrlCont3"},
    {19, 21, "GenrlCont4"}, {80, 22, "GenrlCont5"}, {81, 23, "GenrlCont6"}, {82, 24, "GenrlCont7"},
    {83, 25, "GenrlCont8"}, {70, 26, " SoundVari"}, {71, 27, " Intensity"}, {72, 28, "ReleasTime"},
    {73, 29, " AtackTime"}, {74, 30, "Brightness"}, {75, 31, " DecayTime"}, {76, 16, "VibratRate"},
    {77, 17, "VibrtDepth"}, {78, 18, "VibrtDelay"}, {79, 19, "SoundCnt10"},
}};

// Laid out like the controller names, with row 0 for no match. Numbers 120 to 127 follow in order,
// so 123 stands in row 4.
inline constexpr std::array<ControlName, 9> kModeNameTable{{
    {-1, 10, "Mode(0xFF)"}, {120, 26, " AllSndOff"}, {121, 27, "ResAllCont"}, {122, 28, " LocalCont"},
    {123, 29, "AllNoteOff"}, {124, 30, "  OMNI Off"}, {125, 31, "   OMNI On"}, {126, 17, "   MONO On"},
    {127, 18, "   POLY On"},
}};

// Comments of controller pairs: (MSB, LSB) -> text; lsb -1 matches any LSB.
struct PairComment {
    // A value of -1 matches any MSB too, as in the bank-select rows.
    int msb;
    int lsb;
    std::string_view text;
};
// Chosen by the LSB alone: banks (0, 1) and (8, 1) both give "SC-55MAP (for SC-88)".
inline constexpr std::array<PairComment, 3> kBankSelectComments{{
    {-1, 0, "Map: Panel Select"}, {-1, 1, "SC-55MAP (for SC-88)"}, {-1, 2, "SC-88MAP (for SC-88)"},
}};
// Both bytes must match; (0, 3) finds no row and gets no comment.
inline constexpr std::array<PairComment, 4> kRpnComments{{
    {0, 0, "Pitch Bend Sensitivity"}, {0, 1, "Master Fine Tuning"}, {0, 2, "Master Coarse Tuning"},
    {127, 127, "RPN Null"},
}};
// Rows with MSB 1 need an exact LSB, while the rhythm rows from 24 up take any, so (24, 36) and
// (24, 38) both give "Rhythm Pitch Coarse". In the GS format that LSB is the drum note.
inline constexpr std::array<PairComment, 14> kNrpnComments{{
    {1, 8, "Vibrato Rate"}, {1, 9, "Vibrato Depth"}, {1, 10, "Vibrato Delay"}, {1, 32, "TVF Cutoff Freq."},
    {1, 33, "TVF Resonance"}, {1, 99, "TVF&TVA Env.Attack"}, {1, 100, "TVF&TVA Env.Decay"},
    {1, 102, "TVF&TVA Env.Release"}, {24, -1, "Rhythm Pitch Coarse"}, {26, -1, "Rhythm TVA Level"},
    {28, -1, "Rhythm Panpot"}, {29, -1, "Rhythm Reverb Send Level"}, {30, -1, "Rhythm Chorus Send Level"},
    {31, -1, "Rhythm Delay Send Level"},
}};

// The index is note % 12. Naturals carry a trailing blank, so names are two characters wide and
// the octave after them lands in the same place.
inline constexpr std::array<std::string_view, 12> kNoteNames{
    "C ", "C#", "D ", "Eb", "E ", "F ", "F#", "G ", "G#", "A ", "Bb", "B "};
// The index is note / 12, which runs from 0 to 10 for notes 0 to 127. Notes 0 to 11 show "-";
// middle C, note 60, has index 5 and shows "4".
inline constexpr std::array<std::string_view, 11> kOctaveNames{"-", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Index 2 x (sharps or flats + 7) + minor.
inline constexpr std::array<std::string_view, 30> kKeyNames{
    "Cb Major", "Ab Minor", "Gb Major", "Eb Minor", "Db Major", "Bb Minor", "Ab Major", "F Minor",
    "Eb Major", "C Minor",  "Bb Major", "G Minor",  "F Major",  "D Minor",  "C Major",  "A Minor",
    "G Major",  "E Minor",  "D Major",  "B Minor",  "A Major",  "F# Minor", "E Major",  "C# Minor",
    "B Major",  "G# Minor", "F# Major", "D# Minor", "C# Major", "A# Minor"};
inline constexpr std::array<std::string_view, 4> kSmpteRates{"24 Frame", "25 Frame", "30 Drop Frame", "30 Nondrop Frame"};
// The heavy bars take several bytes in UTF-8, so size() is not the number of characters shown.
inline constexpr std::array<std::string_view, 6> kBarLineNames{"|", "||", "|┃", "┃|:", ":|┃", ":┃┃:"};
// Positions match the value in byte 12 of the record, so the "..." entry must stay to keep
// "cresc." at 16.
inline constexpr std::array<std::string_view, 18> kDynamicsNames{
    "pppp", "ppp", "pp", "p", "mp", "mf", "f", "ff", "fff", "ffff", "fz", "sf", "sfz", "fp", "sfp", "...",
    "cresc.", "decresc."};
// Here "..." holds index 1, so "Turn(Up)" is 2.
inline constexpr std::array<std::string_view, 6> kOrnamentNames{"Tr", "...", "Turn(Up)", "Turn(Dn)", "Praller", "Mordente"};
inline constexpr std::string_view kUnknownName = "????";

// Program numbers count from 0, so 0 is "Piano 1" and 127 is "Gun Shot". Names are not unique
// ("Saw Wave" stands at 81 and 86) and cannot be turned back into a number. programComment indexes
// with the low seven bits, which needs the full 128 entries.
inline constexpr std::array<std::string_view, 128> kProgramNames{
    "Piano 1", "Piano 2", "Piano 3", "Honky-tonk", "E.Piano 1", "E.Piano 2", "Harpsichord", "Clav.",
    "Celesta", "Glockenspiel", "Music Box", "Vibraphone", "Marimba", "Xylophone", "Tubular-bell", "Santur",
    "Organ 1", "Organ 2", "Organ 3", "Church Org.1", "Reed Organ", "Accordion", "Harmonica", "Bandoneon",
    "Nylon-str.Gt", "Steel-str.Gt", "Jazz Gt.", "Clean Gt.", "Muted Gt.", "Overdrive Gt", "DistortionGt",
    "Gt.Harmonics", "Acoustic Bs.", "Fingered Bs.", "Picked Bs.", "Fretless Bs.", "Slap Bass 1", "Slap Bass 2",
    "Synth Bass 1", "Synth Bass 2", "Violin", "Viola", "Cello", "Contrabass", "Tremolo Str", "PizzicatoStr",
    "Harp", "Timpani", "Strings", "Slow Strings", "Syn.Strings1", "Syn.Strings2", "Choir Aahs", "Voice Oohs",
    "SynVox", "OrchestraHit", "Trumpet", "Trombone", "Tuba", "MutedTrumpet", "French Horn", "Brass",
    "Synth Brass1", "Synth Brass2", "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe",
    "English Horn", "Bassoon", "Clarinet", "Piccolo", "Flute", "Recorder", "Pan Flute", "Bottle Blow",
    "Shakuhachi", "Whistle", "Ocarina", "Square Wave", "Saw Wave", "Syn.Calliope", "Chiffer Lead", "Charang",
    "Solo Vox", "Saw Wave", "Bass & Lead", "Fantasia", "Warm Pad", "Polysynth", "Space Voice", "Bowed Glass",
    "Metal Pad", "Halo Pad", "Sweep Pad", "Ice Rain", "Soundtrack", "Crystal", "Atmosphere", "Brightness",
    "Goblin", "Echo Drops", "Star Theme", "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bag Pipe",
    "Fiddle", "Shanai", "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock", "Taiko", "Melo. Tom 1",
    "Synth Drum", "Reverse Cym.", "Gt.FretNoise", "Breath Noise", "Seashore", "Bird", "Telephone",
    "Helicopter", "Applause", "Gun Shot"};

// Set numbers have gaps, so each row states its program instead of relying on position.
struct DrumSet {
    int program;
    std::string_view name;
};
inline constexpr std::array<DrumSet, 10> kDrumSets{{
    {0, "Standard Set"}, {8, "Room Set"}, {16, "Power Set"}, {24, "Electronic Set"}, {25, "TR-808 Set"},
    {32, "Jazz Set"}, {40, "Brush Set"}, {48, "Orchestra Set"}, {56, "SFX Set"}, {127, "CM-64/32L Set"},
}};

// The English names of the event-kind filters, in the filter table's order.
inline constexpr std::array<std::string_view, 40> kEventFilterNames{
    "Note Event", "Rest Event", "System Exclusive", "Pitch Bend", "Program Change", "Poly & Ch Pressure",
    "Mode Message", "Other Event", "Tempo", "SMPTE", "Port Select", "Text Meta Event", "Time Signature",
    "Key Signature", "Score Event", "Other Meta Event", "BankSelect", "Moduration", "Breath Controller",
    "Foot Controller", "Portamento", "DataEntry", "Volume", "Balance", "PanPot", "Expression", "Damper",
    "Sostenuto", "Soft", "Legato", "Freeze", "Reverb", "Tremolo", "Chorus", "Celeste", "Phaser", "IncDec",
    "NRPN", "RPN", "Other Control Event"};

// A name of a table by index; "????" outside it.
template <std::size_t N>
constexpr std::string_view nameAt(const std::array<std::string_view, N>& table, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)] : kUnknownName;
}

// The drum-set name of a program; empty when the program names no set.
constexpr std::string_view drumSetName(int program)
{
    // Only an exact match counts: 25 is the TR-808 set, while 26 is not rounded down to it and
    // gets an empty name.
    for (const DrumSet& set : kDrumSets)
        if (set.program == program)
            return set.name;
    return {};
}

}  // namespace event_list
