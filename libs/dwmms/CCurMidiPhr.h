#pragma once

// The state of every line that the events of a song up to a tick have set:
// controllers, programs, pressures, pitch bends, parameter numbers, the tempo
// and the set-up SysEx messages before the first note. Play uses it to catch
// up that state when it starts in the middle of a song.

#include "libs/dwmms/CCurMidiChn.h"

#include <cstdint>

class CStream;
struct tagAEFORM;

class CCurMidiPhr {
public:
    CCurMidiPhr() { SetDefault(); }
    CCurMidiPhr(const CCurMidiPhr&) = default;
    CCurMidiPhr& operator=(const CCurMidiPhr&) = default;
    virtual ~CCurMidiPhr();

    void AttachStream(CStream* stream) { m_pStream = stream; }
    void SetDefault();
    // Replays the stream's data records up to and including the tick.
    int SeekTickPos(std::int32_t tick);

    void CurMidiCont(const tagAEFORM& r);
    void CurMidiContUpd(int line, int controller, int value);
    void CurMidiProg(const tagAEFORM& r);
    void CurMidiPitch(const tagAEFORM& r);
    void CurMidiPlPres(const tagAEFORM& r);
    void CurMidiChPres(const tagAEFORM& r);
    void CurMidiTempo(const tagAEFORM& r);
    void CurMidiSysEx(long position);
    static int GetContPair(int controller);
    // The tempo as the bit pattern of a float.
    std::uint32_t GetCurTempo() const;

    static constexpr int kLines = 32;
    static constexpr int kMaxSysEx = 32;
    enum ParameterKind : std::int16_t { NoParameter = 0, Nrpn = 1, Rpn = 2 };

    struct SysExMark {
        long position = 0;  // save position of the head record
        bool sent = false;
    };

    CStream* m_pStream = nullptr;
    CCurMidiChn m_chn[kLines];
    double m_tempo = 120.0;
    SysExMark m_sysEx[kMaxSysEx];
    std::int16_t m_sysExCount = 0;
    std::int32_t m_lTick = 0;
    std::int16_t m_parameter = NoParameter;
};
