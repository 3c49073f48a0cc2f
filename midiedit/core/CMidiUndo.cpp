/*
 * Keeps a ring of recent edits and reverses the newest one on request. The head is the next slot
 * to write and the tail the oldest entry; equal values mean empty, so at most kSlots - 1 entries
 * are held. record stores an edit's numbers with a copy of the affected events, and undo passes
 * the newest slot to runInverse, which edits the document's song stream. Both then tell the main
 * window whether an undo is available.
 */
#include "midiedit/core/CMidiUndo.h"

#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "midiedit/core/MidiSongDocument.h"

#include <algorithm>
#include <cstdlib>
#include <new>

CMidiUndo::CMidiUndo() = default;

CMidiUndo::~CMidiUndo() = default;

void CMidiUndo::clear()
{
    for (std::size_t i = 0; i < kSlots; ++i) {
        m_saved[i].reset();
        m_kind[i] = 0;
    }
    m_head = 0;
    m_tail = 0;
}

void CMidiUndo::record(std::uint16_t kind, std::uint16_t editId, CStream* source, std::int32_t a,
    std::int32_t b, std::int32_t c, std::int32_t d)
{
    const auto slot = static_cast<std::size_t>(m_head);
    m_kind[slot] = kind;
    m_editId[slot] = editId;
    m_a[slot] = a;
    m_b[slot] = b;
    m_c[slot] = c;
    m_d[slot] = d;
    // Frees any earlier copy before the new one is made, so that a failed copy cannot leave events
    // of another edit in this entry.
    m_saved[slot].reset();
    if (source) {
        // Without memory the entry stays, without its saved events.
        auto saved = std::unique_ptr<CStream>(new (std::nothrow) CStream);
        if (saved && CStream::MmsCopyPhrase(source, saved.get(), 0, 0, nullptr) == MmsStatus::Ok)
            m_saved[slot] = std::move(saved);
    }
    m_head = (m_head + 1) % kSlots;
    // The ring is full: the oldest entry is dropped, since equal head and tail would otherwise
    // read as empty.
    if (m_head == m_tail) {
        m_saved[static_cast<std::size_t>(m_tail)].reset();
        m_kind[static_cast<std::size_t>(m_tail)] = 0;
        m_tail = (m_tail + 1) % kSlots;
    }
    notifyMainFrame();
}

int CMidiUndo::undo(std::uint16_t* editId, std::int32_t* tick)
{
    if (m_head == m_tail || !m_document)
        return 0;
    // Adding kSlots - 1 steps back by one without going negative, so head 0 leads to the last
    // slot.
    const int newest = (m_head + kSlots - 1) % kSlots;
    const auto slot = static_cast<std::size_t>(newest);
    const Outcome outcome = runInverse(slot);
    // An inverse that failed before changing the song keeps its entry for another attempt. If part
    // of it was carried out, the entry is used up and the error is still returned.
    if (outcome.result != 0 && !outcome.changed)
        return outcome.result;
    m_head = newest;
    if (editId)
        *editId = outcome.editId;
    if (tick)
        *tick = m_d[slot];
    m_saved[slot].reset();
    m_kind[slot] = 0;
    notifyMainFrame();
    return outcome.result != 0 ? outcome.result : 1;
}

CMidiUndo::Outcome CMidiUndo::runInverse(std::size_t slot)
{
    CStream& song = m_document->songStream();
    CStream* saved = m_saved[slot].get();
    const std::int32_t a = m_a[slot];
    const std::int32_t b = m_b[slot];
    const std::int32_t d = m_d[slot];
    Outcome out;
    // Puts the saved events back at a (their ticks count from a).
    auto mergeSaved = [&]() {
        if (!saved)
            return MmsStatus::Ok;
        return CStream::MmsMergePhrase(saved, &song, a, &out.editId, nullptr);
    };
    switch (m_kind[slot]) {
    case MidiEdit::Erase:
        out.result = mergeSaved();
        // A failed merge counts as a change, so undo removes the entry in that case too.
        out.changed = out.result != 0;
        break;
    case MidiEdit::Cut: {
        // The time first, at the region's lower tick (a region marked from
        // right to left has its start above its end), then the events.
        const std::int32_t width = std::abs(b - a);
        out.result = song.MmsInsertSpace(std::min(a, b), static_cast<unsigned long>(width));
        if (out.result == MmsStatus::EmptyStream)  // the cut took every event: nothing to move
            out.result = MmsStatus::Ok;
        if (out.result == 0) {
            out.changed = true;
            out.result = mergeSaved();
        }
        break;
    }
    case MidiEdit::Move:
        out.result = song.MmsErasePhrase(m_editId[slot]);
        if (out.result == 0) {
            out.changed = true;
            if (saved)
                saved->MmsSelectAllEvent(0);
            out.result = mergeSaved();
        }
        break;
    case MidiEdit::Paste:
    case MidiEdit::InsertEvent:
        out.result = song.MmsErasePhrase(m_editId[slot]);
        break;
    case MidiEdit::Insert:
        out.result = song.MmsErasePhrase(m_editId[slot]);
        if (out.result == 0) {
            // Set before the space is deleted, so an error there does not leave an entry whose
            // events are already gone.
            out.changed = true;
            // The inserted space starts at d and has the source region's length: a = 0, b = 1920
            // and d = 3840 remove 3840 to 5760.
            out.result = song.MmsDeleteRegion(d, d + (b - a), 0);
        }
        break;
    case MidiEdit::InsertSpace:
        out.result = song.MmsDeleteRegion(d, d + (b - a), 0);
        break;
    default:
        break;
    }
    // An edit id is reported just for the kinds that merge saved events back.
    if (m_kind[slot] != MidiEdit::Erase && m_kind[slot] != MidiEdit::Cut && m_kind[slot] != MidiEdit::Move)
        out.editId = 0;
    return out;
}

void CMidiUndo::notifyMainFrame()
{
    if (m_document)
        m_document->postToMainFrame(MainFrameNotice::UndoState, 1, canUndo() ? 1 : 0);
}
