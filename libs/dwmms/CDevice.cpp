/*
 * Passes device choices and mode queries straight to the sequencer engine, keeping no state of its
 * own.
 */
#include "libs/dwmms/CDevice.h"

#include "libs/dwmms/SongStatus.h"
#include "libs/zetseq/ZetSeq32.h"

CDevice::~CDevice() = default;

int CDevice::SetPlayDevice(std::uint16_t port, std::int32_t device, int force)
{
    if (force) {
        sqx_StopPlay();
        sqx_CloseMidiOut();
    } else if (sqx_GetPortOut(port)) {
        // The open test comes before the set call, so a refused change leaves the port's chosen
        // device as it was.
        return SongStatus::PortOpen;
    }
    // The cast keeps the bits of negative ids, so -1 reaches the engine as 0xFFFFFFFF.
    sqx_SetDeviceOut(port, static_cast<std::uint32_t>(device));
    return 0;
}

int CDevice::SetRecDevice(std::uint16_t port, std::int32_t device, int force)
{
    if (force) {
        sqx_StopRec();
        sqx_CloseMidiIn();
    } else if (sqx_GetPortIn(port)) {
        return SongStatus::PortOpen;
    }
    sqx_SetDeviceIn(port, static_cast<std::uint32_t>(device));
    return 0;
}

std::int32_t CDevice::GetPlayDevice(std::uint16_t port) { return sqx_GetDeviceOut(port); }
std::int32_t CDevice::GetRecDevice(std::uint16_t port) { return sqx_GetDeviceIn(port); }
std::uint16_t CDevice::GetPlayMode() { return sqx_GetPlayMode(); }
std::uint16_t CDevice::GetRecMode() { return sqx_GetRecMode(); }
