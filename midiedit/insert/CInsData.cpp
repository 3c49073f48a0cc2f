/*
 * Turns a dialog's request into song records. After init has bound the document, insert sets the
 * shared insert tick and dispatches on the event group. Most paths take a record from
 * currentValue, override its identity and position, store it with insertRecord and end in finish,
 * which either records the undo entry or erases the phrase; system exclusive messages are built by
 * the stream or TDStream instead. A seek and the stream call that depends on its position share
 * one hold of the stream's lock.
 */
#include "midiedit/insert/CInsData.h"

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CPlayMidi.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/MmsUtil.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/convert/TDStream.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/CMidiUndo.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/core/MidiViewCore.h"
#include "midiedit/core/MidiViewHub.h"
#include "midiedit/insert/InsertIds.h"
#include "midiedit/insert/InsertTexts.h"
#include "platform/strings/StringTable.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <mutex>

namespace {

constexpr std::uint8_t kMetaLine = 0;
// In the top byte of a packed note this value means that no track was given.
constexpr std::uint8_t kKeepOwnTrack = 0xFF;

// A decimal number at the start of the text after blanks, as the edits read
// it; 0 when there is none.
long leadingNumber(std::string_view text, std::size_t& used)
{
    // On return, used counts the characters consumed, blanks and sign included. It is 0 only when
    // no number was found, which rhythmParts takes as its signal to stop.
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    // from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
    if (at < text.size() && text[at] == '+')
        ++at;
    long value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // An overflowing number becomes the largest long, which the kMaxCount checks in noteSlots then
    // refuse.
    if (error == std::errc::result_out_of_range) {
        used = static_cast<std::size_t>(end - text.data());
        return std::numeric_limits<long>::max();
    }
    if (error != std::errc{}) {
        used = 0;
        return 0;
    }
    used = static_cast<std::size_t>(end - text.data());
    return value;
}

long readNumber(std::string_view text)
{
    std::size_t used = 0;
    return leadingNumber(text, used);
}

// Up to four parts "a:b:c:d"; a missing part is 0 and reading stops at the
// first part that is not a number.
std::array<long, 4> rhythmParts(std::string_view text)
{
    std::array<long, 4> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // For "2:1" the first pass reads 2 and drops the colon, the second reads 1 and finds the
        // text empty, and the result is 2, 1, 0, 0.
        std::size_t used = 0;
        parts[i] = leadingNumber(text, used);
        if (used == 0)
            break;
        text.remove_prefix(used);
        if (text.empty() || text.front() != ':')
            break;
        text.remove_prefix(1);
    }
    return parts;
}

std::int64_t atLeastOne(std::int64_t ticks)
{
    return ticks < 1 ? 1 : ticks;
}

} // namespace

CInsData::CInsData() = default;

CInsData::~CInsData() = default;

// A null document also clears the stream, and insert then answers NoDocument.
void CInsData::init(MidiSongDocument* document)
{
    m_document = document;
    m_stream = document ? &document->songStream() : nullptr;
    // m_player is pointed at the library's player before the old own player is freed, so it does
    // not dangle if no new one is made below.
    m_player = GetPlayMidi();
    m_ownPlayer.reset();
    if (m_stream && m_player->GetStream() != m_stream) {
        // The values come from this song, whatever the library's player plays.
        m_ownPlayer = std::make_unique<CPlayMidi>(m_stream);
        m_player = m_ownPlayer.get();
    }
}

bool CInsData::noteSlots(const std::string& countText, std::int64_t step, std::int64_t gate,
    std::vector<NoteSlot>& slots)
{
    slots.clear();
    // A colon selects the rhythm form, in which the step is divided in proportion to the parts;
    // otherwise the text is a count of equal notes.
    if (countText.find(':') != std::string::npos) {
        const std::array<long, 4> parts = rhythmParts(countText);
        std::int64_t total = 0;
        for (const long part : parts) {
            if (part < 0 || part > kMaxCount)
                return false;
            total += part;
        }
        // Besides refusing a rhythm without a first note, this keeps total above 0 for the
        // divisions below.
        if (parts[0] == 0)
            return false;
        std::int64_t before = 0;
        for (const long part : parts) {
            if (part == 0)
                break;
            // Offsets come from the running sum of parts, not from rounded lengths, so rounding
            // does not build up. With "2:1", step 480 and gate 50, total is 3: the first note is
            // at 0 with length 480*50*2/300 = 160, the second at 480*2/3 = 320 with length 80.
            slots.push_back({step * before / total, atLeastOne(step * gate * part / (total * 100))});
            before += part;
        }
        return true;
    }
    const long n = readNumber(countText);
    if (n < 1 || n > kMaxCount)
        return false;
    // Gate is a percentage of each note's share. Three notes in a step of 100 with gate 90 start
    // at 0, 33 and 66, each 100*90/300 = 30 ticks long.
    for (long i = 0; i < n; ++i)
        slots.push_back({i * step / n, atLeastOne(step * gate / (static_cast<std::int64_t>(n) * 100))});
    return true;
}

InsertResult CInsData::insert(const CGraphUpd& request, MidiSongDocument* document)
{
    // Without a document argument, the request goes to the one bound earlier.
    if (document)
        init(document);
    if (!m_document)
        return InsertResult::NoDocument;
    // A cursor step leaves here, before the insert tick and the store status are touched, because
    // it stores nothing.
    if (request.eventGroup == InsertGroup::Step)
        return moveCursor(request);

    m_insertTick = request.insertTick;
    // Cleared so that storeStatus does not carry a code over from an earlier insertion.
    m_storeStatus = 0;
    InsertResult result = InsertResult::Nothing;
    switch (request.eventGroup) {
    case InsertGroup::Note:
        result = insertNotes(request);
        break;
    case InsertGroup::Controller:
        result = insertController(request);
        break;
    case InsertGroup::ChannelMessage:
        result = insertChannelMessage(request);
        break;
    case InsertGroup::SysEx:
        result = insertSysEx(request);
        break;
    case InsertGroup::Meta:
        result = insertMeta(request);
        break;
    default:
        break;
    }
    if (result == InsertResult::Inserted)
        m_document->setModifiedFlag(true);
    // A store error leaves the modified flag alone but still refreshes the views, since records
    // may have been stored and erased again.
    if (result == InsertResult::Inserted || result == InsertResult::StoreError)
        m_document->views().updateAllViews(nullptr, MidiHint::ContentsChanged);
    return result;
}

InsertResult CInsData::moveCursor(const CGraphUpd& request)
{
    if (request.controlId != InsertId::StepBack && request.controlId != InsertId::StepForward)
        return InsertResult::Nothing;
    CGraphUpd move;
    move.kind = GraphRequest::MoveTicks;
    // The views get a signed distance: a step of 120 is sent as -120 for StepBack and 120 for
    // StepForward.
    move.tick = request.controlId == InsertId::StepBack ? -request.step : request.step;
    m_document->views().updateAllViews(nullptr, MidiHint::Request, &move);
    return InsertResult::Moved;
}

tagAEFORM CInsData::currentValue(std::uint8_t kind, std::uint8_t line, std::uint8_t controller)
{
    tagAEFORM query{};
    query.setKind(kind);
    query.setLine(line);
    query.setU8(tagAEFORM::kPayloadOffset, controller);
    {
        // From the last record at the insert tick backwards.
        std::scoped_lock lock(*m_stream);
        // The seek sets the place from which MidGetCurValue searches, so both calls must stay
        // under the same lock. The local copy is there because the seek wants the address of a
        // long.
        long tick = m_insertTick;
        m_stream->MmsSeekTickLast(&tick);
        m_player->MidGetCurValue(&query);
    }
    // The found record's selection and view state are not the new one's.
    query.setFlags(0);
    return query;
}

int CInsData::insertRecord(tagAEFORM& record)
{
    // The seek goes to the record's own tick, not to m_insertTick, because the later notes of a
    // rhythm lie further on. A negative return means failure, as the note loop and finish both
    // read it.
    std::scoped_lock lock(*m_stream);
    long tick = record.tick();
    m_stream->MmsSeekTickLast(&tick);
    return m_stream->MmsInsRec(&record);
}

InsertResult CInsData::finish(int status, std::uint16_t phraseId, const tagAEFORM* current)
{
    if (status < 0) {
        // Nothing of the press stays: no half rhythm, no entry to undo.
        m_storeStatus = status;
        // Erasing by phrase id removes the notes stored before the one that failed. An id of 0
        // means that none was handed out, so there is nothing to erase.
        if (phraseId != 0) {
            std::scoped_lock lock(*m_stream);
            m_stream->MmsErasePhrase(phraseId);
        }
        return InsertResult::StoreError;
    }
    m_document->midiUndo().record(MidiEdit::InsertEvent, phraseId, nullptr, 0, 0, 0, m_insertTick);
    // System exclusive insertions pass null here, as they have no local record to make the current
    // one.
    if (current)
        m_document->changeEventRecord(*current);
    return InsertResult::Inserted;
}

InsertResult CInsData::insertNotes(const CGraphUpd& request)
{
    // A step of 0 is allowed: all the notes then fall on the insert tick with a length of 1.
    if (request.step < 0)
        return InsertResult::BadStep;
    std::vector<NoteSlot> slots;
    if (!noteSlots(request.countText, request.step, request.gate, slots))
        return InsertResult::BadCount;
    constexpr std::int64_t kLastTick = std::numeric_limits<std::int32_t>::max();
    // back() is valid because noteSlots returns true only after adding at least one slot. The last
    // slot has the largest offset, so this one test keeps every tick below within 32 bits.
    if (m_insertTick < 0 || m_insertTick + slots.back().offset > kLastTick)
        return InsertResult::BadStep;

    tagAEFORM note = currentValue(AeKind::Note, m_document->insertLine(), 0);
    if (request.packedNote != -1) {
        const auto packed = static_cast<std::uint32_t>(request.packedNote);
        note.setVelocity(static_cast<std::uint8_t>(packed));
        note.setNoteNumber(static_cast<std::uint8_t>(packed >> 8));
        note.setLine(static_cast<std::uint8_t>(packed >> 16));
        // The keyboard leaves the track to the insertion.
        if (const auto track = static_cast<std::uint8_t>(packed >> 24); track != kKeepOwnTrack)
            note.setTrack(track);
    }
    CStream::MmsSetDurId(&note, request.durationId);
    CStream::MmsSetDot(&note, request.dots);
    CStream::MmsSetTuplet(&note, request.tuplet);
    const std::uint16_t phraseId = UniqueId();
    // Set on the template before the loop copies it, so that every note of the press carries the
    // same id.
    note.setPhraseId(phraseId);

    int status = MmsStatus::Ok;
    // After the loop this holds the last note tried, which finish makes the current record on
    // success.
    tagAEFORM last = note;
    for (const NoteSlot& slot : slots) {
        last = note;
        last.setTick(static_cast<std::int32_t>(m_insertTick + slot.offset));
        last.setGate(static_cast<std::int32_t>(std::min(slot.length, kLastTick)));
        // The first failure ends the loop; finish then erases the notes already stored under the
        // phrase id.
        if ((status = insertRecord(last)) < 0)
            break;
    }
    return finish(status, phraseId, &last);
}

InsertResult CInsData::insertController(const CGraphUpd& request)
{
    // OtherCC must be found in the table as well, although its controller number then comes from
    // the request.
    const ControllerButton* button = insert_tables::findController(request.controlId);
    if (!button)
        return InsertResult::Nothing;
    const std::uint8_t controller =
        request.controlId == InsertId::OtherCC ? request.controllerNumber : button->controller;
    tagAEFORM record = currentValue(AeKind::ControlChange, m_document->insertLine(), controller);
    // The record may be a copy of an earlier event, so its track, phrase id and tick must be
    // replaced. Otherwise undo and erasure by phrase would not find the new record under its own
    // id.
    record.setTrack(m_document->insertTrack());
    record.setPhraseId(UniqueId());
    record.setTick(m_insertTick);
    return finish(insertRecord(record), record.phraseId(), &record);
}

InsertResult CInsData::insertChannelMessage(const CGraphUpd& request)
{
    const ChannelButton* button = insert_tables::findChannelMessage(request.controlId);
    if (!button)
        return InsertResult::Nothing;
    // Kind and controller both come from the button's table entry, so channel and mode messages
    // share this one path.
    tagAEFORM record = currentValue(button->kind, m_document->insertLine(), button->controller);
    record.setTrack(m_document->insertTrack());
    record.setPhraseId(UniqueId());
    record.setTick(m_insertTick);
    return finish(insertRecord(record), record.phraseId(), &record);
}

InsertResult CInsData::insertSysEx(const CGraphUpd& request)
{
    using Writer = int (*)(CStream&, std::int32_t, std::uint16_t);
    // Still null after the switch for the three forms that the stream builds itself; the insertion
    // below branches on that.
    Writer writer = nullptr;
    switch (request.controlId) {
    case InsertId::GMSystemOn:
        writer = &TDStream::insertGMSystemOn;
        break;
    case InsertId::GSReset:
        writer = &TDStream::insertGSReset;
        break;
    case InsertId::XGSystemOn:
        writer = &TDStream::insertXGSystemOn;
        break;
    case InsertId::MasterVolume:
        writer = &TDStream::insertMasterVolume;
        break;
    case InsertId::MasterBalance:
        writer = &TDStream::insertMasterBalance;
        break;
    case InsertId::ManualSysEx:
    case InsertId::DT1:
    case InsertId::RQ1:
        break;
    default:
        return InsertResult::Nothing;
    }
    // Only the low 16 bits count, and the check and the insertion use the same cut value: a size
    // of 65537 becomes 1 and is refused.
    const auto manualLength = static_cast<std::uint16_t>(request.sysExSize & 0xFFFF);
    if (request.controlId == InsertId::ManualSysEx && manualLength < 2)
        return InsertResult::BadLength;

    // The fixed messages get their id from UniqueId here, while the stream's own calls take this
    // variable's address. If it is still 0 after a failure, finish erases nothing.
    std::uint16_t phraseId = 0;
    int status = MmsStatus::Ok;
    {
        std::scoped_lock lock(*m_stream);
        long tick = m_insertTick;
        m_stream->MmsSeekTickLast(&tick);
        if (writer) {
            phraseId = UniqueId();
            status = writer(*m_stream, m_insertTick, phraseId);
        } else if (request.controlId == InsertId::ManualSysEx) {
            status = m_stream->MmsInsSysExTemplate(m_insertTick, &phraseId, manualLength);
        } else if (request.controlId == InsertId::DT1) {
            status = m_stream->MmsInsertDT1(m_insertTick, &phraseId, request.sysExAddress, request.sysExData);
        } else {
            status = m_stream->MmsInsertRQ1(m_insertTick, &phraseId, request.sysExAddress, request.sysExSize);
        }
    }
    return finish(status, phraseId, nullptr);
}

InsertResult CInsData::insertMeta(const CGraphUpd& request)
{
    const MetaButton* button = insert_tables::findMetaEvent(request.controlId);
    if (!button)
        return InsertResult::Nothing;
    // A text event starts from an empty record, not from the current value, so it takes nothing
    // over from an earlier text. It is stored with its type as payload and no text bytes.
    if (button->textType != 0) {
        tagAEFORM head{};
        head.setKind(button->kind);
        head.setLine(kMetaLine);
        head.setTrack(0);
        head.setU8(tagAEFORM::kPayloadOffset, button->textType);
        head.setPhraseId(UniqueId());
        head.setTick(m_insertTick);
        int status = MmsStatus::Ok;
        {
            std::scoped_lock lock(*m_stream);
            long tick = m_insertTick;
            m_stream->MmsSeekTickLast(&tick);
            status = m_stream->MmsInsMeta(&head, nullptr, 0);
        }
        return finish(status, head.phraseId(), &head);
    }
    tagAEFORM record = currentValue(button->kind, kMetaLine, 0);
    // Set once more after the lookup, so the new record is on the meta line whatever the lookup
    // returned.
    record.setLine(kMetaLine);
    record.setTrack(m_document->insertTrack());
    record.setPhraseId(UniqueId());
    record.setTick(m_insertTick);
    return finish(insertRecord(record), record.phraseId(), &record);
}

int CInsData::undoLast(MidiSongDocument* document, MidiViewCore* view)
{
    if (document)
        init(document);
    if (!m_document)
        return kNothingUndone;
    std::uint16_t editId = 0;
    std::int32_t tick = 0;
    // 0 means that there was nothing to undo and a negative result is an error code. Only a
    // positive result makes editId the answer.
    const int result = m_document->midiUndo().undo(&editId, &tick);
    if (result == 0)
        return kNothingUndone;
    m_document->setModifiedFlag(true);
    m_document->selectRegionEvents();
    if (result < 0) {
        // The inverse failed; the song may have changed all the same.
        m_storeStatus = result;
        // After a failure the tick from undo is not used; the view goes to the document's cursor
        // instead.
        tick = m_document->cursorTick();
    }
    if (view)
        view->gotoTick(tick);
    // The beat map is reopened from the changed stream before any view is told, so that views
    // redraw with the new measures. The BeatMap hint goes out ahead of ContentsChanged.
    m_document->measureMap().OpenBeatMan(m_stream);
    m_document->views().updateAllViews(nullptr, MidiHint::BeatMap);
    m_document->views().updateAllViews(nullptr, MidiHint::ContentsChanged);
    // A failed undo gives the same answer as an empty one; its code is kept in m_storeStatus.
    return result < 0 ? kNothingUndone : editId;
}

void CInsData::showCurrentRecord(MidiSongDocument* document)
{
    if (document)
        init(document);
    if (!m_document)
        return;
    CGraphUpd request;
    request.kind = GraphRequest::GotoIndex;
    request.flags = GraphRequest::KeepVisible;
    {
        // The lock covers only the reading of the position and is released before the views are
        // called, so their handlers do not run under it.
        std::scoped_lock lock(*m_stream);
        request.index = static_cast<std::int32_t>(m_stream->MmsCurShowRecPos());
    }
    m_document->views().updateAllViews(nullptr, MidiHint::Request, &request);
}

int CInsData::reasonTextId(InsertResult result)
{
    switch (result) {
    case InsertResult::NoDocument:
        return insert_texts::kNoDocument;
    case InsertResult::BadCount:
        return insert_texts::kBadCount;
    case InsertResult::BadStep:
        return insert_texts::kBadStep;
    case InsertResult::BadLength:
        return insert_texts::kBadLength;
    case InsertResult::StoreError:
        return insert_texts::kStoreError;
    // Inserted, Moved and Nothing end here, and reasonText turns the 0 into an empty string.
    default:
        return 0;
    }
}

std::string CInsData::reasonText(InsertResult result) const
{
    const int id = reasonTextId(result);
    if (id == 0)
        return {};
    std::string text = platform::StringTable::load(id);
    // Only the first "%d" is replaced, so a status of -3 appears as "-3"; a text without the mark
    // is returned unchanged.
    if (const auto at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(m_storeStatus));
    return text;
}
