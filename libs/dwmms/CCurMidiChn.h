#pragma once

// The controller, program, pressure, pitch-bend and parameter-number state of
// one line as play has left it.

#include <cstdint>

class CCurMidiChn {
public:
    CCurMidiChn() { SetDefault(); }
    CCurMidiChn(const CCurMidiChn&) = default;
    CCurMidiChn& operator=(const CCurMidiChn&) = default;
    virtual ~CCurMidiChn();

    void SetDefault();

    std::uint16_t polyPressure[16];  // key (low byte) and pressure (high byte); 0 = free, packed
    std::uint16_t bank;              // controller 0 (high byte) and 32 (low byte)
    std::uint8_t modulation;
    std::uint8_t portamentoTime;
    std::uint8_t volume;
    std::int8_t pan;                 // as stored in records: value - 64
    std::uint8_t expression;
    std::uint8_t hold1;
    std::uint8_t portamento;
    std::uint8_t sostenuto;
    std::uint8_t soft;
    std::uint8_t portamentoControl;
    std::uint8_t reverb;
    std::uint8_t chorus;
    std::uint8_t celeste;
    std::uint8_t program;
    std::uint8_t channelPressure;
    double pitchCents;
    std::uint32_t nrpn[32];          // number (high 16 bits) and value (low 16 bits); 0 = free, packed
    std::uint16_t fineTune;
    std::uint8_t bendRange;
    std::uint8_t coarseTune;
    std::int16_t nrpnNumber;
    std::int16_t rpnNumber;
    std::uint16_t dataEntry;
};
