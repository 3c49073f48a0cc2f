/*
 * Keeps the chosen MIDI devices as names and as numbers in one shared table and converts between
 * the two against the current device list. Loading runs from the settings file through names and
 * numbers to the device object. After the numbers are changed, the names must be stored before
 * saving, because only names are written to the file.
 */
#include "midiedit/core/MidiPortTable.h"

#include "libs/dwmms/CDevice.h"
#include "platform/midiport/MidiIn.h"
#include "platform/midiport/MidiOut.h"
#include "platform/profile/Profile.h"
#include "text/Utf8.h"

namespace {

constexpr std::string_view kSection = "MidiPort";

// While empty, the system's own devices are listed.
std::function<MidiDeviceNames()> g_lister;

MidiDeviceNames systemDevices()
{
    MidiDeviceNames names;
    for (int i = 0, n = platform::MidiIn::deviceCount(); i < n; ++i)
        names.inputs.push_back(platform::MidiIn::deviceName(i));
    for (int i = 0, n = platform::MidiOut::deviceCount(); i < n; ++i)
        names.outputs.push_back(platform::MidiOut::deviceName(i));
    return names;
}

// Returns the index of the matching device, or start when none matches. The comparison is exact,
// so a name that differs in case or was shortened does not match.
int resolve(const std::string& name, const std::vector<std::string>& devices, int start)
{
    int id = start;
    // The later of two devices with one name wins.
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i] == name)
            id = static_cast<int>(i);
    return id;
}

} // namespace

MidiPortTable& MidiPortTable::instance()
{
    static MidiPortTable table;
    return table;
}

MidiDeviceNames midiDeviceNames()
{
    return g_lister ? g_lister() : systemDevices();
}

void useMidiDeviceNames(std::function<MidiDeviceNames()> lister)
{
    // Numbers already in the table stay as they are until ResolveMidiPortIds runs again.
    g_lister = std::move(lister);
}

void clearMidiPortNames()
{
    // Only the names go; the numbers and the loaded and saved marks remain.
    for (std::string& name : MidiPortTable::instance().names)
        name.clear();
}

void LoadMidiPorts(std::string_view fileName)
{
    MidiPortTable& table = MidiPortTable::instance();
    if (table.loaded)
        return;
    // Set before any reading, so later calls return at once, even with another file name, until
    // resetMidiPorts clears the mark.
    table.loaded = true;
    table.names = {std::string(MidiPortTable::kMapper), std::string(MidiPortTable::kNoDevice),
        std::string(MidiPortTable::kMapper), std::string(MidiPortTable::kNoDevice)};
    for (int port = 0; port < MidiPortTable::kPorts; ++port) {
        auto& name = table.names[static_cast<std::size_t>(port)];
        // The default already in name serves as the fallback, so a missing key keeps it; the check
        // below does the same for an entry that is present but empty.
        const std::string read = platform::Profile::GetPrivateProfileString(
            kSection, MidiPortTable::kKeys[static_cast<std::size_t>(port)], name, fileName);
        if (!read.empty())
            name = std::string(utf8::firstChars(read, MidiPortTable::kNameChars));
    }
    ResolveMidiPortIds();
    ApplyMidiPorts();
}

void SaveMidiPorts(std::string_view fileName)
{
    MidiPortTable& table = MidiPortTable::instance();
    if (table.saved)
        return;
    // Later changes are not written again in this process unless the table is reset.
    table.saved = true;
    for (int port = 0; port < MidiPortTable::kPorts; ++port)
        platform::Profile::WritePrivateProfileString(kSection, MidiPortTable::kKeys[static_cast<std::size_t>(port)],
            table.names[static_cast<std::size_t>(port)], fileName);
}

void ResolveMidiPortIds()
{
    MidiPortTable& table = MidiPortTable::instance();
    const MidiDeviceNames devices = midiDeviceNames();
    for (int port = 0; port < MidiPortTable::kPorts; ++port) {
        const auto i = static_cast<std::size_t>(port);
        const std::string& name = table.names[i];
        const bool portA = port == MidiPortTable::InputA || port == MidiPortTable::OutputA;
        // The number used when nothing matches: -1 for the A ports, -100 for the B ports. An
        // unplugged device on output B thus resolves to none, on output A to the mapper.
        int id = portA ? MidiPortId::Mapper : MidiPortId::None;
        if (name == MidiPortTable::kNoDevice)
            id = MidiPortId::None;
        else if (!MidiPortTable::isInput(port) && name == MidiPortTable::kMapper)
            id = MidiPortId::Mapper;
        // A real device whose name equals the stored one overrides the number chosen above, even
        // for the two special names.
        table.ids[i] = resolve(name, MidiPortTable::isInput(port) ? devices.inputs : devices.outputs, id);
    }
}

// The reverse of ResolveMidiPortIds, using a freshly read device list; the numbers must still
// refer to that list's order.
void StoreMidiPortNames()
{
    MidiPortTable& table = MidiPortTable::instance();
    const MidiDeviceNames devices = midiDeviceNames();
    for (int port = 0; port < MidiPortTable::kPorts; ++port) {
        const auto i = static_cast<std::size_t>(port);
        const int id = table.ids[i];
        const auto& list = MidiPortTable::isInput(port) ? devices.inputs : devices.outputs;
        if (id == MidiPortId::None)
            table.names[i] = MidiPortTable::kNoDevice;
        else if (id == MidiPortId::Mapper && !MidiPortTable::isInput(port))
            table.names[i] = MidiPortTable::kMapper;
        else if (id >= 0 && static_cast<std::size_t>(id) < list.size()
            && list[static_cast<std::size_t>(id)].size() < 32)
            table.names[i] = list[static_cast<std::size_t>(id)];
        // A number the system does not know keeps the name it had.
    }
}

void ApplyMidiPorts()
{
    const MidiPortTable& table = MidiPortTable::instance();
    CDevice device;
    // A port already on its device is left alone: setting one closes every
    // port of its direction, and closing the synthesizer waits for the sounds
    // it is still loading and throws them away (the first list window of a
    // start would do so before the first paint).
    for (std::uint16_t port = 0; port < 2; ++port) {
        // Port 0 takes the A entry and port 1 the B entry, for inputs here and outputs below.
        const int input = table.ids[port == 0 ? MidiPortTable::InputA : MidiPortTable::InputB];
        if (device.GetRecDevice(port) != input)
            device.SetRecDevice(port, input, 1);
    }
    for (std::uint16_t port = 0; port < 2; ++port) {
        const int output = table.ids[port == 0 ? MidiPortTable::OutputA : MidiPortTable::OutputB];
        if (device.GetPlayDevice(port) != output)
            device.SetPlayDevice(port, output, 1);
    }
}

void resetMidiPorts()
{
    // Also clears the loaded and saved marks, so the next load and save work again. The devices
    // keep their current setting until ApplyMidiPorts runs.
    MidiPortTable::instance() = MidiPortTable{};
    g_lister = nullptr;
}
