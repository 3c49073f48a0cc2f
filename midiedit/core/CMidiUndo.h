#pragma once

// The ring of the last song edits of a MIDI document, each kept with just
// enough to take it back: 32 slots, so at most 31 entries; a 32nd pushes the
// oldest out. Edits bring events in under one fresh phrase id, so taking back
// a paste or an insertion is erasing that phrase. There is no redo.

#include <array>
#include <cstdint>
#include <memory>

class CStream;
class MidiSongDocument;

// Kinds of entry.
namespace MidiEdit {
inline constexpr std::uint16_t Erase = 1;
inline constexpr std::uint16_t Cut = 2;
inline constexpr std::uint16_t Move = 3;
inline constexpr std::uint16_t Paste = 4;
inline constexpr std::uint16_t Insert = 5;
inline constexpr std::uint16_t InsertSpace = 6;
inline constexpr std::uint16_t InsertEvent = 7;
}  // namespace MidiEdit

class CMidiUndo {
public:
    static constexpr int kSlots = 32;

    CMidiUndo();
    ~CMidiUndo();
    CMidiUndo(const CMidiUndo&) = delete;
    CMidiUndo& operator=(const CMidiUndo&) = delete;

    // The owner, whose song stream the inverses act on.
    void setDocument(MidiSongDocument* document) { m_document = document; }

    // Pushes an entry; with a source stream its shown events are copied (ticks
    // unchanged) as the entry's saved stream. d is the cursor tick of the edit.
    void record(std::uint16_t kind, std::uint16_t editId, CStream* source, std::int32_t a, std::int32_t b,
        std::int32_t c, std::int32_t d);
    // Takes the newest entry back: 1 when one was, 0 when the ring was empty, a
    // negative song-store code when its inverse failed. An inverse that failed
    // before it changed the song keeps its entry; one that failed later is
    // consumed (the song no longer matches it). editId gets the phrase id of the
    // restored events (Erase, Cut, Move; 0 for the others), tick the entry's d.
    int undo(std::uint16_t* editId = nullptr, std::int32_t* tick = nullptr);
    bool canUndo() const { return m_head != m_tail; }
    // Empties the ring (the song was replaced, or the document goes).
    void clear();

    int entryCount() const { return (m_head - m_tail + kSlots) % kSlots; }
    // The slot the next entry will use and the oldest entry's slot.
    int head() const { return m_head; }
    int tail() const { return m_tail; }
    std::uint16_t kindAt(int slot) const { return m_kind[static_cast<std::size_t>(slot)]; }
    std::uint16_t editIdAt(int slot) const { return m_editId[static_cast<std::size_t>(slot)]; }
    const CStream* savedStreamAt(int slot) const { return m_saved[static_cast<std::size_t>(slot)].get(); }

private:
    struct Outcome {
        int result = 0;      // 0 or the first failing code
        bool changed = false;  // the song was changed before the failure
        std::uint16_t editId = 0;
    };
    Outcome runInverse(std::size_t slot);
    void notifyMainFrame();

    MidiSongDocument* m_document = nullptr;
    std::array<std::uint16_t, kSlots> m_kind{};
    std::array<std::uint16_t, kSlots> m_editId{};
    std::array<std::unique_ptr<CStream>, kSlots> m_saved;
    std::array<std::int32_t, kSlots> m_a{};
    std::array<std::int32_t, kSlots> m_b{};
    std::array<std::int32_t, kSlots> m_c{};
    std::array<std::int32_t, kSlots> m_d{};
    int m_head = 0;
    int m_tail = 0;
};
