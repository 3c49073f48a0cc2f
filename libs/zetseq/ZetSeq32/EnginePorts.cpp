// MIDI ports, record states, device callbacks and MIDI thru.
#include "libs/zetseq/ZetSeq32/Engine.h"

#include "platform/midiport/MidiIn.h"
#include "platform/midiport/MidiOut.h"
#include "platform/mmtimer/MmTimer.h"

#include <cstring>

namespace zetseq {
// ---- devices ----

void Engine::SetDeviceIn(std::uint16_t port, std::uint32_t device)
{
    // A port other than 0 or 1 is ignored. The device number is only remembered here: an open port
    // keeps its present device until openInput() next runs for it.
    if (port < 2)
        m_inDevice[port].store(static_cast<std::int32_t>(device));
}

std::int32_t Engine::GetDeviceIn(std::uint16_t port) { return port < 2 ? m_inDevice[port].load() : SQX_DEVICE_NONE; }

void Engine::SetDeviceOut(std::uint16_t port, std::uint32_t device)
{
    if (port < 2)
        m_outDevice[port].store(static_cast<std::int32_t>(device));
}

std::int32_t Engine::GetDeviceOut(std::uint16_t port) { return port < 2 ? m_outDevice[port].load() : SQX_DEVICE_NONE; }

int Engine::GetPortIn(std::uint16_t port) { return port < 2 ? m_inOpen[port].load() : 0; }

int Engine::GetPortOut(std::uint16_t port) { return port < 2 ? m_outOpen[port].load() : 0; }

// Hands out a shared reference, so a caller can go on using the input even if closeInput() clears
// the handle meanwhile. The result is nullptr for a bad port and for one with no input.
std::shared_ptr<platform::MidiIn> Engine::input(int port) const
{
    if (port < 0 || port > 1)
        return nullptr;
    return m_inHandle[static_cast<std::size_t>(port)].load();
}

void Engine::resetInputs(bool& failed)
{
    // reset() stands before the || so that it runs on both inputs; the other way round, a failure
    // on port 0 would leave port 1 without its reset. The flag is only raised here, so the caller
    // starts it at false.
    for (int port = 0; port < 2; ++port)
        if (auto in = input(port))
            failed = !in->reset() || failed;
}

void Engine::closeInput(int port)
{
    const auto p = static_cast<std::size_t>(port);
    // The handle is emptied before the reset, so input() already gives nullptr while the reset
    // runs. The local reference keeps the object alive until then.
    if (auto in = m_inHandle[p].exchange(nullptr))
        in->reset();
    m_inOpen[p].store(0);
}

int Engine::openInput(int port)
{
    const auto p = static_cast<std::size_t>(port);
    closeInput(port);
    const std::int32_t device = m_inDevice[p].load();
    // No chosen device counts as success but leaves m_inOpen at 0, so OpenMidiIn() can reach
    // RM_READY with one port open, or none.
    if (device == SQX_DEVICE_NONE)
        return 0;
    auto in = platform::MidiIn::open(device, [this, port](std::uint32_t message, std::uintptr_t param,
                                                          std::uint32_t timeMs) { onInput(port, message, param, timeMs); });
    if (!in)
        return SQX_ERR_MIDIIN;
    m_inHandle[p].store(std::shared_ptr<platform::MidiIn>(std::move(in)));
    m_inOpen[p].store(1);
    return 0;
}

int Engine::openOutput(int port)
{
    const auto p = static_cast<std::size_t>(port);
    // The old output goes first, so after an error the port is left closed and not still tied to
    // its former device.
    setOutput(port, nullptr);
    m_outOpen[p].store(0);
    const std::int32_t device = m_outDevice[p].load();
    if (device == SQX_DEVICE_NONE)
        return 0;
    auto out = platform::MidiOut::open(device, [this, port](MIDIHDR* header) { onOutputDone(port, header); });
    if (!out)
        return SQX_ERR_MIDIOUT;
    setOutput(port, std::shared_ptr<platform::MidiOut>(std::move(out)));
    m_outOpen[p].store(1);
    return 0;
}

int Engine::OpenMidiIn()
{
    std::lock_guard lock(m_portMutex);
    // The mode stays RM_CLOSED until both ports have succeeded. Port 1 is tried even when port 0
    // fails, and an error from port 0 is the one returned.
    m_recMode.store(RM_CLOSED);
    // Buffers come back from inputs still open before they are freed.
    bool failed = false;
    resetInputs(failed);
    ClearRecList();
    ClearRecSysList();
    const int first = openInput(0);
    const int second = openInput(1);
    if (first == 0 && second == 0)
        m_recMode.store(RM_READY);
    return first != 0 ? first : second;
}

int Engine::OpenMidiOut()
{
    std::lock_guard lock(m_portMutex);
    m_playMode.store(PM_CLOSED);
    m_loopOn.store(0);
    ClearPlayList();
    ClearSysList();
    const int first = openOutput(0);
    const int second = openOutput(1);
    if (first == 0 && second == 0)
        m_playMode.store(idleMode());
    return first != 0 ? first : second;
}

void Engine::closeFailedOutputs(bool wait)
{
    if (m_playMode.load() != PM_IDLE)
        return;
    for (int port = 0; port < 2; ++port)
        if (auto out = m_outOpen[static_cast<std::size_t>(port)].load() ? output(port) : nullptr; out && out->failed(wait)) {
            // One failed port closes both. CloseMidiOut() tests the mode again under m_portMutex,
            // so playing that began after the test above keeps its outputs.
            CloseMidiOut();
            return;
        }
}

int Engine::CloseMidiIn()
{
    std::lock_guard lock(m_portMutex);
    // RM_READY is the only mode that can be closed: recording and thru have to come back to it
    // through StopRec() first, and inputs already closed are refused too.
    if (m_recMode.load() != RM_READY)
        return SQX_ERR_CLOSE_REFUSED;
    closeInput(0);
    closeInput(1);
    m_recMode.store(RM_CLOSED);
    return 0;
}

int Engine::CloseMidiOut()
{
    std::lock_guard lock(m_portMutex);
    if (m_playMode.load() != PM_IDLE)
        return SQX_ERR_CLOSE_REFUSED;
    // StopTimer() comes after the mode test, so a refused close leaves the timer alone, and before
    // the outputs are dropped.
    StopTimer();
    for (std::size_t port = 0; port < 2; ++port) {
        setOutput(static_cast<int>(port), nullptr);
        m_outOpen[port].store(0);
    }
    m_playMode.store(PM_CLOSED);
    return 0;
}

int Engine::CloseMIDIInReq(std::uint32_t ms)
{
    if (m_recMode.load() != RM_READY)
        return SQX_ERR_CLOSE_REFUSED;
    // The close is put off by an event at an absolute time: at 10000 with ms 500 it is requested
    // for 10500. With ms 0, or when the request returns an error, the inputs close at once.
    if (ms == 0 || RequestEvent(platform::MmTimer::timeGetTime() + ms, SQX_EVENT_CLOSE_IN) != 0)
        return CloseMidiIn();
    return 0;
}

int Engine::CloseMIDIOutReq(std::uint32_t ms)
{
    if (m_playMode.load() != PM_IDLE)
        return SQX_ERR_CLOSE_REFUSED;
    if (ms == 0 || RequestEvent(platform::MmTimer::timeGetTime() + ms, SQX_EVENT_CLOSE_OUT) != 0)
        return CloseMidiOut();
    return 0;
}

int Engine::CloseMIDIReq(std::uint32_t ms)
{
    // Both requests are made even if the first is refused, so recording inputs do not keep idle
    // outputs open. The input error is returned in preference to the output error.
    const int inputs = CloseMIDIInReq(ms);
    const int outputs = CloseMIDIOutReq(ms);
    return inputs != 0 ? inputs : outputs;
}

int Engine::QuickExit()
{
    // Thru has to end first: while it is on, StopRec() only falls back to RM_THRU, and
    // CloseMidiIn() would then refuse.
    StopThru();
    StopRec();
    CloseMidiIn();
    StopTimer();
    // The mode is read once before the loop because the first open port sets m_playMode to
    // PM_IDLE. Testing the live value would leave port 1 without its kMidiStop.
    const std::uint16_t mode = m_playMode.load();
    for (std::uint16_t port = 0; port < 2; ++port) {
        auto out = m_outOpen[port].load() ? output(port) : nullptr;
        if (!out)
            continue;
        if (mode >= PM_PLAY && mode <= PM_LOOP_AGAIN) {
            m_playMode.store(PM_IDLE);
            out->shortMsg(kMidiStop);
        }
        out->reset();
    }
    CloseMidiOut();
    return 0;
}

// ---- recording ----

int Engine::ReadyRec()
{
    switch (m_recMode.load()) {
    case RM_CLOSED:
        if (const int result = OpenMidiIn(); result != 0)
            return result;
        break;
    case RM_STOPPING: {
        bool failed = false;
        // The inputs are reset before the lists are cleared, in the same order as in OpenMidiIn(),
        // so that buffers are back before they are freed.
        resetInputs(failed);
        m_recMode.store(RM_READY);
        ClearRecList();
        ClearRecSysList();
        break;
    }
    case RM_READY:
        break;
    // Recording or thru already under way is left untouched and counts as success.
    default:
        return 0;
    }
    m_recMode.store(RM_READY);
    for (std::uint16_t port = 0; port < 2; ++port)
        if (m_inOpen[port].load())
            PrepHdrRecSysEx(port);
    return 0;
}

int Engine::TriggerRec()
{
    const std::uint16_t mode = m_recMode.load();
    const std::uint32_t now = platform::MmTimer::timeGetTime();
    // The inputs already run in RM_THRU, so only the record start moves. With m_inputStartMs at
    // 5000 and a trigger at 8000, recording begins 3000 ms after the input start.
    if (mode == RM_THRU) {
        m_recordStartMs.store(now);
        m_recMode.store(RM_RECORDING);
        return 0;
    }
    if (mode != RM_READY)
        return 0;
    m_inputStartMs.store(now);
    m_recordStartMs.store(now);
    // The times and the mode are stored before start(), since the first callback can arrive before
    // start() returns. If one port fails, the other still starts and the mode remains
    // RM_RECORDING.
    m_recMode.store(RM_RECORDING);
    int result = 0;
    for (int port = 0; port < 2; ++port)
        if (auto in = m_inOpen[static_cast<std::size_t>(port)].load() ? input(port) : nullptr)
            if (!in->start())
                result = SQX_ERR_MIDIIN;
    return result;
}

int Engine::StopRec()
{
    const std::uint16_t mode = m_recMode.load();
    if (mode != RM_RECORDING && mode != RM_STOPPING)
        return 0;
    // Thru still needs running inputs, so the end of a recording only changes the mode back. The
    // reset below is for when neither relay is on.
    if (m_thruThread.load() || m_windowThru.load()) {
        m_recMode.store(RM_THRU);
        return 0;
    }
    bool failed = false;
    resetInputs(failed);
    m_recMode.store(RM_READY);
    ClearRecList();
    ClearRecSysList();
    return failed ? SQX_ERR_MIDIIN : 0;
}

void Engine::SetRecMode(std::uint16_t mode) { m_recMode.store(mode); }
std::uint16_t Engine::GetRecMode() { return m_recMode.load(); }

int Engine::RecTarget(std::int32_t tick)
{
    // Any negative tick is stored as -1 and reported as an error: -5 stores -1 and returns
    // SQX_ERR_TARGET, while 0 is a valid target.
    m_recTarget.store(tick < 0 ? -1 : tick);
    return tick < 0 ? SQX_ERR_TARGET : 0;
}

void Engine::SetRecTick(std::int32_t tick) { m_recTick.store(tick); }
std::int32_t Engine::GetRecTick() { return m_recTick.load(); }

// ---- device callbacks ----

void Engine::onInput(int port, std::uint32_t message, std::uintptr_t param, std::uint32_t timeMs)
{
    const auto p = static_cast<std::uint16_t>(port);
    if (message == platform::MIM_DATA) {
        StackRecList(p, static_cast<std::int32_t>(timeMs), static_cast<std::uint32_t>(param), nullptr);
        // After the record list, a message goes to one relay at most: the window if m_postToWindow
        // is set, otherwise the thru thread. m_postToWindow without a window does not fall back to
        // the thread.
        if (m_postToWindow) {
            if (const platform::WindowHandle window = m_wndCallback.load())
                platform::postNotice(window, message, p, static_cast<std::intptr_t>(param));
        } else if (auto thru = m_thruThread.load()) {
            thru->post(message, p, static_cast<std::intptr_t>(param));
        }
    } else if (message == platform::MIM_LONGDATA) {
        auto* header = reinterpret_cast<MIDIHDR*>(param);
        // The callback holds the buffer while it hands it to the ring and to the relay, so
        // that it goes back to the input only after the last of them has done with it.
        holdInputBuffer(p, header, false);
        StackRecList(p, static_cast<std::int32_t>(timeMs), 0, header);
        relayLongInput(p, header);
        releaseInputBuffer(p, header, false);
    }
}

void Engine::relayLongInput(std::uint16_t port, MIDIHDR* header)
{
    const auto lParam = reinterpret_cast<std::intptr_t>(header);
    if (m_postToWindow) {
        const platform::WindowHandle window = m_wndCallback.load();
        if (window == 0)
            return;
        // The relay's hold is taken before posting because the receiver may release it before the
        // post call returns. A failed post has no receiver, so the hold is given back here.
        holdInputBuffer(port, header, true);
        if (!platform::postNotice(window, MM_MIM_LONGDATA, port, lParam))
            releaseInputBuffer(port, header, true);
    } else if (auto thru = m_thruThread.load()) {
        holdInputBuffer(port, header, true);
        if (!thru->post(MM_MIM_LONGDATA, port, lParam))
            releaseInputBuffer(port, header, true);
    }
}

void Engine::onOutputDone(int port, MIDIHDR* header)
{
    const auto p = static_cast<std::uintptr_t>(port);
    // The callback only forwards the finished header; unpreparing and freeing it is left to
    // ThruLongDone() on the relay side.
    if (m_postToWindow) {
        if (const platform::WindowHandle window = m_wndCallback.load())
            platform::postNotice(window, MM_MOM_DONE, p, reinterpret_cast<std::intptr_t>(header));
    } else if (auto thru = m_thruThread.load()) {
        thru->post(MM_MOM_DONE, p, reinterpret_cast<std::intptr_t>(header));
    }
}

// ---- thru ----

void Engine::relayThru(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                       platform::WindowHandle notifyWindow)
{
    const auto port = static_cast<std::uint16_t>(wParam);
    switch (message) {
    case MM_MIM_DATA:
        ThruSendShort(port, static_cast<std::uint32_t>(lParam));
        if (notifyWindow)
            platform::postNotice(notifyWindow, SQX_MSG_THRU_SHORT, wParam, lParam);
        break;
    case MM_MIM_LONGDATA: {
        auto* header = reinterpret_cast<MIDIHDR*>(lParam);
        ThruSendLong(port, header);
        if (notifyWindow)
            platform::postNotice(notifyWindow, SQX_MSG_THRU_LONG, wParam, lParam);
        // Ends the hold that relayLongInput() took before posting. It must follow ThruSendLong(),
        // which still reads the input bytes.
        releaseInputBuffer(port, header, true);
        break;
    }
    case MM_MOM_DONE:
        ThruLongDone(port, reinterpret_cast<MIDIHDR*>(lParam));
        break;
    default:
        break;
    }
}

void Engine::runThru(MessageThread& thread)
{
    for (;;) {
        // Messages queued before the end message are still relayed. The notify window is read anew
        // for each message, so ReqThruCallback() takes effect on a running relay.
        const ThreadMessage m = thread.wait();
        if (m.message == SQX_MSG_END_THREAD)
            return;
        relayThru(m.message, m.wParam, m.lParam, m_thruCallback.load());
    }
}

int Engine::StartThru()
{
    std::lock_guard lock(m_thruMutex);
    if (!m_thruThread.load()) {
        // Headers are cleared only while no relay runs that could still be sending one.
        {
            std::lock_guard hdrLock(m_thruHdrMutex);
            for (OwnedHeader& h : m_thruHdr)
                h.reset();
        }
        m_thruThread.store(std::make_shared<MessageThread>(SQX_MSG_END_THREAD, [this](MessageThread& thread) { runThru(thread); }));
    }
    ReadyPlay();
    ReadyRec();
    // Inputs are started only from RM_READY, so a recording in progress keeps its mode.
    // TriggerRec() leaves RM_RECORDING behind, which is replaced by RM_THRU.
    if (m_recMode.load() == RM_READY) {
        TriggerRec();
        m_recMode.store(RM_THRU);
    }
    return 0;
}

int Engine::StopThru()
{
    std::lock_guard lock(m_thruMutex);
    if (auto thru = m_thruThread.load()) {
        // A false result means a timeout or a call from the relay thread itself. The pointer is
        // then kept, so StartThru() does not add a second relay and StopRec() below goes back to
        // RM_THRU.
        if (thru->stop(kThreadStopWait)) {
            m_thruThread.store(nullptr);
            // Messages the relay did not reach hold their input buffers no longer.
            releaseRelayHolds();
        }
    }
    if (m_recMode.load() == RM_THRU) {
        // StopRec() returns at once on RM_THRU, so RM_STOPPING gets it past that test. With both
        // relays off it then reaches RM_READY, which CloseMidiIn() requires.
        m_recMode.store(RM_STOPPING);
        StopRec();
        CloseMidiIn();
    }
    if (m_playMode.load() == PM_IDLE)
        CloseMidiOut();
    return 0;
}

void Engine::setWindowThru(bool on)
{
    m_windowThru.store(on);
    // The window is gone: the notices it will not receive hold their input buffers no longer.
    if (!on)
        releaseRelayHolds();
}

int Engine::IsMidiThru() { return m_thruThread.load() || m_windowThru.load() ? 1 : 0; }

int Engine::ReqWndCallback(platform::WindowHandle window)
{
    m_wndCallback.store(window);
    return 0;
}

platform::WindowHandle Engine::ReqThruCallback(platform::WindowHandle window)
{
    m_thruCallback.store(window);
    return window;
}

int Engine::ThruSendShort(std::uint16_t port, std::uint32_t message)
{
    if (port < 2 && m_outOpen[port].load())
        sendToOutput(port, message);
    return 0;
}

int Engine::ThruSendLong(std::uint16_t port, MIDIHDR* input)
{
    if (input == nullptr || input->dwBytesRecorded == 0)
        return 0;
    auto out = port < 2 && m_outOpen[port].load() ? output(port) : nullptr;
    MIDIHDR* header = nullptr;
    {
        std::lock_guard lock(m_thruHdrMutex);
        const std::int32_t slot = GetFreeThruHdr();
        // No free header, or no output to play it: the message is dropped.
        if (slot < 0 || !out)
            return 0;
        OwnedHeader& h = m_thruHdr[static_cast<std::size_t>(slot)];
        // The output plays from its own copy, since the input buffer is released soon after this
        // returns. Size and copy follow dwBytesRecorded: a 6-byte message in a larger buffer takes
        // 6 bytes.
        h = OwnedHeader::make(input->dwBytesRecorded);
        std::memcpy(h.data.get(), input->lpData, input->dwBytesRecorded);
        if (!out->prepareHeader(h.header.get())) {
            h.reset();
            return 0;
        }
        header = h.header.get();
    }
    // The header outlives the lock because its slot stays taken until ThruLongDone() resets it.
    out->longMsg(header);
    return 0;
}

int Engine::ThruLongDone(std::uint16_t port, MIDIHDR* header)
{
    std::lock_guard lock(m_thruHdrMutex);
    const std::int32_t slot = GetThruHdrId(header);
    // A header that is not in m_thruHdr was not sent by ThruSendLong() and is left alone.
    if (slot < 0)
        return 0;
    if (auto out = output(port))
        out->unprepareHeader(header);
    m_thruHdr[static_cast<std::size_t>(slot)].reset();
    return 0;
}

std::int32_t Engine::GetFreeThruHdr()
{
    // ThruSendLong() calls this with m_thruHdrMutex already held, so that mutex must allow the
    // same thread to lock it again.
    std::lock_guard lock(m_thruHdrMutex);
    for (std::size_t i = 0; i < m_thruHdr.size(); ++i)
        if (!m_thruHdr[i].header)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t Engine::GetThruHdrId(MIDIHDR* header)
{
    std::lock_guard lock(m_thruHdrMutex);
    // Free slots hold a null header, so without this test a null argument would match the first
    // free slot.
    if (header == nullptr)
        return -1;
    for (std::size_t i = 0; i < m_thruHdr.size(); ++i)
        if (m_thruHdr[i].header.get() == header)
            return static_cast<std::int32_t>(i);
    return -1;
}

} // namespace zetseq
