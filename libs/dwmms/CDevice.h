#pragma once

// The choice of MIDI output and input devices of the two ports, and the
// engine's play and record modes. Device ids: -100 none, -1 the MIDI mapper
// (outputs), else the system's device index.

#include <cstdint>

class CDevice {
public:
    CDevice() = default;
    virtual ~CDevice();

    // With force, play stops and the outputs close first; without, -110 while
    // that output is open. The device is used at the next opening.
    int SetPlayDevice(std::uint16_t port, std::int32_t device, int force);
    int SetRecDevice(std::uint16_t port, std::int32_t device, int force);
    std::int32_t GetPlayDevice(std::uint16_t port);
    std::int32_t GetRecDevice(std::uint16_t port);
    std::uint16_t GetPlayMode();
    std::uint16_t GetRecMode();
};
