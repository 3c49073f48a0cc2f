#pragma once

// The MIDI sequencer engine: plays a time-ordered play list to the MIDI
// outputs, records MIDI input into a ring, relays input to output (thru),
// sends MIDI clock and a metronome click, and runs the song store's service
// threads. Every function returns a status (0 success, or one of the codes
// below) or a value; none throws.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/midiport/MidiHeader.h"
#include "platform/notify/Notify.h"

#define ZETSEQ_API __attribute__((visibility("default")))

using MIDIHDR = platform::MidiHeader;

// Status codes of the engine.
inline constexpr int SQX_ERR_TIMER = -1000;          // no usable timer, or it could not be started
inline constexpr int SQX_ERR_EVENT_FULL = -1001;     // all 8 timed-event slots busy
inline constexpr int SQX_ERR_PLAYLIST_FULL = -1002;  // no free play-list node
inline constexpr int SQX_ERR_SYSEX_FULL = -1003;     // all 16 SysEx output slots busy
inline constexpr int SQX_ERR_RECLIST_FULL = -1004;   // record ring full; the oldest entry was overwritten
inline constexpr int SQX_ERR_MIDIIN = -1005;         // a MIDI input could not be opened, started or reset
inline constexpr int SQX_ERR_MIDIOUT = -1006;        // a MIDI output could not be opened, or is not open
inline constexpr int SQX_ERR_CLOSE_REFUSED = -1007;  // close refused in the current state
inline constexpr int SQX_ERR_CLEAR_REFUSED = -1008;  // list clear refused in the current state
inline constexpr int SQX_ERR_TARGET = -1009;         // negative target tick
inline constexpr int SQX_ERR_NOT_STACKED = -1010;    // not recording, or a long message without bytes
inline constexpr int SQX_ERR_CALLBACK = -1011;       // callback table full, or window not registered

// Play modes.
inline constexpr std::uint16_t PM_CLOSED = 0;
inline constexpr std::uint16_t PM_IDLE = 1;
inline constexpr std::uint16_t PM_PLAY = 2;
inline constexpr std::uint16_t PM_PLAY_END = 3;
inline constexpr std::uint16_t PM_PLAY_CLOCK = 4;
inline constexpr std::uint16_t PM_PLAY_CLOCK_END = 5;
inline constexpr std::uint16_t PM_SEEK = 6;
inline constexpr std::uint16_t PM_SEEK_END = 7;
inline constexpr std::uint16_t PM_LOOP_AGAIN = 8;
inline constexpr std::uint16_t PM_METRONOME = 9;

// Record modes.
inline constexpr std::uint16_t RM_CLOSED = 10;
inline constexpr std::uint16_t RM_READY = 11;
inline constexpr std::uint16_t RM_RECORDING = 12;
inline constexpr std::uint16_t RM_STOPPING = 13;
inline constexpr std::uint16_t RM_THRU = 14;

// Device numbers.
inline constexpr std::int32_t SQX_DEVICE_NONE = -100;
inline constexpr std::int32_t SQX_DEVICE_MAPPER = -1;

// Timed-event ids the engine requests itself for deferred closes.
inline constexpr std::uint16_t SQX_EVENT_CLOSE_IN = 1024;
inline constexpr std::uint16_t SQX_EVENT_CLOSE_OUT = 1025;

// Notices.
inline constexpr std::uint32_t MM_MIM_DATA = platform::MIM_DATA;
inline constexpr std::uint32_t MM_MIM_LONGDATA = platform::MIM_LONGDATA;
inline constexpr std::uint32_t MM_MOM_DONE = platform::MOM_DONE;
inline constexpr std::uint32_t SQX_MSG_END_THREAD = 0x8000;
inline constexpr std::uint32_t SQX_MSG_THRU_SHORT = 0x832;
inline constexpr std::uint32_t SQX_MSG_THRU_LONG = 0x833;

// Play-list entry kinds besides MIDI status bytes.
inline constexpr std::uint8_t AEX_KIND_EMPTY = 0;
inline constexpr std::uint8_t AEX_KIND_SILENCE = 's';
inline constexpr std::uint8_t AEX_KIND_TEMPO = 't';

inline constexpr int SQX_PLAYLIST_NODES = 1024;
inline constexpr int SQX_RECLIST_ENTRIES = 1024;
inline constexpr int SQX_SYSEX_SLOTS = 16;
inline constexpr int SQX_TIMED_EVENTS = 8;
inline constexpr int SQX_THRU_HEADERS = 16;
inline constexpr int SQX_RECSYSEX_SLOTS = 16;
inline constexpr std::uint32_t SQX_RECSYSEX_BYTES = 1024;

// A signed 32.32 fixed-point value: four 16-bit words, most significant first;
// w[0]:w[1] the integer part, w[2]:w[3] the fraction in units of 2^-32.
struct tagQWORD {
    std::uint16_t w[4];
};
static_assert(sizeof(tagQWORD) == 8);

#pragma pack(push, 2)
// A play-list entry (18 bytes). The caller fills tick, kind, line and data;
// the first two words become the engine's links once queued. For kind 't' the
// eight bytes from offset 10 (line, data1, data2, reserved2) hold the new
// tempo in beats per minute as a tagQWORD; use aexSetTempo / aexGetTempo.
struct tagAEXPLAYLIST {
    std::int16_t prev;
    std::int16_t next;
    std::int32_t tick;
    std::uint8_t kind;
    std::uint8_t reserved;
    std::uint16_t line; // bits 0-3 channel, bit 4 port
    std::uint16_t data1;
    std::uint16_t data2;
    std::uint16_t reserved2;
};

// A record-ring entry: port, ms since recording started, the short message
// (status in the low byte; 0 for a long message) and the input buffer of a long
// message (null for a short one).
struct tagAEXRECLIST {
    std::uint16_t port;
    std::int32_t ms;
    std::uint32_t message;
    MIDIHDR* header;
};
#pragma pack(pop)
static_assert(sizeof(tagAEXPLAYLIST) == 18);
static_assert(offsetof(tagAEXPLAYLIST, tick) == 4 && offsetof(tagAEXPLAYLIST, kind) == 8 &&
              offsetof(tagAEXPLAYLIST, line) == 10 && offsetof(tagAEXPLAYLIST, data2) == 14);
static_assert(offsetof(tagAEXRECLIST, ms) == 2 && offsetof(tagAEXRECLIST, message) == 6 &&
              offsetof(tagAEXRECLIST, header) == 10);

inline void aexSetTempo(tagAEXPLAYLIST& entry, const tagQWORD& tempo)
{
    std::memcpy(reinterpret_cast<char*>(&entry) + 10, &tempo, sizeof tempo);
}
inline tagQWORD aexGetTempo(const tagAEXPLAYLIST& entry)
{
    tagQWORD tempo;
    std::memcpy(&tempo, reinterpret_cast<const char*>(&entry) + 10, sizeof tempo);
    return tempo;
}

using SqxServiceFn = void (*)(void* context);

extern "C" {

// Timer.
ZETSEQ_API int sqx_InitTimer(std::uint16_t periodMs);
ZETSEQ_API int sqx_StartTimer();
ZETSEQ_API int sqx_StopTimer();
// Timed events.
ZETSEQ_API int sqx_InitEvent();
ZETSEQ_API int sqx_RequestEvent(std::uint32_t dueMs, std::uint16_t id);
ZETSEQ_API int sqx_CancelEvent(std::uint16_t id);
ZETSEQ_API std::uint16_t sqx_GetEvent(std::int32_t offsetMs);
// Engine.
ZETSEQ_API int sqx_InitAeStrm();
// Ports.
ZETSEQ_API int sqx_OpenMidiIn();
ZETSEQ_API int sqx_OpenMidiOut();
ZETSEQ_API int sqx_CloseMidiIn();
ZETSEQ_API int sqx_CloseMidiOut();
ZETSEQ_API int sqx_CloseMIDIReq(std::uint32_t ms);
ZETSEQ_API int sqx_CloseMIDIInReq(std::uint32_t ms);
ZETSEQ_API int sqx_CloseMIDIOutReq(std::uint32_t ms);
ZETSEQ_API int sqx_QuickExit();
ZETSEQ_API int sqx_IsListPanic();
// Recording and playing.
ZETSEQ_API int sqx_RecTarget(std::int32_t tick);
ZETSEQ_API int sqx_PlayTarget(std::int32_t tick);
ZETSEQ_API int sqx_ReadyRec();
ZETSEQ_API int sqx_TriggerRec();
ZETSEQ_API int sqx_StopRec();
ZETSEQ_API int sqx_ReadyPlay();
ZETSEQ_API int sqx_TriggerPlay();
ZETSEQ_API int sqx_StopPlay();
ZETSEQ_API int sqx_ReadySeekPlay(std::int32_t tick);
ZETSEQ_API int sqx_TriggerSeekPlay();
ZETSEQ_API int sqx_ReWindPlay(std::int32_t tick);
ZETSEQ_API int sqx_LoopPlay(std::int32_t start, std::int32_t second, std::int32_t end, std::int32_t count);
ZETSEQ_API int sqx_LoopBackPlay();
ZETSEQ_API int sqx_TriggerLoop();
ZETSEQ_API int sqx_ImmdPlay();
ZETSEQ_API int sqx_StackEvPlay(std::uint32_t tempoBits);
ZETSEQ_API int sqx_AllNoteOff(std::uint16_t port);
// Devices.
ZETSEQ_API void sqx_SetDeviceIn(std::uint16_t port, std::uint32_t device);
ZETSEQ_API std::int32_t sqx_GetDeviceIn(std::uint16_t port);
ZETSEQ_API void sqx_SetDeviceOut(std::uint16_t port, std::uint32_t device);
ZETSEQ_API std::int32_t sqx_GetDeviceOut(std::uint16_t port);
// Position and stacking.
ZETSEQ_API void sqx_SetStackRec(std::int32_t position);
ZETSEQ_API std::int32_t sqx_GetStackRec();
ZETSEQ_API std::int16_t sqx_GetQlStack();
ZETSEQ_API void sqx_SetLineFilter(std::uint32_t mask);
ZETSEQ_API std::uint32_t sqx_GetLineFilter();
ZETSEQ_API void sqx_SetBottomFlag(int flag);
ZETSEQ_API int sqx_GetBottomFlag();
ZETSEQ_API std::int32_t sqx_GetExpTick();
ZETSEQ_API std::int32_t sqx_GetCurTick();
ZETSEQ_API void sqx_SetRecTick(std::int32_t tick);
ZETSEQ_API std::int32_t sqx_GetRecTick();
ZETSEQ_API int sqx_GetPortIn(std::uint16_t port);
ZETSEQ_API int sqx_GetPortOut(std::uint16_t port);
ZETSEQ_API void sqx_SetRecMode(std::uint16_t mode);
ZETSEQ_API std::uint16_t sqx_GetRecMode();
ZETSEQ_API void sqx_SetPlayMode(std::uint16_t mode);
ZETSEQ_API std::uint16_t sqx_GetPlayMode();
// Tempo: the bit pattern of a single-precision float.
ZETSEQ_API void sqx_SetRelTempo(std::uint32_t floatBits);
ZETSEQ_API std::uint32_t sqx_GetRelTempo();
ZETSEQ_API void sqx_SetCurTempo(std::uint32_t floatBits);
ZETSEQ_API std::uint32_t sqx_GetCurTempo();
// Traffic.
ZETSEQ_API void sqx_InitTraffic();
ZETSEQ_API std::int32_t sqx_GetTraffic(std::uint16_t port);
ZETSEQ_API void sqx_CalcTraffic();
// Metronome.
ZETSEQ_API void sqx_InitMetronome();
ZETSEQ_API int sqx_StartMetronome();
ZETSEQ_API void sqx_StopMetronome();
ZETSEQ_API void sqx_SetMetroTempo(std::uint32_t bpm);
ZETSEQ_API int sqx_IsRunMetronome();
// Play list and SysEx output.
ZETSEQ_API int sqx_InitPlayList();
ZETSEQ_API int sqx_ClearPlayList();
ZETSEQ_API int sqx_InsPlayList(tagAEXPLAYLIST* entry);
ZETSEQ_API int sqx_InitSysList();
ZETSEQ_API int sqx_ClearSysList();
ZETSEQ_API int sqx_SysExPrepare(std::int32_t tick, char* bytes, std::uint16_t length, std::uint16_t port);
ZETSEQ_API int sqx_SysExUnprepare();
ZETSEQ_API int sqx_IsListFree(std::int16_t nodes, std::int16_t sysEx);
// Record ring and SysEx input buffers.
ZETSEQ_API int sqx_InitRecList();
ZETSEQ_API int sqx_ClearRecList();
ZETSEQ_API int sqx_InitRecSysList();
ZETSEQ_API int sqx_ClearRecSysList();
ZETSEQ_API int sqx_StackRecList(std::uint16_t port, std::int32_t ms, std::uint32_t message, MIDIHDR* header);
ZETSEQ_API int sqx_PopupRecList(tagAEXRECLIST* out);
ZETSEQ_API int sqx_PrepHdrRecSysEx(std::uint16_t port);
ZETSEQ_API int sqx_RecycleHdrRecSysEx(std::uint16_t port, MIDIHDR* header);
// Thru.
ZETSEQ_API int sqx_StartThru();
ZETSEQ_API int sqx_StopThru();
ZETSEQ_API int sqx_IsMidiThru();
ZETSEQ_API int sqx_ReqWndCallback(platform::WindowHandle window);
ZETSEQ_API platform::WindowHandle sqx_ReqThruCallback(platform::WindowHandle window);
ZETSEQ_API int sqx_ThruSendShort(std::uint16_t port, std::uint32_t message);
ZETSEQ_API int sqx_ThruSendLong(std::uint16_t port, MIDIHDR* input);
ZETSEQ_API int sqx_ThruLongDone(std::uint16_t port, MIDIHDR* header);
ZETSEQ_API std::int32_t sqx_GetFreeThruHdr();
ZETSEQ_API std::int32_t sqx_GetThruHdrId(MIDIHDR* header);

// Service threads (not dispatched).
ZETSEQ_API int sqx_BeginRecThread(void* context);
ZETSEQ_API int sqx_BeginPlayThread(void* context);
ZETSEQ_API int sqx_TermRecThread();
ZETSEQ_API int sqx_TermPlayThread();
ZETSEQ_API void sqx_SetIntvSrvcRec(SqxServiceFn fn);
ZETSEQ_API void sqx_SetIntvSrvcPlay1(SqxServiceFn fn);
ZETSEQ_API void sqx_SetIntvSrvcPlay2(SqxServiceFn fn);
ZETSEQ_API void sqx_SetIntvSrvcPlay3(SqxServiceFn fn);
ZETSEQ_API void sqx_StopRecIntvSrvc();
ZETSEQ_API void sqx_StopPlayIntvSrvc();

// 1 when the calls are bound to the thunk library.
ZETSEQ_API int IsThunkDown();

// Fixed-point arithmetic on tagQWORD.
ZETSEQ_API void qwxD2Q(double value, tagQWORD* out);
ZETSEQ_API double qwxQ2D(tagQWORD value);
ZETSEQ_API void qwxEnt(tagQWORD* out, std::int32_t integer, std::uint32_t fraction);
ZETSEQ_API std::int32_t qwxExt(tagQWORD value);
ZETSEQ_API int qwxAdd(const tagQWORD* addend, tagQWORD* sum);
ZETSEQ_API int qwxNeg(tagQWORD* value);
ZETSEQ_API void qwxDMul(tagQWORD* out, tagQWORD a, std::uint32_t m);
ZETSEQ_API void qwxQMul(tagQWORD* out, tagQWORD a, tagQWORD b);

} // extern "C"

// A table of up to 16 windows that hear the engine's notices.
class ZETSEQ_API CRequestMsg {
public:
    CRequestMsg() = default;
    CRequestMsg(const CRequestMsg&) {}
    CRequestMsg& operator=(const CRequestMsg&) { return *this; }
    virtual ~CRequestMsg();

    void InitMessage();
    int RequestCallBack(platform::WindowHandle window);
    int CancelCallBack(platform::WindowHandle window);
    void SendCallBack(std::uint16_t message, std::uint16_t wParam, std::int32_t lParam);

    static platform::WindowHandle m_hWndCallBack[16];
};
