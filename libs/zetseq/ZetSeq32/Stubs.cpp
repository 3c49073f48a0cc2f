// Temporary bodies; replaced by the engine.
#include "libs/zetseq/ZetSeq32.h"

// An empty brace return value-initialises the result, which is 0 for each integer type here. The
// parameter names stay as comments, so that the signature remains readable without
// unused-parameter warnings.
int sqx_InitTimer(std::uint16_t /*periodMs*/) { return {}; }
int sqx_StartTimer() { return {}; }
int sqx_StopTimer() { return {}; }
int sqx_InitEvent() { return {}; }
int sqx_RequestEvent(std::uint32_t /*dueMs*/, std::uint16_t /*id*/) { return {}; }
int sqx_CancelEvent(std::uint16_t /*id*/) { return {}; }
// Returns id 0 for every offset, since no request is recorded by sqx_RequestEvent above.
std::uint16_t sqx_GetEvent(std::int32_t /*offsetMs*/) { return {}; }
int sqx_InitAeStrm() { return {}; }
int sqx_OpenMidiIn() { return {}; }
int sqx_OpenMidiOut() { return {}; }
int sqx_CloseMidiIn() { return {}; }
int sqx_CloseMidiOut() { return {}; }
int sqx_CloseMIDIReq(std::uint32_t /*ms*/) { return {}; }
int sqx_CloseMIDIInReq(std::uint32_t /*ms*/) { return {}; }
int sqx_CloseMIDIOutReq(std::uint32_t /*ms*/) { return {}; }
int sqx_QuickExit() { return {}; }
// Answers 0, which agrees with PlayList::panic, where the answer is false as well.
int sqx_IsListPanic() { return {}; }
int sqx_RecTarget(std::int32_t /*tick*/) { return {}; }
int sqx_PlayTarget(std::int32_t /*tick*/) { return {}; }
int sqx_ReadyRec() { return {}; }
int sqx_TriggerRec() { return {}; }
int sqx_StopRec() { return {}; }
int sqx_ReadyPlay() { return {}; }
int sqx_TriggerPlay() { return {}; }
int sqx_StopPlay() { return {}; }
int sqx_ReadySeekPlay(std::int32_t /*tick*/) { return {}; }
int sqx_TriggerSeekPlay() { return {}; }
int sqx_ReWindPlay(std::int32_t /*tick*/) { return {}; }
int sqx_LoopPlay(std::int32_t /*start*/, std::int32_t /*second*/, std::int32_t /*end*/, std::int32_t /*count*/) { return {}; }
int sqx_LoopBackPlay() { return {}; }
int sqx_TriggerLoop() { return {}; }
int sqx_ImmdPlay() { return {}; }
int sqx_StackEvPlay(std::uint32_t /*tempoBits*/) { return {}; }
int sqx_AllNoteOff(std::uint16_t /*port*/) { return {}; }
// The device setters keep nothing, so the getters beside them answer 0 for every port, whatever
// was set before.
void sqx_SetDeviceIn(std::uint16_t /*port*/, std::uint32_t /*device*/) { }
std::int32_t sqx_GetDeviceIn(std::uint16_t /*port*/) { return {}; }
void sqx_SetDeviceOut(std::uint16_t /*port*/, std::uint32_t /*device*/) { }
std::int32_t sqx_GetDeviceOut(std::uint16_t /*port*/) { return {}; }
void sqx_SetStackRec(std::int32_t /*position*/) { }
std::int32_t sqx_GetStackRec() { return {}; }
std::int16_t sqx_GetQlStack() { return {}; }
void sqx_SetLineFilter(std::uint32_t /*mask*/) { }
std::uint32_t sqx_GetLineFilter() { return {}; }
void sqx_SetBottomFlag(int /*flag*/) { }
int sqx_GetBottomFlag() { return {}; }
std::int32_t sqx_GetExpTick() { return {}; }
std::int32_t sqx_GetCurTick() { return {}; }
void sqx_SetRecTick(std::int32_t /*tick*/) { }
std::int32_t sqx_GetRecTick() { return {}; }
int sqx_GetPortIn(std::uint16_t /*port*/) { return {}; }
int sqx_GetPortOut(std::uint16_t /*port*/) { return {}; }
// Neither mode is stored. A caller that sets one and reads it back gets 0, so no state machine can
// be driven through these four functions.
void sqx_SetRecMode(std::uint16_t /*mode*/) { }
std::uint16_t sqx_GetRecMode() { return {}; }
void sqx_SetPlayMode(std::uint16_t /*mode*/) { }
std::uint16_t sqx_GetPlayMode() { return {}; }
// Tempos cross this interface as the bits of a float in an unsigned integer. The 0 that the
// getters return is the bit pattern of 0.0f, so a caller that divides by the tempo has to check it
// first.
void sqx_SetRelTempo(std::uint32_t /*floatBits*/) { }
std::uint32_t sqx_GetRelTempo() { return {}; }
void sqx_SetCurTempo(std::uint32_t /*floatBits*/) { }
std::uint32_t sqx_GetCurTempo() { return {}; }
void sqx_InitTraffic() { }
std::int32_t sqx_GetTraffic(std::uint16_t /*port*/) { return {}; }
void sqx_CalcTraffic() { }
void sqx_InitMetronome() { }
int sqx_StartMetronome() { return {}; }
void sqx_StopMetronome() { }
void sqx_SetMetroTempo(std::uint32_t /*bpm*/) { }
// Stays 0 after sqx_StartMetronome too, because starting records nothing.
int sqx_IsRunMetronome() { return {}; }
int sqx_InitPlayList() { return {}; }
int sqx_ClearPlayList() { return {}; }
// The entry is neither read nor kept, so its storage remains wholly the caller's concern.
int sqx_InsPlayList(tagAEXPLAYLIST* /*entry*/) { return {}; }
int sqx_InitSysList() { return {}; }
int sqx_ClearSysList() { return {}; }
// The bytes are not copied or changed, and no header is prepared for them.
int sqx_SysExPrepare(std::int32_t /*tick*/, char* /*bytes*/, std::uint16_t /*length*/, std::uint16_t /*port*/) { return {}; }
int sqx_SysExUnprepare() { return {}; }
int sqx_IsListFree(std::int16_t /*nodes*/, std::int16_t /*sysEx*/) { return {}; }
int sqx_InitRecList() { return {}; }
int sqx_ClearRecList() { return {}; }
int sqx_InitRecSysList() { return {}; }
int sqx_ClearRecSysList() { return {}; }
int sqx_StackRecList(std::uint16_t /*port*/, std::int32_t /*ms*/, std::uint32_t /*message*/, MIDIHDR* /*header*/) { return {}; }
// Returns 0 and leaves *out untouched, so the caller finds there just what it held before the
// call.
int sqx_PopupRecList(tagAEXRECLIST* /*out*/) { return {}; }
int sqx_PrepHdrRecSysEx(std::uint16_t /*port*/) { return {}; }
int sqx_RecycleHdrRecSysEx(std::uint16_t /*port*/, MIDIHDR* /*header*/) { return {}; }
int sqx_StartThru() { return {}; }
int sqx_StopThru() { return {}; }
// Answers 0 whether or not sqx_StartThru was called, as no thru state is held.
int sqx_IsMidiThru() { return {}; }
int sqx_ReqWndCallback(platform::WindowHandle /*window*/) { return {}; }
// Returns handle 0 and not the window passed in, unlike thk_ReqThruCallback, which hands its
// argument back.
platform::WindowHandle sqx_ReqThruCallback(platform::WindowHandle /*window*/) { return {}; }
int sqx_ThruSendShort(std::uint16_t /*port*/, std::uint32_t /*message*/) { return {}; }
int sqx_ThruSendLong(std::uint16_t /*port*/, MIDIHDR* /*input*/) { return {}; }
int sqx_ThruLongDone(std::uint16_t /*port*/, MIDIHDR* /*header*/) { return {}; }
std::int32_t sqx_GetFreeThruHdr() { return {}; }
std::int32_t sqx_GetThruHdrId(MIDIHDR* /*header*/) { return {}; }
// From here to sqx_StopPlayIntvSrvc the names are also defined in ServiceThreads.cpp, with threads
// behind them. One program may hold a single definition of each, so the two sets cannot be linked
// together.
int sqx_BeginRecThread(void* /*context*/) { return {}; }
int sqx_BeginPlayThread(void* /*context*/) { return {}; }
int sqx_TermRecThread() { return {}; }
int sqx_TermPlayThread() { return {}; }
// The function pointer is dropped and never called, so the context given to the begin functions is
// not used either.
void sqx_SetIntvSrvcRec(SqxServiceFn /*fn*/) { }
void sqx_SetIntvSrvcPlay1(SqxServiceFn /*fn*/) { }
void sqx_SetIntvSrvcPlay2(SqxServiceFn /*fn*/) { }
void sqx_SetIntvSrvcPlay3(SqxServiceFn /*fn*/) { }
void sqx_StopRecIntvSrvc() { }
void sqx_StopPlayIntvSrvc() { }
int IsThunkDown() { return {}; }
// The qwx functions are also defined in Qword.cpp, under the same rule of one definition per
// program. Those with an out pointer do not write through it here, so the target keeps its earlier
// contents.
void qwxD2Q(double /*value*/, tagQWORD* /*out*/) { }
double qwxQ2D(tagQWORD /*value*/) { return 0.0; }
void qwxEnt(tagQWORD* /*out*/, std::int32_t /*integer*/, std::uint32_t /*fraction*/) { }
std::int32_t qwxExt(tagQWORD /*value*/) { return {}; }
// *sum keeps its value and the returned carry is 0.
int qwxAdd(const tagQWORD* /*addend*/, tagQWORD* /*sum*/) { return {}; }
int qwxNeg(tagQWORD* /*value*/) { return {}; }
void qwxDMul(tagQWORD* /*out*/, tagQWORD /*a*/, std::uint32_t /*m*/) { }
void qwxQMul(tagQWORD* /*out*/, tagQWORD /*a*/, tagQWORD /*b*/) { }
// Defaulted here and not in the class, which gives the destructor its one definition in this
// source file.
CRequestMsg::~CRequestMsg() = default;
// The storage for the static member: 16 handles shared by all instances, all 0 from program start.
// The member functions below leave the array alone, so it stays that way unless other code writes
// to it.
platform::WindowHandle CRequestMsg::m_hWndCallBack[16] = {};
// ZetSeqState::reset calls this on a temporary, so any effect it has must reach static state and
// not the instance.
void CRequestMsg::InitMessage() {}
int CRequestMsg::RequestCallBack(platform::WindowHandle) { return 0; }
int CRequestMsg::CancelCallBack(platform::WindowHandle) { return 0; }
// Sends nothing to the handles in m_hWndCallBack.
void CRequestMsg::SendCallBack(std::uint16_t, std::uint16_t, std::int32_t) {}
