/*
 * Turns typed keys into changes of the event under the field cursor. onChar sends a key to the
 * hex, text or number path according to the cell it meets; numbers build up in entry and go into
 * the record, while bytes and text are edited in editCopy and then written back whole. Song access
 * goes by the row in oldSet.index and holds the song's lock while record pointers are in use.
 * Deleting an event also makes it the template that the next insert uses.
 */
#include "midiedit/CEditParm.h"

#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MidFunctions.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/MmsUtil.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/document/CDwScrDoc.h"
#include "platform/encoding/Cp932.h"

#include <cctype>
#include <mutex>

using namespace event_list;

namespace {

constexpr std::string_view kDeleteWord = "デリート";
constexpr std::string_view kInsertWord = "インサート";

// The middle test is a numeric range, so any kind numbered between PolyPressure and Tempo counts
// as playable.
bool isPlayable(int kind)
{
    return kind == AeKind::Note || (kind >= AeKind::PolyPressure && kind <= AeKind::Tempo) || kind == AeKind::ChannelMode;
}

}  // namespace

CEditParm::CEditParm(std::uint16_t viewKind, QWidget* parent) : CLineDraw(viewKind, parent)
{
    resetEntry();
    // The template for an insert before anything was deleted: note 60, velocity 72, gate 360.
    // deleteRecord replaces it.
    insertRecord.setKind(AeKind::Note);
    insertRecord.setNoteNumber(60);
    insertRecord.setVelocity(72);
    insertRecord.setGate(360);
    // The clock is a replaceable function; lastKey starts from it so that the first key is timed
    // against the same clock.
    m_keyClock = [] { return MidTimeGetTime(); };
    entry.lastKey = m_keyClock();
}

CEditParm::~CEditParm() = default;

// The document is held twice, here with its full type and in the base through setDocument. Both
// must change together.
void CEditParm::setScoreDocument(CDwScrDoc* document)
{
    m_scoreDocument = document;
    setDocument(document);
}

void CEditParm::onDocumentGone()
{
    m_scoreDocument = nullptr;
    CLineDraw::onDocumentGone();
}

// Forgets the edited field, the number typed so far and a waiting first byte of a two-byte
// character.
void CEditParm::resetEntry()
{
    m_editPosition = {};
    entry.reset();
    m_pendingLead = 0;
}

// Unlike resetEntry this keeps m_editPosition, so a further key on the same field does not fetch
// the field's value again.
void CEditParm::commitEntry()
{
    entry.commit();
    m_pendingLead = 0;
}

void CEditParm::markModified()
{
    if (document())
        document()->setModifiedFlag(true);
}

void CEditParm::playCurrentRecord()
{
    tagAEFORM record{};
    if (currentRecord(record) && (isPlayable(record.kind()) || record.kind() == AeKind::SysEx))
        playCurrentEvent(&record);
}

// Cell editing comes before the general keys. In a text cell a space or '+' is therefore typed as
// text and does not play the event or change a number. Keys the cell does not take, such as
// Escape, fall through to the switch.
void CEditParm::onChar(std::uint8_t byte)
{
    const char c = static_cast<char>(byte);
    const MultiColumnDesc* multi = multiColumnOf(fieldCursor);
    if (multi && multi->kind == CellKind::Bytes) {
        if (std::isxdigit(byte)) {
            // Maps the digit to 0 to 15: 'C' is lowered to 'c', and 'c' - 'a' + 10 gives 12.
            typeHexDigit(std::isdigit(byte) ? byte - '0' : std::tolower(byte) - 'a' + 10);
            return;
        }
    } else if (multi && multi->kind == CellKind::Text) {
        if (c == kBackspace || c == kEnter) {
            textControlKey(c);
            return;
        }
        if (typeTextChar(byte)) {
            // typeTextChar also returns true for a first byte that is only being held, so the
            // cursor waits until the whole character is in.
            if (m_pendingLead == 0)
                moveFieldCursor(1);
            return;
        }
    }
    switch (c) {
    case kEnter:
        commitEntry();
        playCurrentRecord();
        break;
    case ' ':
        playCurrentRecord();
        break;
    case kEscape:
        commitEntry();
        editValue(kEscape);
        break;
    case '*':
    case '+':
    case '-':
    case '.':
    case '/':
        editValue(c);
        break;
    default:
        if (c >= '0' && c <= '9')
            editValue(c);
        break;
    }
}

// Overwrites the record in place at the current row. It does not re-sort, so a changed tick has to
// go through MmsMoveEvent as in editValue.
bool CEditParm::storeRecord(const tagAEFORM& record)
{
    CStream* song = GetPhrsClass();
    if (!song)
        return false;
    // Held until the copy is done, because r points at a record inside the song.
    std::scoped_lock lock(*song);
    tagAEFORM* r = nullptr;
    if (song->MmsReadShowRec(oldSet.index, &r) != MmsStatus::Ok || !r)
        return false;
    *r = record;
    return true;
}

// Applies one key to the number under the cursor: fetch the record, update the entry, set the
// field in a copy, then move or store that copy. The document gets the record before and after the
// change for its listeners.
void CEditParm::editValue(char key)
{
    const ColumnDesc* column = cursorColumn(fieldCursor);
    if (!column || column->editKind == EditKind::Status || column->editKind == EditKind::None)
        return;
    tagAEFORM record{};
    if (!currentRecord(record))
        return;
    if (m_scoreDocument)
        m_scoreDocument->setEventRecord(record);
    const int group = fieldCursor.group;
    const int col = fieldCursor.column;
    // The first key on another row or field loads that field's present value. Later keys on the
    // same field continue the number already being typed.
    if (m_editPosition.index != oldSet.index || m_editPosition.cursor.group != group
        || m_editPosition.cursor.column != col) {
        m_editPosition = {oldSet.index, fieldCursor};
        entry.take(fieldValue(record, group, col));
    }
    const std::int32_t oldTick = record.tick();
    entry.key(key, group == Group::Common && col == CommonColumn::Tick, m_keyClock());
    tagAEFORM changed = record;
    // The entry takes over the value setFieldValue returns, so the next key builds on that result
    // and not on the raw typing.
    entry.value = setFieldValue(changed, group, col, entry.value);
    if (m_scoreDocument)
        m_scoreDocument->setPreviewRecord(changed);
    // Measure, beat and tick all decide when the event occurs, so changing one may alter its place
    // in the list.
    const bool position = group == Group::Common
        && (col == CommonColumn::Meas || col == CommonColumn::Beat || col == CommonColumn::Tick);
    if (!(changed == record))
        markModified();
    if (position) {
        if (changed.tick() != oldTick) {
            std::int32_t index = oldSet.index;
            if (CStream* song = GetPhrsClass()) {
                std::scoped_lock lock(*song);
                // Reading the row with a null pointer only makes it the current record, which
                // MmsMoveEvent then moves. If either call fails, index remains the old row.
                if (song->MmsReadShowRec(oldSet.index, nullptr) == MmsStatus::Ok
                    && song->MmsMoveEvent(changed.tick()) == MmsStatus::Ok)
                    index = static_cast<std::int32_t>(song->MmsCurShowRecPos());
            }
            // The edit position follows the event to its new row. With the old row kept, the
            // comparison above would take the next digit as a new number.
            m_editPosition.index = index;
            gotoIndex(index);
        }
    } else {
        storeRecord(changed);
    }
    // The entry holds the number as shown. With an offset of 1, a shown track 3 becomes insert
    // track 2.
    if (group == Group::Common && col == CommonColumn::Trk && document())
        document()->setInsertTrack(static_cast<std::uint8_t>(entry.value - beatNumberOffset));
    if (group == Group::Common && col == CommonColumn::Ch && document())
        document()->setInsertLine(static_cast<std::uint8_t>(entry.value - beatNumberOffset));
    const bool announce = group == Group::Common || group == Group::Tempo || group == Group::Note
        || group == Group::ProgChange || group == Group::Control || group == Group::ControlPair
        || group == Group::KeySig || group == Group::Smpte || group == Group::MeasLine || group == Group::Dynamic
        || group == Group::Ornament || group == Group::TimeSig;
    if (announce && m_scoreDocument)
        m_scoreDocument->notifyRecordChange(nullptr);
    paint(1, 0);
}

// Writes the edited copy back to the event at the current row. False means there was no song or
// record, the copy did not fit the event, or the song refused the update.
bool CEditParm::writeBackData()
{
    CStream* song = GetPhrsClass();
    if (!song)
        return false;
    std::scoped_lock lock(*song);
    tagAEFORM* head = nullptr;
    if (song->MmsReadShowRec(oldSet.index, &head) != MmsStatus::Ok || !head)
        return false;
    auto data = editCopy.data();
    if (head->kind() == AeKind::Word) {
        // At most 6 bytes go back for a Word event. The string is a separate buffer because
        // MmsUpdateWord takes a writable pointer.
        std::string word(reinterpret_cast<const char*>(data.data()), std::min<std::size_t>(data.size(), 6));
        return song->MmsUpdateWord(word.data(), nullptr) == MmsStatus::Ok;
    }
    // The copy must still be of this event.
    if (head->kind() == AeKind::SysEx && (data.empty() || data[0] != head->u8(4)))
        return false;
    return song->MmsUpdateMeta(data.data(), static_cast<long>(data.size()), nullptr) == MmsStatus::Ok;
}

// Writes one hex digit at the cursor's byte. With dataOffset 16 and cell 3, that is byte 19 of the
// data.
void CEditParm::typeHexDigit(int digit)
{
    const MultiColumnDesc* multi = multiColumnOf(fieldCursor);
    if (!multi || multi->kind != CellKind::Bytes)
        return;
    const int p = fieldCursor.dataOffset + fieldCursor.cell;
    if (!editCopy.typeHexDigit(p, digit, fieldCursor.group == Group::SysEx))
        return;
    markModified();
    writeBackData();
    paint(1, 0);
}

// True means the byte was used, either inserted or held as the first half of a CP932 character.
// For example, 0x82 is held, and a following 0xA0 completes a two-byte character that goes in as
// one piece.
bool CEditParm::typeTextChar(std::uint8_t byte)
{
    if (byte < 0x20 || byte == 0x7F)
        return false;
    std::uint8_t character[2] = {byte, 0};
    std::size_t size = 1;
    if (m_pendingLead != 0) {
        character[0] = m_pendingLead;
        character[1] = byte;
        // Cleared before the second byte is judged, so a byte that cannot complete the pair also
        // ends the wait for one.
        m_pendingLead = 0;
        size = platform::isCp932TrailByte(byte) ? 2 : 0;
        if (size == 0)
            return false;
    } else if (platform::isCp932LeadByte(byte)) {
        m_pendingLead = byte;
        return true;
    }
    const int p = fieldCursor.dataOffset + fieldCursor.cell;
    if (!editCopy.insertChar(p, std::span<const std::uint8_t>(character, size)))
        return false;
    markModified();
    writeBackData();
    paint(1, 0);
    return true;
}

void CEditParm::textControlKey(char key)
{
    if (key == kEnter) {
        FieldCursor home = fieldCursor;
        home.cell = 0;
        setFieldCursor(home, 0);
        return;
    }
    if (key != kBackspace)
        return;
    // The position is taken before the cursor steps left, since backspace needs the place the
    // cursor stood at. At position 0 nothing precedes it.
    const int p = fieldCursor.dataOffset + fieldCursor.cell;
    if (p <= 0 || p > editCopy.capacity())
        return;
    FieldCursor left = fieldCursor;
    stepFieldCursor(-1, left);
    fieldCursor = left;
    if (editCopy.backspace(p) == 0) {
        paint(1, 0);
        return;
    }
    markModified();
    writeBackData();
    paint(1, fieldCursor.group);
}

// Copies the event and its data into the template before removing it, so insertTemplate can put it
// back elsewhere. The song's own record is gone after the trash call.
void CEditParm::deleteRecord()
{
    tagAEFORM record{};
    if (!currentRecord(record))
        return;
    insertRecord = record;
    insertRecord.setFlags(static_cast<std::uint8_t>(insertRecord.flags() | AeFlag::Selected));
    insertRecord.setPhraseId(UniqueId());
    talker().talkEventName(record, kDeleteWord);
    CellKind kind{};
    const int group = displayGroupOf(&record);
    CStream* song = GetPhrsClass();
    if (!song)
        return;
    // Events with cell data are removed together with that data. Word events take the other
    // branch, as a single record with no separate data to keep.
    if (groupHasCells(group, kind) && group != Group::Word) {
        const auto data = readEventData(oldSet.index, record);
        insertData.assign(data.begin(), data.end());
        insertHasData = true;
        std::scoped_lock lock(*song);
        // This read selects the row that the trash call acts on. Without it, whichever record was
        // current would be removed.
        if (song->MmsReadShowRec(oldSet.index, nullptr) == MmsStatus::Ok)
            song->MmsTrashMeta(1, 0);
    } else {
        insertData.clear();
        insertHasData = false;
        if (m_scoreDocument)
            m_scoreDocument->changeEventRecord(record, nullptr);
        std::scoped_lock lock(*song);
        if (song->MmsReadShowRec(oldSet.index, nullptr) == MmsStatus::Ok)
            song->MmsTrashRec(1, 0);
    }
    markModified();
    // The list stays at the same row, now the record after the deleted one.
    CGraphUpd request;
    request.kind = GraphRequest::GotoIndex;
    request.index = oldSet.index;
    applyRequest(request);
    updateOtherViews(MidiHint::ContentsChanged);
    paint(0, 0);
}

// Inserts the template at the tick of the current row. The template stays as it is apart from the
// tick, so repeated calls insert further copies.
void CEditParm::insertTemplate()
{
    talker().talkEventName(insertRecord, kInsertWord);
    CStream* song = GetPhrsClass();
    if (!song)
        return;
    {
        std::scoped_lock lock(*song);
        tagAEFORM* current = nullptr;
        long tick = 0;
        // An existing row lends its tick, and the song steps back one record before the insert.
        // Past the last row the bottom tick is used; an empty song keeps tick 0.
        if (song->MmsReadShowRec(oldSet.index, &current) == MmsStatus::Ok && current) {
            tick = current->tick();
            song->MmsPrevSaveRec(nullptr);
        } else if (song->MmsSaveRecCount() > 0) {
            tick = song->MmsGetBottomTick();
            song->MmsSeekBottom();
        }
        insertRecord.setTick(static_cast<std::int32_t>(tick));
        // System exclusive and other data events have separate insert calls. Without stored data
        // the record goes in alone, whatever its kind.
        if (insertHasData && insertRecord.kind() == AeKind::SysEx)
            song->MmsInsSysEx(&insertRecord, insertData.data(), static_cast<long>(insertData.size()));
        else if (insertHasData)
            song->MmsInsMeta(&insertRecord, insertData.data(), static_cast<long>(insertData.size()));
        else
            song->MmsInsRec(&insertRecord);
    }
    // Called after the inner block has released the song's lock, so that the document's handling
    // does not run under it.
    if (m_scoreDocument)
        m_scoreDocument->changeEventRecord(insertRecord, nullptr);
    markModified();
    CGraphUpd request;
    request.kind = GraphRequest::NextRecord;
    sendQuietRequest(request);
    paint(0, 0);
}
