// The play list, the SysEx output slots, the record ring and the SysEx input buffers.
#include "libs/zetseq/ZetSeq32/Engine.h"

#include "platform/midiport/MidiIn.h"
#include "platform/midiport/MidiOut.h"

#include <cstring>
#include <thread>

namespace zetseq {

// ---- play list ----

int Engine::InitPlayList()
{
    std::lock_guard lock(m_listMutex);
    m_playList.init();
    m_bottomFlag.store(0);
    m_stackRec.store(-1);
    return 0;
}

int Engine::ClearPlayList()
{
    const std::uint16_t mode = m_playMode.load();
    if (mode != PM_CLOSED && mode != PM_IDLE && mode != PM_METRONOME)
        return SQX_ERR_CLEAR_REFUSED;
    return InitPlayList();
}

int Engine::InsPlayList(tagAEXPLAYLIST* entry)
{
    if (entry == nullptr)
        return SQX_ERR_PLAYLIST_FULL;
    std::lock_guard lock(m_listMutex);
    return m_playList.insert(*entry) ? 0 : SQX_ERR_PLAYLIST_FULL;
}

std::int16_t Engine::GetQlStack() { return m_playList.queueCount(); }

int Engine::IsListFree(std::int16_t nodes, std::int16_t sysEx)
{
    return m_playList.freeCount() >= nodes && SQX_SYSEX_SLOTS - m_sysExInUse.load() >= sysEx ? 1 : 0;
}

int Engine::IsListPanic() { return m_playList.panic() ? QuickExit() : 0; }

// ---- SysEx output ----

// Takes a slot from the timer: a pending slot will not be sent any more, and
// one being sent is waited for (the timer sends it at once and never waits).
void Engine::settleSysEx(SysExSlot& slot)
{
    for (;;) {
        std::uint8_t state = slot.state.load(std::memory_order_acquire);
        if (state == kSlotSending) {
            std::this_thread::yield();
            continue;
        }
        if (state != kSlotPending ||
            slot.state.compare_exchange_weak(state, kSlotSent, std::memory_order_acq_rel))
            return;
    }
}

void Engine::freeSysEx(SysExSlot& slot)
{
    slot.buffer.reset();
    slot.tick.store(0);
    slot.port.store(0);
    slot.state.store(kSlotFree, std::memory_order_release);
}

int Engine::InitSysList()
{
    std::lock_guard lock(m_listMutex);
    // The outputs send at once, so no slot can still be queued to a device.
    for (SysExSlot& slot : m_sysExSlot) {
        settleSysEx(slot);
        freeSysEx(slot);
    }
    m_sysExInUse.store(0);
    return 0;
}

int Engine::ClearSysList()
{
    std::lock_guard lock(m_listMutex);
    for (SysExSlot& slot : m_sysExSlot) {
        settleSysEx(slot);
        if (!slot.buffer.header)
            continue;
        if (slot.buffer.header->dwFlags.load() & platform::MHDR_PREPARED)
            if (auto out = output(slot.port.load()))
                out->unprepareHeader(slot.buffer.header.get());
        freeSysEx(slot);
    }
    m_sysExInUse.store(0);
    return 0;
}

// The slot is filled and its header prepared before the timer may see it pending.
int Engine::SysExPrepare(std::int32_t tick, char* bytes, std::uint16_t length, std::uint16_t port)
{
    std::lock_guard lock(m_listMutex);
    for (std::size_t i = 0; i < m_sysExSlot.size(); ++i) {
        SysExSlot& slot = m_sysExSlot[i];
        if (slot.state.load(std::memory_order_acquire) != kSlotFree)
            continue;
        m_sysExInUse.fetch_add(1);
        slot.buffer = OwnedHeader::make(length);
        if (bytes != nullptr && length > 0)
            std::memcpy(slot.buffer.data.get(), bytes, length);
        slot.buffer.header->dwUser = i;
        slot.tick.store(tick);
        slot.port.store(port);
        if (port < 2 && m_outOpen[port].load())
            if (auto out = output(port))
                out->prepareHeader(slot.buffer.header.get());
        slot.state.store(kSlotPending, std::memory_order_release);
        return 0;
    }
    return SQX_ERR_SYSEX_FULL;
}

// Only sent slots: a pending one still waits for its tick.
int Engine::SysExUnprepare()
{
    std::lock_guard lock(m_listMutex);
    if (m_sysExInUse.load() == 0)
        return 0;
    for (SysExSlot& slot : m_sysExSlot) {
        if (slot.state.load(std::memory_order_acquire) != kSlotSent || !slot.buffer.header)
            continue;
        const std::uint32_t flags = slot.buffer.header->dwFlags.load();
        if ((flags & platform::MHDR_DONE) == 0 || (flags & platform::MHDR_INQUEUE) != 0)
            continue;
        if (auto out = output(slot.port.load()))
            out->unprepareHeader(slot.buffer.header.get());
        freeSysEx(slot);
        m_sysExInUse.fetch_sub(1);
    }
    return 0;
}

// ---- record ring ----

int Engine::InitRecList()
{
    dropRecList();
    return 0;
}

// The entries dropped from the ring let go of their input buffers.
void Engine::dropRecList()
{
    std::vector<tagAEXRECLIST> dropped;
    m_recList.init(&dropped);
    for (const tagAEXRECLIST& entry : dropped)
        releaseInputBuffer(entry.port, entry.header, false);
}

int Engine::ClearRecList()
{
    const std::uint16_t mode = m_recMode.load();
    if (mode != RM_CLOSED && mode != RM_READY)
        return SQX_ERR_CLEAR_REFUSED;
    return InitRecList();
}

int Engine::StackRecList(std::uint16_t port, std::int32_t ms, std::uint32_t message, MIDIHDR* header)
{
    if (m_recMode.load() != RM_RECORDING || (header != nullptr && header->dwBytesRecorded == 0))
        return SQX_ERR_NOT_STACKED;
    const auto time = static_cast<std::int32_t>(m_inputStartMs.load() - m_recordStartMs.load() +
                                                static_cast<std::uint32_t>(ms));
    const tagAEXRECLIST entry{port, time, message, header};
    if (header != nullptr)
        holdInputBuffer(port, header, false);
    tagAEXRECLIST lost{};
    if (m_recList.push(entry, &lost))
        return 0;
    // Nobody will read the lost message: its input buffer goes back to the input.
    if (lost.header != nullptr)
        releaseInputBuffer(lost.port, lost.header, false);
    return SQX_ERR_RECLIST_FULL;
}

int Engine::PopupRecList(tagAEXRECLIST* out) { return out == nullptr ? 1 : m_recList.pop(out); }

// ---- SysEx input buffers ----

Engine::InputBuffer* Engine::findInputBuffer(std::uint16_t port, const MIDIHDR* header, bool* retired)
{
    *retired = false;
    if (header == nullptr)
        return nullptr;
    if (port < 2)
        for (InputBuffer& b : m_recSysExHdr[port])
            if (b.buffer.header.get() == header)
                return &b;
    for (InputBuffer& b : m_retiredRecSysEx)
        if (b.buffer.header.get() == header) {
            *retired = true;
            return &b;
        }
    return nullptr;
}

void Engine::holdInputBuffer(std::uint16_t port, MIDIHDR* header, bool relay)
{
    std::lock_guard lock(m_recSysExMutex);
    bool retired = false;
    if (InputBuffer* b = findInputBuffer(port, header, &retired)) {
        ++b->holds;
        b->relayHolds += relay ? 1 : 0;
    }
}

// 0 when the buffer was let go of (and, being the last hold, given back to its
// input or freed); 1 when it is not the engine's or could not go back.
int Engine::releaseInputBuffer(std::uint16_t port, MIDIHDR* header, bool relay)
{
    std::lock_guard lock(m_recSysExMutex);
    bool retired = false;
    InputBuffer* b = findInputBuffer(port, header, &retired);
    if (b == nullptr)
        return 1;
    // A relay hold already let go of when the relay ended.
    if (relay && b->relayHolds == 0)
        return 0;
    if (b->holds > 0) {
        --b->holds;
        b->relayHolds -= relay ? 1 : 0;
    }
    if (b->holds > 0)
        return 0;
    if (retired) {
        std::erase_if(m_retiredRecSysEx, [header](const InputBuffer& r) { return r.buffer.header.get() == header; });
        return 0;
    }
    return requeueInputBuffer(port, header) ? 0 : 1;
}

bool Engine::requeueInputBuffer(std::uint16_t port, MIDIHDR* header)
{
    auto in = input(port);
    return in && in->unprepareHeader(header) && in->prepareHeader(header) && in->addBuffer(header);
}

void Engine::releaseRelayHolds()
{
    std::lock_guard lock(m_recSysExMutex);
    for (std::uint16_t port = 0; port < 2; ++port)
        for (InputBuffer& b : m_recSysExHdr[port]) {
            if (b.relayHolds == 0)
                continue;
            b.holds -= b.relayHolds;
            b.relayHolds = 0;
            if (b.holds == 0)
                requeueInputBuffer(port, b.buffer.header.get());
        }
    std::erase_if(m_retiredRecSysEx, [](InputBuffer& b) {
        b.holds -= b.relayHolds;
        b.relayHolds = 0;
        return b.holds == 0;
    });
}

// Forgetting buffers that an input may still hold would leave it writing into freed
// memory: the inputs give them back first, as for a clear.
int Engine::InitRecSysList()
{
    clearInputBuffers();
    return 0;
}

int Engine::ClearRecSysList()
{
    clearInputBuffers();
    return 0;
}

// Buffers nobody holds are freed once their input gave them back; a held one is
// freed by its last holder.
void Engine::clearInputBuffers()
{
    // The inputs give their buffers back first. A reset waits out a delivery in
    // progress, which takes buffer holds itself, so it comes before the buffers' lock.
    bool failed = false;
    resetInputs(failed);
    std::lock_guard lock(m_recSysExMutex);
    for (std::size_t port = 0; port < 2; ++port) {
        auto in = input(static_cast<int>(port));
        for (InputBuffer& b : m_recSysExHdr[port]) {
            MIDIHDR* header = b.buffer.header.get();
            if (header == nullptr)
                continue;
            if (b.holds > 0) {
                m_retiredRecSysEx.push_back(std::move(b));
                b = InputBuffer{};
                continue;
            }
            // Queued again meanwhile: it stays until a later clear finds it back.
            if ((header->dwFlags.load() & platform::MHDR_INQUEUE) != 0)
                continue;
            if (in && (header->dwFlags.load() & platform::MHDR_PREPARED) != 0)
                in->unprepareHeader(header);
            b = InputBuffer{};
        }
    }
}

int Engine::PrepHdrRecSysEx(std::uint16_t port)
{
    auto in = port < 2 && m_inOpen[port].load() ? input(port) : nullptr;
    if (!in)
        return SQX_ERR_MIDIIN;
    int result = 0;
    std::lock_guard lock(m_recSysExMutex);
    for (InputBuffer& b : m_recSysExHdr[port]) {
        if (b.buffer.header)
            continue;
        b.buffer = OwnedHeader::make(SQX_RECSYSEX_BYTES);
        if (!in->prepareHeader(b.buffer.header.get()) || !in->addBuffer(b.buffer.header.get()))
            result = SQX_ERR_MIDIIN;
    }
    return result;
}

// The caller that took a long message from the ring has done with its buffer.
int Engine::RecycleHdrRecSysEx(std::uint16_t port, MIDIHDR* header) { return releaseInputBuffer(port, header, false); }

} // namespace zetseq
