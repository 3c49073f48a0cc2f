#pragma once

// The user's choice of the four MIDI devices (input A, input B, output A,
// output B), one table for the whole process. Each choice is kept by device
// name, so that it survives a renumbering of the devices between runs; the
// names are resolved to the system's device numbers and handed to the song
// store's device object. The names live in section "MidiPort" of the MIDI
// windows' settings file.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Device numbers beside the system's 0 and up.
namespace MidiPortId {
inline constexpr int Mapper = -1;   // outputs
inline constexpr int None = -100;
}  // namespace MidiPortId

// The names of the system's MIDI devices, in device order.
struct MidiDeviceNames {
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};

struct MidiPortTable {
    enum Port { InputA, InputB, OutputA, OutputB, kPorts };
    static constexpr int kNameChars = 31;
    static constexpr std::string_view kNoDevice = "(なし)";
    static constexpr std::string_view kMapper = "MIDI Mapper";
    static constexpr std::array<std::string_view, kPorts> kKeys{"InPortA", "InPortB", "OutPortA", "OutPortB"};

    std::array<std::string, kPorts> names;
    std::array<int, kPorts> ids{MidiPortId::Mapper, MidiPortId::None, MidiPortId::Mapper, MidiPortId::None};
    bool loaded = false;
    bool saved = false;

    static MidiPortTable& instance();
    static bool isInput(int port) { return port == InputA || port == InputB; }
};

// The devices the system has now; a test puts its own list in place (an
// empty function puts the system's back).
MidiDeviceNames midiDeviceNames();
void useMidiDeviceNames(std::function<MidiDeviceNames()> lister);

void clearMidiPortNames();
// Once per process: the defaults, the names stored in the file, then resolved and applied.
void LoadMidiPorts(std::string_view fileName);
// Once per process.
void SaveMidiPorts(std::string_view fileName);
void ResolveMidiPortIds();
void StoreMidiPortNames();
// Hands the four numbers to the song store's device object, stopping play
// and recording and closing the devices first.
void ApplyMidiPorts();
// Start-up state (tests).
void resetMidiPorts();
