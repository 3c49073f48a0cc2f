/*
 * Forwards each call to the sequencer engine, apart from the clock, which comes from the platform
 * timer. The engine takes and returns tempos as the raw 32 bits of a float.
 */
#include "libs/dwmms/MidFunctions.h"

#include "libs/zetseq/ZetSeq32.h"
#include "platform/mmtimer/MmTimer.h"

#include <bit>

std::int32_t MidGetExpTick() { return sqx_GetExpTick(); }
std::int32_t MidGetRecTick() { return sqx_GetRecTick(); }
void MidSetLineFilter(std::uint32_t mask) { sqx_SetLineFilter(mask); }
std::uint32_t MidGetLineFilter() { return sqx_GetLineFilter(); }
// Keeps the bit pattern instead of converting the number: 120.0 is passed as 42F00000 hex, not as
// 120.
void MidSetRelTempo(float tempo) { sqx_SetRelTempo(std::bit_cast<std::uint32_t>(tempo)); }
void MidSetCurTempo(float tempo) { sqx_SetCurTempo(std::bit_cast<std::uint32_t>(tempo)); }
float MidGetRelTempo() { return std::bit_cast<float>(sqx_GetRelTempo()); }
float MidGetCurTempo() { return std::bit_cast<float>(sqx_GetCurTempo()); }

std::uint32_t MidTimeGetTime() { return platform::MmTimer::timeGetTime(); }

int MidGetPortIn(std::uint16_t port) { return sqx_GetPortIn(port); }
int MidGetPortOut(std::uint16_t port) { return sqx_GetPortOut(port); }
int MidQuickExit() { return sqx_QuickExit(); }
