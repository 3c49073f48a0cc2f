#pragma once

// Traffic per output port as the song store keeps it; nothing in this system
// writes the table (the traffic meter reads the engine's own figures).

#include <cstdint>

class CTraffic {
public:
    CTraffic() = default;
    virtual ~CTraffic();

    // The port's entry for ports 0 and 1, else 0.
    std::int32_t GetPortTraffic(std::uint16_t port);

    static std::int32_t m_lMidiTraffic[2];
};
