/*
 * Keeps the signature of each dispatched function in one row, and lets the including code decide
 * what a row turns into by passing its own macro. Engine expands the rows to method declarations,
 * EngineDispatch to function pointers, and the dispatch source to symbol lookups, forwarding
 * lambdas and exported functions. A changed row therefore reaches all of these together, while the
 * method definitions in Engine must be changed by hand. The thunk functions are found by name and
 * cast to the row's type, so the compiler cannot notice when their signatures differ.
 */
#pragma once

// The engine's dispatched entry points, in table order:
// X(result type, name, (parameters), (arguments)).

#include "libs/zetseq/ZetSeq32.h"

// T stands for the three thru entries that the thunk library implements itself
// (StartThru, StopThru, ReqThruCallback); ZETSEQ_ENTRIES treats them like the rest.
#define ZETSEQ_ENTRIES(X) ZETSEQ_ENTRIES_SPLIT(X, X)
// Parameters and arguments each stand in their own parentheses, so that the commas inside them do
// not split a row into more macro arguments. An entry without parameters still needs both empty
// pairs, because the using macros paste them directly behind the name. With the declaring macro of
// Engine, the CancelEvent row becomes int CancelEvent(std::uint16_t id); and the exporting macro
// passes (id) on to the table. Passing a different macro as T gives the three thru rows their own
// expansion. Every row but the last ends in a backslash, and the row order is also the field order
// of EngineDispatch.
#define ZETSEQ_ENTRIES_SPLIT(X, T) \
    X(int, InitTimer, (std::uint16_t periodMs), (periodMs)) \
    X(int, StartTimer, (), ()) \
    X(int, StopTimer, (), ()) \
    X(int, InitEvent, (), ()) \
    X(int, RequestEvent, (std::uint32_t dueMs, std::uint16_t id), (dueMs, id)) \
    X(int, CancelEvent, (std::uint16_t id), (id)) \
    X(std::uint16_t, GetEvent, (std::int32_t offsetMs), (offsetMs)) \
    X(int, InitAeStrm, (), ()) \
    X(int, OpenMidiIn, (), ()) \
    X(int, OpenMidiOut, (), ()) \
    X(int, CloseMidiIn, (), ()) \
    X(int, CloseMidiOut, (), ()) \
    X(int, CloseMIDIReq, (std::uint32_t ms), (ms)) \
    X(int, CloseMIDIInReq, (std::uint32_t ms), (ms)) \
    X(int, CloseMIDIOutReq, (std::uint32_t ms), (ms)) \
    X(int, QuickExit, (), ()) \
    X(int, IsListPanic, (), ()) \
    X(int, RecTarget, (std::int32_t tick), (tick)) \
    X(int, PlayTarget, (std::int32_t tick), (tick)) \
    X(int, ReadyRec, (), ()) \
    X(int, TriggerRec, (), ()) \
    X(int, StopRec, (), ()) \
    X(int, ReadyPlay, (), ()) \
    X(int, TriggerPlay, (), ()) \
    X(int, StopPlay, (), ()) \
    X(int, ReadySeekPlay, (std::int32_t tick), (tick)) \
    X(int, TriggerSeekPlay, (), ()) \
    X(int, ReWindPlay, (std::int32_t tick), (tick)) \
    X(int, LoopPlay, (std::int32_t start, std::int32_t second, std::int32_t end, std::int32_t count), (start, second, end, count)) \
    X(int, LoopBackPlay, (), ()) \
    X(int, TriggerLoop, (), ()) \
    X(int, ImmdPlay, (), ()) \
    X(int, StackEvPlay, (std::uint32_t tempoBits), (tempoBits)) \
    X(int, AllNoteOff, (std::uint16_t port), (port)) \
    X(void, SetDeviceIn, (std::uint16_t port, std::uint32_t device), (port, device)) \
    X(std::int32_t, GetDeviceIn, (std::uint16_t port), (port)) \
    X(void, SetDeviceOut, (std::uint16_t port, std::uint32_t device), (port, device)) \
    X(std::int32_t, GetDeviceOut, (std::uint16_t port), (port)) \
    X(void, SetStackRec, (std::int32_t position), (position)) \
    X(std::int32_t, GetStackRec, (), ()) \
    X(std::int16_t, GetQlStack, (), ()) \
    X(void, SetLineFilter, (std::uint32_t mask), (mask)) \
    X(std::uint32_t, GetLineFilter, (), ()) \
    X(void, SetBottomFlag, (int flag), (flag)) \
    X(int, GetBottomFlag, (), ()) \
    X(std::int32_t, GetExpTick, (), ()) \
    X(std::int32_t, GetCurTick, (), ()) \
    X(void, SetRecTick, (std::int32_t tick), (tick)) \
    X(std::int32_t, GetRecTick, (), ()) \
    X(int, GetPortIn, (std::uint16_t port), (port)) \
    X(int, GetPortOut, (std::uint16_t port), (port)) \
    X(void, SetRecMode, (std::uint16_t mode), (mode)) \
    X(std::uint16_t, GetRecMode, (), ()) \
    X(void, SetPlayMode, (std::uint16_t mode), (mode)) \
    X(std::uint16_t, GetPlayMode, (), ()) \
    X(void, SetRelTempo, (std::uint32_t floatBits), (floatBits)) \
    X(std::uint32_t, GetRelTempo, (), ()) \
    X(void, SetCurTempo, (std::uint32_t floatBits), (floatBits)) \
    X(std::uint32_t, GetCurTempo, (), ()) \
    X(void, InitTraffic, (), ()) \
    X(std::int32_t, GetTraffic, (std::uint16_t port), (port)) \
    X(void, CalcTraffic, (), ()) \
    X(void, InitMetronome, (), ()) \
    X(int, StartMetronome, (), ()) \
    X(void, StopMetronome, (), ()) \
    X(void, SetMetroTempo, (std::uint32_t bpm), (bpm)) \
    X(int, IsRunMetronome, (), ()) \
    X(int, InitPlayList, (), ()) \
    X(int, ClearPlayList, (), ()) \
    X(int, InsPlayList, (tagAEXPLAYLIST* entry), (entry)) \
    X(int, InitSysList, (), ()) \
    X(int, ClearSysList, (), ()) \
    X(int, SysExPrepare, (std::int32_t tick, char* bytes, std::uint16_t length, std::uint16_t port), (tick, bytes, length, port)) \
    X(int, SysExUnprepare, (), ()) \
    X(int, IsListFree, (std::int16_t nodes, std::int16_t sysEx), (nodes, sysEx)) \
    X(int, InitRecList, (), ()) \
    X(int, ClearRecList, (), ()) \
    X(int, InitRecSysList, (), ()) \
    X(int, ClearRecSysList, (), ()) \
    X(int, StackRecList, (std::uint16_t port, std::int32_t ms, std::uint32_t message, MIDIHDR* header), (port, ms, message, header)) \
    X(int, PopupRecList, (tagAEXRECLIST* out), (out)) \
    X(int, PrepHdrRecSysEx, (std::uint16_t port), (port)) \
    X(int, RecycleHdrRecSysEx, (std::uint16_t port, MIDIHDR* header), (port, header)) \
    T(int, StartThru, (), ()) \
    T(int, StopThru, (), ()) \
    X(int, IsMidiThru, (), ()) \
    X(int, ReqWndCallback, (platform::WindowHandle window), (window)) \
    T(platform::WindowHandle, ReqThruCallback, (platform::WindowHandle window), (window)) \
    X(int, ThruSendShort, (std::uint16_t port, std::uint32_t message), (port, message)) \
    X(int, ThruSendLong, (std::uint16_t port, MIDIHDR* input), (port, input)) \
    X(int, ThruLongDone, (std::uint16_t port, MIDIHDR* header), (port, header)) \
    X(std::int32_t, GetFreeThruHdr, (), ()) \
    X(std::int32_t, GetThruHdrId, (MIDIHDR* header), (header))

// The number of rows above, 90 under X and 3 under T. It is a plain literal that the preprocessor
// does not derive from the list, so adding or removing a row means changing it here as well. A row
// moved between X and T leaves it as it is.
inline constexpr int kZetseqEntryCount = 93;
