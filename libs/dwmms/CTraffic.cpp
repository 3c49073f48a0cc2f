/*
 * Serves a two-entry traffic table, zero at start and shared by all instances.
 */
#include "libs/dwmms/CTraffic.h"

std::int32_t CTraffic::m_lMidiTraffic[2] = {};

CTraffic::~CTraffic() = default;

std::int32_t CTraffic::GetPortTraffic(std::uint16_t port)
{
    return port < 2 ? m_lMidiTraffic[port] : 0;
}
