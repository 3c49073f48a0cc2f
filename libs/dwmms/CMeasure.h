#pragma once

// The measure map of a song: one time-signature record per region, in tick
// order, each carrying the number of the measure that starts it. Converts
// between ticks and measure, beat and tick within the beat.

#include "libs/dwmms/CStream.h"

class CMeasure : public CStream {
public:
    CMeasure() = default;
    ~CMeasure() override;

    int OpenBeatMan(CStream* song);
    int CurBeatInfo(long tick);
    int TickToMeas(long tick);
    int MeasToTick(long* tick);
    int ValidateMeas();

    long m_lRgnStart = 0;
    long m_lRgnEnd = 0;
    unsigned short m_nBeatNum = 0;
    unsigned short m_nBeatLen = 0;
    long m_lMeas = 0;
    long m_lBeat = 0;
    long m_lTick = 0;
};
