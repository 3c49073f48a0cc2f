#pragma once

// The insertion of the events that an insertion dialog describes in a
// CGraphUpd: notes (singly, n equal notes or a rhythm such as "2:1"),
// controllers, channel and mode messages, system exclusive messages and meta
// events, at the request's insert tick after the events already there. New
// events take their values from the nearest earlier event of their kind on
// their line, or the song store's defaults. Every press brings its events in
// under one fresh phrase id with one entry in the document's undo ring, so
// one undo takes back everything one press inserted. Also the dialogs'
// cursor steps ("<<", ">>"), their undo and their request to show the
// current record.
//
// A dialog makes one on the stack for each request; it holds no resources.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGraphUpd;
class CPlayMidi;
class CStream;
class MidiSongDocument;
class MidiViewCore;
struct tagAEFORM;

// What one insertion request came to.
enum class InsertResult {
    Inserted,    // events were inserted with one undo entry
    Moved,       // a cursor step was sent to the views
    Nothing,     // the id inserts nothing
    NoDocument,  // no document to insert into
    BadCount,    // the count text or rhythm gives no note
    BadStep,     // a note length below 0, or notes beyond the last tick
    BadLength,   // a system exclusive length below 2
    StoreError,  // the song store refused; nothing of the press was kept
};

class CInsData {
public:
    // The undo answer when nothing was taken back.
    static constexpr int kNothingUndone = 0xFFFF;
    // More notes than this in one press are refused.
    static constexpr int kMaxCount = 9999;

    CInsData();
    virtual ~CInsData();
    CInsData(const CInsData&) = delete;
    CInsData& operator=(const CInsData&) = delete;

    // Binds the document, its song stream and the play controller.
    void init(MidiSongDocument* document);
    // Binds the document when one is given and performs the request.
    InsertResult insert(const CGraphUpd& request, MidiSongDocument* document = nullptr);
    // Takes back the newest edit of the document: the edit id of the entry
    // taken back, or kNothingUndone.
    int undoLast(MidiSongDocument* document = nullptr, MidiViewCore* view = nullptr);
    // Asks every view to show the record at the song stream's shown position.
    void showCurrentRecord(MidiSongDocument* document = nullptr);

    // The song store's code of the last StoreError.
    int storeStatus() const { return m_storeStatus; }
    // The string-table id of the text that says why a result inserted
    // nothing, or 0 when it needs none.
    static int reasonTextId(InsertResult result);
    // That text, with the song store's code filled in.
    std::string reasonText(InsertResult result) const;

    // The notes that a count text asks for, from the insert tick: each
    // note's offset and length in ticks. Empty when the text gives no note
    // (a count below 1 or above kMaxCount, not a number, a rhythm whose
    // parts are negative or start with 0).
    struct NoteSlot {
        std::int64_t offset;
        std::int64_t length;
    };
    static bool noteSlots(const std::string& countText, std::int64_t step, std::int64_t gate,
        std::vector<NoteSlot>& slots);

private:
    InsertResult moveCursor(const CGraphUpd& request);
    InsertResult insertNotes(const CGraphUpd& request);
    InsertResult insertController(const CGraphUpd& request);
    InsertResult insertChannelMessage(const CGraphUpd& request);
    InsertResult insertSysEx(const CGraphUpd& request);
    InsertResult insertMeta(const CGraphUpd& request);
    // One record of the kind, line and controller number with the current value.
    tagAEFORM currentValue(std::uint8_t kind, std::uint8_t line, std::uint8_t controller);
    // Inserts one record at its tick after the records there.
    int insertRecord(tagAEFORM& record);
    // Ends a press: on success the undo entry and the current record.
    InsertResult finish(int status, std::uint16_t phraseId, const tagAEFORM* current);

    MidiSongDocument* m_document = nullptr;
    CStream* m_stream = nullptr;
    CPlayMidi* m_player = nullptr;
    // A player of the document's own song, for the current values when the
    // library's player plays another stream.
    std::unique_ptr<CPlayMidi> m_ownPlayer;
    std::int32_t m_insertTick = 0;
    int m_storeStatus = 0;
};
