// The tables of the insertion buttons: what each control id inserts.

#include "midiedit/insert/InsertIds.h"

#include "libs/dwmms/tagAEFORM.h"

#include <algorithm>
#include <array>

namespace {

// Controllers (record kind 11, the controller number in the payload).
constexpr std::array<ControllerButton, 47> kControllers{{
    {2012, "Balance", 8},
    {2013, "BankSel", 0},
    {2014, "BreathCont", 2},
    {2015, "Celeste", 94},
    {2016, "Chorus", 93},
    {2017, "Damper", 64},
    {2018, "DataEntry", 6},
    {2019, "Dec", 97},
    {2021, "EffectCont1", 12},
    {2022, "EffectCont2", 13},
    {2023, "Expression", 11},
    {2024, "FootCont", 4},
    {2025, "GeneralCont1", 16},
    {2026, "GeneralCont2", 17},
    {2027, "GeneralCont3", 18},
    {2028, "GeneralCont4", 19},
    {2029, "GeneralCont5", 80},
    {2030, "GeneralCont6", 81},
    {2031, "GeneralCont7", 82},
    {2032, "GeneralCont8", 83},
    {2033, "Freeze", 69},
    {2034, "Inc", 96},
    {2035, "LegatoFootSW", 68},
    {2036, "Moduration", 1},
    {2037, "NRPN", 99},
    {2038, "OtherCC", 0},  // the request's controller number
    {2039, "PanPot", 10},
    {2040, "Phaser", 95},
    {2041, "PortamentCont", 84},
    {2042, "Portament", 65},
    {2043, "PortamentTime", 5},
    {2044, "Reverb", 91},
    {2045, "RPN", 101},
    {2046, "Soft", 67},
    {2047, "Sostenuto", 66},
    {2048, "SoundVariation", 70},
    {2049, "Intensity", 71},
    {2050, "ReleaseTime", 72},
    {2051, "AttackTime", 73},
    {2052, "Brightness", 74},
    {2053, "DecayTime", 75},
    {2054, "VibratoRate", 76},
    {2055, "VibratoDepth", 77},
    {2056, "VibratoDelay", 78},
    {2057, "SoundCont10", 79},
    {2058, "Tremolo", 92},
    {2059, "Volume", 7},
}};

// Channel messages (one record of the kind) and mode messages (kind 27 with
// the controller number).
constexpr std::array<ChannelButton, 12> kChannelMessages{{
    {2345, "ChannelPress", AeKind::ChannelPressure, 0},
    {2346, "PitchBend", AeKind::PitchBend, 0},
    {2347, "PolyKeyPress", AeKind::PolyPressure, 0},
    {2348, "ProgramChange", AeKind::ProgramChange, 0},
    {2060, "AllSoundOff", AeKind::ChannelMode, 120},
    {2061, "ResAllControl", AeKind::ChannelMode, 121},
    {2062, "LocalControl", AeKind::ChannelMode, 122},
    {2063, "AllNoteOff", AeKind::ChannelMode, 123},
    {2064, "OMNI OFF", AeKind::ChannelMode, 124},
    {2065, "OMNI ON", AeKind::ChannelMode, 125},
    {2066, "MonoMode", AeKind::ChannelMode, 126},
    {2067, "PolyMode", AeKind::ChannelMode, 127},
}};

// Meta events: texts are inserted empty with their text type; the others are
// one record of the kind.
constexpr std::array<MetaButton, 15> kMetaEvents{{
    {2261, "Text", AeKind::TextMetaFirst, 1},
    {2248, "Copyright", AeKind::TextMetaFirst + 1, 2},
    {2263, "Seq/TrackName", AeKind::TextMetaFirst + 2, 3},
    {2252, "InstName", AeKind::TextMetaFirst + 3, 4},
    {2254, "Lyric", AeKind::TextMetaFirst + 4, 5},
    {2255, "Marker", AeKind::TextMetaFirst + 5, 6},
    {2249, "CuePoint", AeKind::TextMetaLast, 7},
    {2256, "SeqNumber", AeKind::SequenceNumber, 0},
    {2247, "ChPrefix", AeKind::ChannelPrefix, 0},
    {2250, "EndOfTrack", AeKind::EndOfTrack, 0},
    {2260, "Tempo", AeKind::Tempo, 0},
    {2259, "SMPTE", AeKind::SmpteOffset, 0},
    {2262, "TimeSig", AeKind::TimeSignature, 0},
    {2253, "KeySig", AeKind::KeySignature, 0},
    {2258, "PortSelect", AeKind::PortSelect, 0},
}};

// Searches a table by control id and gives a pointer to the row, or null when no row has the id.
// The search is linear because the tables are not all sorted by id: the meta events begin 2261,
// 2248, 2263. One template serves the three tables because it uses nothing of a row but its id
// member.
template <typename Row, std::size_t N>
const Row* findById(const std::array<Row, N>& table, std::uint16_t id)
{
    // Compares the id and not the message number, which is not unique: both "BankSel" (2013) and
    // "OtherCC" (2038) carry controller 0. If two rows had the same id, the first would win.
    const auto it = std::find_if(table.begin(), table.end(), [id](const Row& row) { return row.id == id; });
    // The pointer leads into a constexpr table of static storage, so it stays valid for the whole
    // run and the caller must not free it.
    return it == table.end() ? nullptr : &*it;
}

} // namespace

namespace insert_tables {

// A view of the table, not a copy; it stays valid for the whole run and keeps the order in which
// the rows are written.
std::span<const ControllerButton> controllers()
{
    return kControllers;
}

// The mode messages carry the controller number as their last value, such as 120 for
// "AllSoundOff"; the first four rows have 0 there, as their kind alone tells them apart.
std::span<const ChannelButton> channelMessages()
{
    return kChannelMessages;
}

// The last value of a text row is its text type, 1 to 7, and runs in step with the kind: "Marker"
// is TextMetaFirst + 5 with type 6. The rows that are no text have 0.
std::span<const MetaButton> metaEvents()
{
    return kMetaEvents;
}

// Gives null for an id between the rows too: 2017 finds "Damper" with controller 64, while 2020
// finds nothing, since the table goes from 2019 to 2021.
const ControllerButton* findController(std::uint16_t id)
{
    return findById(kControllers, id);
}

// The ids 2060 to 2067 follow directly on the last controller id but are found here only, so a
// caller with an unknown id has to try the finders in turn and check for null.
const ChannelButton* findChannelMessage(std::uint16_t id)
{
    return findById(kChannelMessages, id);
}

// For example 2260 gives the "Tempo" row with text type 0, and 2257, which no row has, gives null.
const MetaButton* findMetaEvent(std::uint16_t id)
{
    return findById(kMetaEvents, id);
}

}  // namespace insert_tables
