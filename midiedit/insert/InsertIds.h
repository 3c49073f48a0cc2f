#pragma once

// The control ids of the insertion dialogs and sheet, which name what an
// insertion request inserts, and the tables that map them to song records:
// controllers, channel and mode messages, system exclusive messages and meta
// events. One place for every id; the dialogs and the insertion read them.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace InsertId {
// Cursor steps (event group 0) and the note button (event group 1).
inline constexpr std::uint16_t StepBack = 2154;
inline constexpr std::uint16_t StepForward = 2155;
inline constexpr std::uint16_t InsertNote = 2314;

// Controllers that take their number from the request.
inline constexpr std::uint16_t OtherCC = 2038;

// System exclusive messages.
inline constexpr std::uint16_t GMSystemOn = 2435;
inline constexpr std::uint16_t GSReset = 2436;
inline constexpr std::uint16_t XGSystemOn = 2437;
inline constexpr std::uint16_t MasterVolume = 2438;
inline constexpr std::uint16_t MasterBalance = 2439;
inline constexpr std::uint16_t ManualSysEx = 2440;
inline constexpr std::uint16_t DT1 = 2450;
inline constexpr std::uint16_t RQ1 = 2451;

// A meta button that inserts nothing.
inline constexpr std::uint16_t SeqSpec = 2257;
}  // namespace InsertId

// A controller button: its id, its label and the controller number.
struct ControllerButton {
    std::uint16_t id;
    std::string_view name;
    std::uint8_t controller;
};

// A channel or mode message button: the record kind, and the controller
// number of a mode message (kind 27).
struct ChannelButton {
    std::uint16_t id;
    std::string_view name;
    std::uint8_t kind;
    std::uint8_t controller;
};

// A meta event button: the record kind and, for texts, the text type (0 for
// the others).
struct MetaButton {
    std::uint16_t id;
    std::string_view name;
    std::uint8_t kind;
    std::uint8_t textType;
};

namespace insert_tables {

std::span<const ControllerButton> controllers();
std::span<const ChannelButton> channelMessages();
std::span<const MetaButton> metaEvents();

const ControllerButton* findController(std::uint16_t id);
const ChannelButton* findChannelMessage(std::uint16_t id);
const MetaButton* findMetaEvent(std::uint16_t id);

}  // namespace insert_tables
