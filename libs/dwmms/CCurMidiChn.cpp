/*
 * Sets a line to the state assumed before any event has played; replay starts from these values.
 */
#include "libs/dwmms/CCurMidiChn.h"

#include <algorithm>
#include <iterator>

CCurMidiChn::~CCurMidiChn() = default;

void CCurMidiChn::SetDefault()
{
    std::fill(std::begin(polyPressure), std::end(polyPressure), 0);
    bank = 0;
    modulation = 0;
    portamentoTime = 0;
    volume = 100;
    pan = 0;
    expression = 127;
    hold1 = 0;
    portamento = 0;
    sostenuto = 0;
    soft = 0;
    portamentoControl = 0;
    reverb = 40;
    chorus = 0;
    celeste = 0;
    program = 0;
    channelPressure = 0;
    pitchCents = 0.0;
    std::fill(std::begin(nrpn), std::end(nrpn), 0u);
    // High byte 64 and low byte 0 are the centre, meaning no detuning.
    fineTune = 0x4000;
    bendRange = 2;
    coarseTune = 64;
    // As an unsigned word -1 is 0xFFFF, which two 7-bit halves cannot form, so it means no number
    // is selected.
    nrpnNumber = -1;
    rpnNumber = -1;
    dataEntry = 0;
}
