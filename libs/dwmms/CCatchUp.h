#pragma once

// Brings the sound modules to the state of a song at a tick before play
// continues there: the set-up SysEx messages and every controller, program,
// pressure, pitch bend and parameter that differs from what was last shown.

#include "libs/dwmms/CCurMidiPhr.h"
#include "libs/dwmms/CStackEvent.h"

#include <cstdint>

class CCatchUp : public CCurMidiPhr {
public:
    CCatchUp() = default;
    ~CCatchUp() override;

    void AttachStream(CStream* stream);
    // Empties the engine's lists and queues the differences at small ticks from
    // 0; the tempo at the tick is copied into shown. 0, or the SysEx result.
    int CatchUp(CCurMidiPhr* shown, std::int32_t tick);

private:
    int catchUpSysEx(const CCurMidiPhr& shown);
    void catchUpLine(int line, const CCurMidiChn& now, const CCurMidiChn& shown);
    void stack(tagAEFORM& r);
    void stackController(int line, int controller, int msb, int lsb);

    CStackEvent m_stack;
    std::int32_t m_stackTick = 0;
};
