/*
 * Turns the symbols of a braille score into MIDI records and puts them into the document's song
 * stream. convertAttribute works out the record of a sign and mostly leaves it on the symbol.
 * convertScore then walks the score, collects these records and the fixed ones (titles, part
 * set-up, end of track) in m_written through tdo2mms, and insertWritten moves the list into the
 * song. Ticks build on the measures' start offsets, so layoutMeasureTicks must have run before
 * signs are placed. Stream failures do not stop the run; the first one is kept.
 */
#include "midiedit/convert/Convert.h"

#include "libs/dwmms/MultiRecPayload.h"
#include "libs/dwmms/CGlobal.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/MmsUtil.h"
#include "libs/dwmms/SysExMessages.h"
#include "midiedit/convert/ConvertState.h"
#include "midiedit/convert/SongDocument.h"
#include "midiedit/convert/TDStream.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolCode.h"
#include "model/score/MeasureReadAhead.h"
#include "model/score/Score.h"
#include "model/symbols/SyRest.h"
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <initializer_list>
#include <array>
#include <bit>
#include <mutex>
#include <cmath>
#include <utility>

namespace {

// Quarter notes in the note value of a metronome mark, by its note value index.
constexpr std::array<double, 6> kMetronomeQuarters{2.0, 1.0, 0.5, 0.25, 0.125, 0.0625};
// What each dot of a metronome mark's note adds.
constexpr std::array<double, 4> kMetronomeDots{0.5, 0.25, 0.125, 0.0625};

// Vertical codes and type of the other-sign record.
constexpr std::uint16_t kOtherSignVertical = 10;
constexpr std::uint16_t kOtherSignVerticalLeftHand = 11;
constexpr std::uint16_t kOtherSignType = 3;

// Bar record types.
constexpr std::uint8_t kBarEnd = 1;
constexpr std::uint8_t kBarDouble = 2;
constexpr std::uint8_t kBarRepeatStart = 3;
constexpr std::uint8_t kBarRepeatEnd = 4;

// Controllers of the part set-up.
constexpr std::uint8_t kBankSelect = 0;
constexpr std::uint8_t kVolume = 7;
constexpr std::uint8_t kPan = 10;
constexpr std::uint8_t kExpression = 11;
constexpr std::uint8_t kReverb = 91;
constexpr std::uint8_t kChorus = 93;
constexpr int kPanLeft = -64;
constexpr int kPanRight = 63;

// writeRecord drops records of this kind and of the next two, so a placeholder stays on its symbol
// and does not reach the song.
constexpr std::uint8_t kPlaceholderKind = 32;
constexpr int kKeySignatureLead = 3;  // a cancelling key signature goes this many ticks early
constexpr std::size_t kWordTextBytes = 6;

bool isNoteOrRestKind(int kind) { return kind == eDNote || kind == eDRest; }

std::uint8_t dataByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 127)); }

// Row and column tell apart the entries of one kind; for the text signs, column 1 is the closing
// one.
bool isEntry(const Symbol& s, int kind, int row, int column)
{
    return s.kind() == kind && s.row() == row && s.column() == column;
}

tagAEFORM recordOf(std::uint8_t kind, std::uint8_t line, std::uint8_t track, std::int32_t tick)
{
    // The braces zero the record, so bytes a caller does not set stay 0; writeDefaultKey depends
    // on that.
    tagAEFORM r{};
    r.setKind(kind);
    r.setLine(line);
    r.setTrack(track);
    r.setTick(tick);
    return r;
}

void setRecord(Symbol& symbol, const tagAEFORM& r)
{
    // Replaces the record on the symbol, from where writeSymbol sends it to the song. A payload
    // has to be set separately.
    symbol.m_mms.record() = r;
}

// Sorts the records by tick, keeping the order of those of one tick. The
// conversion writes them measure by measure, nearly in tick order: each short
// run is sorted on its own and merged into the records before it from the
// first one of a later tick. Should the runs reach far back, one stable sort
// of the whole finishes the work.
void sortByTick(std::vector<tagAEFORM>& records)
{
    constexpr std::size_t kRun = 64;
    const auto earlier = [](const tagAEFORM& a, const tagAEFORM& b) { return a.tick() < b.tick(); };
    const auto begin = records.begin();
    std::size_t moved = 0;
    for (std::size_t start = 0; start < records.size(); start += kRun) {
        const auto first = begin + static_cast<std::ptrdiff_t>(start);
        const auto last = begin + static_cast<std::ptrdiff_t>(std::min(start + kRun, records.size()));
        std::stable_sort(first, last, earlier);
        // The merge starts at the first record later than the run's earliest tick. Records of the
        // same tick stay before it, which keeps the order of writing: with 0 10 20 in place and a
        // run of 10 15, it covers 20 10 15 and gives 0 10 10 15 20, the older 10 first.
        const auto from = std::upper_bound(begin, first, *first, earlier);
        if (from == first)
            continue;
        // Counts the records the merges span. Once they add up to more than four times the list,
        // 40,000 for a list of 10,000, the full sort takes over.
        moved += static_cast<std::size_t>(last - from);
        if (moved > 4 * records.size()) {
            std::stable_sort(begin, records.end(), earlier);
            return;
        }
        std::inplace_merge(from, first, last, earlier);
    }
}

// A part-measure written as the measure-repeat sign alone (no count, no
// notes of its own) sounds as the measure before it.
bool isLoneMeasureRepeat(const ScPart& part)
{
    if (part.isChanged())
        return false;
    int signs = 0;
    bool lone = false;
    for (const auto& s : part.getSymbols()) {
        if (s->m_translate == 0)
            continue;
        if (isNoteOrRestKind(s->kind()))
            return false;
        if (s->kind() == eDMeasureRepeat) {
            ++signs;
            // The last sign seen decides, which is enough because the return asks for exactly one
            // sign.
            lone = s->row() == 2 && s->column() <= 2;
        }
    }
    return signs == 1 && lone;
}

// Where the translated notes and rests of a part-measure end.
double soundingEnd(const ScPart& part)
{
    // Stays 0 for a part without notes, so such a part does not lengthen its measure. The latest
    // end counts rather than that of the last symbol, since symbols may overlap in time.
    double end = 0.0;
    for (const auto& s : part.getSymbols())
        if (s->m_translate != 0 && isNoteOrRestKind(s->kind()))
            end = std::max(end, s->getStartStep() + s->getDuration());
    return end;
}

} // namespace

const ScPart* Convert::repeatedMeasureOf(const ScPart& part) const
{
    if (!m_score || !isLoneMeasureRepeat(part))
        return nullptr;
    // Several repeats in a row go back to the last measure written out: if measures 5, 6 and 7 are
    // lone repeats, 7 yields measure 4. A missing or changed part on the way ends the search, as
    // does the start of the score, and the repeat then gets no notes.
    for (int m = part.getMeasureIndex() - 1; m >= 0; --m) {
        const ScPart* earlier = m_score->getPart(m, part.getPartIndex());
        if (!earlier || earlier->isChanged())
            return nullptr;
        if (!isLoneMeasureRepeat(*earlier))
            return earlier;
    }
    return nullptr;
}

bool sameSymbolID(const SymbolID& a, const SymbolID& b)
{
    return a.m_measure == b.m_measure && a.m_part == b.m_part && a.m_serial == b.m_serial;
}

Convert::Convert(bool write) : m_write(write) {}

Convert::~Convert()
{
    // The score may have been given another converter since; that one is left in place.
    if (m_score && m_score->getConverter() == this)
        m_score->setConverter(nullptr);
}

// To be called before the conversion. When writing, it also clears the song streams and the
// score's MIDI records, so that a new run does not add to an old one. A document without a score
// is accepted; writeScore then returns 0.
void Convert::setDocument(SongDocument& document)
{
    m_document = &document;
    m_score = document.getScore();
    forgetScoreIndex();
    if (m_score)
        m_score->setConverter(this);
    if (!m_write)
        return;
    document.clearSongStreams();
    if (m_score)
        m_score->clearMidiRecords(false);
}

// Unlike setDocument, this neither registers the converter with the score nor clears records or
// streams, and the document stays as it was.
void Convert::useScore(Score* score)
{
    m_score = score;
    forgetScoreIndex();
}

// ---- measure start ticks ----

void Convert::layoutMeasureTicks()
{
    if (!m_score || m_score->getMeasureCount() == 0)
        return;
    const auto& measures = m_score->getMeasures();
    // Reading ahead is for speed and does not change the result. Symbols without a detail block
    // are passed over.
    const auto placement = [](const Symbol& symbol) {
        if (const SyRest* rest = symbol.asRest(); rest && rest->hasDetail())
            prefetchForRead(&rest->detail());
    };
    // Length of the measure handled in the previous pass, for a changed part that gives no steps
    // of its own; 0 at the start of the score.
    int lastLength = 0;
    // Each pass measures m - 1 and places m after it, so the loop has to run forward. The offset
    // of the first measure is taken as it stands.
    for (std::size_t m = 1; m < measures.size(); ++m) {
        readMeasuresAhead(measures, m - 1, placement);
        const ScMeasure& previous = *measures[m - 1];
        double end = 0.0;
        for (const auto& part : previous.parts()) {
            if (!part)
                continue;
            if (part->isChanged()) {
                // Its notes are left out; the measure keeps its time, that
                // of its time signature (or of the measure before it).
                if (part->getSymbolCount() > 0) {
                    const int steps = part->getStartMode().m_measure_steps;
                    end = std::max(end, static_cast<double>(steps > 0 ? steps : lastLength));
                }
                continue;
            }
            // A lone repeat sign has no notes, so it takes the length of the measure it repeats;
            // otherwise its own would count as 0.
            const ScPart* repeated = repeatedMeasureOf(*part);
            end = std::max(end, soundingEnd(repeated ? *repeated : *part));
        }
        // The longest part sets the length, rounded to a whole tick: with a start of 1920, ends of
        // 1440 and 1919.6 give a length of 1920, and the next measure starts at 3840.
        const int length = static_cast<int>(end + 0.5);
        measures[m]->setStartOffset(previous.getStartOffset() + length);
        lastLength = length;
    }
}

// ---- record placement ----

ScPartType* Convert::partTypeOf(const Symbol& symbol) const
{
    return m_score ? m_score->getPartType(symbol.m_id.getPartIndex()) : nullptr;
}

ScPart* Convert::partOf(const Symbol& symbol) const
{
    return m_score ? m_score->getPart(symbol.m_id.getMeasureNo(), symbol.m_id.getPartIndex()) : nullptr;
}

std::int32_t Convert::measureStart(int measure) const
{
    if (!m_score || measure < 0 || measure >= m_score->getMeasureCount())
        return 0;
    return m_score->getMeasure(measure).getStartOffset();
}

std::uint8_t Convert::trackOf(const Symbol& symbol) const
{
    if (symbol.m_id.getMeasureNo() < 0)
        return 0;
    // Parts count tracks from 1 and records from 0. Header symbols, and those whose part has no
    // type, go to track 0.
    const ScPartType* type = partTypeOf(symbol);
    return type ? static_cast<std::uint8_t>(type->m_track - 1) : 0;
}

std::uint8_t Convert::lineOf(const Symbol& symbol) const
{
    // The part's channel, likewise counted from 1 there and from 0 in the record.
    const ScPartType* type = partTypeOf(symbol);
    return type ? static_cast<std::uint8_t>(type->m_channel - 1) : 0;
}

bool Convert::isLeftHandPart(const Symbol& symbol) const
{
    const ScPartType* type = partTypeOf(symbol);
    return type && type->m_kind == kPianoLeftHand;
}

std::int32_t Convert::tickOf(const Symbol& symbol) const
{
    const int measure = symbol.m_id.getMeasureNo();
    // Header and page top lines hold what is in force from the start of the
    // song; their line number is no musical time.
    if (measure < 0)
        return 0;
    const std::int32_t base = measureStart(measure);
    // Notes and rests carry their own step in the measure, cut to a whole tick. Other signs borrow
    // that of a note or rest, found below.
    if (isNoteOrRestKind(symbol.kind()))
        return base + static_cast<std::int32_t>(symbol.getStartStep());
    const ScPart* part = partOf(symbol);
    if (!part || part->isChanged())
        return base;
    const Symbol* carrier = nullptr;
    // Kinds below eDRest name the note they belong to; the others take the next note or rest after
    // them in the part.
    if (symbol.kind() < eDRest) {
        if (const SymbolID* id = symbol.getCarrierId(); id && m_score)
            carrier = m_score->findSymbol(*id);
    } else {
        carrier = part->getNextNoteOrRest(symbol.m_id);
    }
    // In a measure from 1920 to 3840, a carrier at step 480 puts the sign at 2400, and a sign
    // without a carrier goes to 3839.
    if (carrier)
        return base + static_cast<std::int32_t>(carrier->getStartStep());
    // Without a carrier a sign closes its measure; an empty measure has no
    // room before the next, so the sign stays at its own start.
    if (measure + 1 < m_score->getMeasureCount())
        return std::max(base, measureStart(measure + 1) - 1);
    return base;
}

// ---- insertion ----

void Convert::noteError(int result)
{
    // Later failures do not replace the first one; zero and positive results are no errors.
    if (result < 0 && m_firstError == 0)
        m_firstError = result;
}

// The one way into m_written. It sets the phrase id to 0 on the record it is given, a symbol's own
// included. The result is 1 whether or not something was written; failures go to noteError.
int Convert::tdo2mms(ScMMSRecord* record)
{
    // Read as it is: a symbol that has no record is not given one.
    if (!m_write || !record || std::as_const(*record).record().kind() == AeKind::Empty || !m_document)
        return 1;
    record->record().setPhraseId(0);
    noteError(writeRecord(*record));
    return 1;
}

int Convert::writeRecord(ScMMSRecord& record)
{
    const tagAEFORM& r = record.record();
    const std::uint8_t kind = r.kind();
    if (kind == kPlaceholderKind || kind == kPlaceholderKind + 1 || kind == kPlaceholderKind + 2)
        return 0;
    // SysEx, words and text events can take several records and go the long way below; the rest
    // fit into one record, which is copied as it is.
    if (kind != AeKind::SysEx && kind != AeKind::Words &&
        (kind < AeKind::TextMetaFirst || kind > AeKind::TextMetaLast)) {
        m_written.push_back(r);
        return MmsStatus::Ok;
    }
    // A multi-record event is made by the stream's own writers, into a stream
    // of its own, and taken from there as records.
    CStream event;
    const int result = writeEvent(record, event);
    event.MmsCopyOut(m_written, 0);
    return result;
}

int Convert::writeEvent(const ScMMSRecord& record, CStream& stream)
{
    const tagAEFORM& r = record.record();
    const std::uint8_t kind = r.kind();
    // The multi-record writers take mutable buffers; they only read them.
    std::vector<std::uint8_t> payload(record.payload(), record.payload() + record.payloadSize());
    // A SysEx payload holds the whole message; the count is of the bytes after the first.
    if (kind == AeKind::SysEx)
        return payload.empty() ? MmsStatus::BadData
                               : TDStream::insertSysEx(stream, payload.data(), static_cast<long>(payload.size()) - 1,
                                                       r.track(), 0, r.tick());
    if (kind == AeKind::Words) {
        // A words payload comes without its closing zero, as collectText leaves it off, and the
        // writer takes a C string. Meta texts bring theirs along.
        payload.push_back(0);
        return MultiRecPayload::insertWords(&stream, reinterpret_cast<char*>(payload.data()),
                                            r.verticalPosition(), r.track(), 0, r.tick());
    }
    return MultiRecPayload::insertMeta(&stream, payload.data(), static_cast<long>(payload.size()), kind, r.track(),
                                       0, r.tick());
}

// Room for the records before they are written, so that the list does not
// grow by copies, each a fresh block the system clears page by page. Room no
// record is written into is only address space: it is generous, and bounded.
void Convert::reserveForRecords()
{
    constexpr std::size_t kRecordsPerPartMeasure = 16;
    constexpr std::size_t kMostRecords = std::size_t{1} << 21;
    // A score of 100 measures and 4 parts reserves 6,400 records; the cap is reached at 131,072
    // part-measures. Beyond the reserved room the list still grows as needed. The score must be
    // set.
    const std::size_t partMeasures =
        static_cast<std::size_t>(m_score->getMeasureCount()) * static_cast<std::size_t>(m_score->getPartCount());
    m_written.reserve(m_written.size() + std::min(partMeasures * kRecordsPerPartMeasure, kMostRecords));
}

void Convert::insertWritten()
{
    if (m_written.empty() || !m_document)
        return;
    CStream& stream = m_document->songStream();
    std::scoped_lock lock(stream);
    CGlobal::BulkLock pool;
    // An empty stream takes the whole list in one append, which needs it sorted beforehand.
    if (stream.MmsSaveRecCount() == 0) {
        // Each record after the last one of its tick or earlier, in the order
        // written: a stable sort by tick. An event's continuations carry its
        // head's tick and so stay behind it.
        sortByTick(m_written);
        noteError(stream.MmsAppendRecs(m_written.data(), static_cast<long>(m_written.size())));
    } else {
        // Into records already there, one by one as written: an event's
        // continuations follow its head, and go only where the head went.
        int last = MmsStatus::Ok;
        for (tagAEFORM& r : m_written) {
            if (r.hasFlag(AeFlag::Continuation)) {
                if (last != MmsStatus::Ok)
                    continue;
            } else {
                long tick = r.tick();
                // Seeking the last place of the tick puts the record behind those already there.
                // Continuations do no seek, so that they land right after the record before them.
                stream.MmsSeekTickLast(&tick);
            }
            last = stream.MmsInsRec(&r);
            noteError(last);
        }
    }
    // Emptied so that another call does not insert the same records again.
    m_written.clear();
}

// ---- the fixed records ----

void Convert::writeTitle(std::uint8_t kind, const std::string& text)
{
    if (!m_write)
        return;
    ScMMSRecord record;
    record.record() = recordOf(kind, 0, 0, 0);
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The text is stored with its closing zero, so an empty title line still has a payload of one
    // byte.
    bytes.push_back(0);
    record.setPayload(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    tdo2mms(&record);
}

void Convert::writePartHeaders(int part)
{
    if (!m_write || !m_score)
        return;
    const auto& types = m_score->getPartTypes();
    for (std::size_t j = 0; j < types.size(); ++j) {
        if (part != -1 && static_cast<int>(j) != part)
            continue;
        const ScPartType& type = *types[j];
        // A part that shares channel and port with an earlier one writes its name alone. Of three
        // parts on channels 1, 1 and 2 of one port, the second gets no set-up; the same channel on
        // another port counts as new.
        bool newChannel = true;
        for (std::size_t i = 0; i < j; ++i) {
            const ScPartType& earlier = *types[i];
            if (earlier.m_channel == type.m_channel &&
                earlier.m_sound[ScPartType::Port].value == type.m_sound[ScPartType::Port].value)
                newChannel = false;
        }
        writePartSetup(static_cast<int>(j), type, newChannel);
    }
}

void Convert::writePartSetup(int /*part*/, const ScPartType& type, bool newChannel)
{
    if (!m_write)
        return;
    const auto track = static_cast<std::uint8_t>(type.m_track - 1);
    const auto line = static_cast<std::uint8_t>(type.m_channel - 1);

    ScMMSRecord name;
    name.record() = recordOf(AeKind::TextMetaFirst + 2, line, track, 0);
    std::vector<std::uint8_t> bytes(type.m_label.begin(), type.m_label.end());
    bytes.push_back(0);
    name.setPayload(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    tdo2mms(&name);
    // The name belongs to the track and is written even for a shared channel. The settings below
    // belong to the channel and would only be repeated.
    if (!newChannel)
        return;

    auto write = [&](const tagAEFORM& r) {
        ScMMSRecord record;
        record.record() = r;
        tdo2mms(&record);
    };
    // A position of -1 marks a setting the part does not have; otherwise the position is the tick
    // its record goes to.
    auto setting = [&](ScPartType::Setting which) -> const SoundSetting* {
        const SoundSetting& s = type.m_sound[which];
        return s.position != -1 ? &s : nullptr;
    };
    // A missing setting writes nothing, and values out of range are pulled in: a volume of 140
    // becomes 127, a pan of -70 becomes -64.
    auto controller = [&](ScPartType::Setting which, std::uint8_t number) {
        if (const SoundSetting* s = setting(which)) {
            tagAEFORM r = recordOf(AeKind::ControlChange, line, track, s->position);
            r.setU8(4, number);
            // A part keeps its pan as -64 to 63, which is how the song keeps
            // the pan controller (the sent value less 64): it goes in as it
            // is, a signed byte. Every other value is a plain data byte.
            if (number == kPan)
                r.setI8(8, static_cast<std::int8_t>(std::clamp(s->value, kPanLeft, kPanRight)));
            else
                r.setU8(8, dataByte(s->value));
            write(r);
        }
    };
    // Port, bank and program are written in this order, and records of one tick keep it. By the
    // MIDI standard a bank select takes effect with the program change after it, so the bank must
    // come first.
    if (const SoundSetting* s = setting(ScPartType::Port)) {
        tagAEFORM r = recordOf(AeKind::PortSelect, line, track, s->position);
        r.setU8(4, static_cast<std::uint8_t>(s->value));
        write(r);
    }
    if (const SoundSetting* s = setting(ScPartType::Bank)) {
        tagAEFORM r = recordOf(AeKind::ControlChange, line, track, s->position);
        r.setU8(4, kBankSelect);
        // The bank number is split into two 7-bit halves: 300 gives 2 and 44.
        r.setU8(8, static_cast<std::uint8_t>(s->value / 128));
        r.setU8(9, static_cast<std::uint8_t>(s->value % 128));
        write(r);
    }
    // Programs count from 1 in the part, with 0 for none, and from 0 in the record: program 1 is
    // stored as 0.
    if (const SoundSetting* s = setting(ScPartType::Program); s && s->value > 0) {
        tagAEFORM r = recordOf(AeKind::ProgramChange, line, track, s->position);
        r.setU8(4, static_cast<std::uint8_t>(s->value - 1));
        write(r);
    }
    controller(ScPartType::Reverb, kReverb);
    controller(ScPartType::Chorus, kChorus);
    controller(ScPartType::Volume, kVolume);
    controller(ScPartType::Expression, kExpression);
    controller(ScPartType::Pan, kPan);
}

void Convert::writeDefaultKey()
{
    if (!m_write)
        return;
    ScMMSRecord record;
    // The key byte stays 0, the value that writeKey uses for a signature without sharps or flats.
    record.record() = recordOf(AeKind::KeySignature, 0, 0, 0);
    tdo2mms(&record);
}

void Convert::writeGMSystemOn()
{
    if (!m_write)
        return;
    ScMMSRecord record;
    record.record() = recordOf(AeKind::SysEx, 0, 0, 0);
    record.setPayload(SysExMessages::GMSystemOn, static_cast<std::int32_t>(sizeof SysExMessages::GMSystemOn));
    tdo2mms(&record);
}

int Convert::writeEndNote(std::int32_t tick)
{
    // The length comes back even when nothing is written, so the caller can work out the end in
    // either case.
    if (!m_write)
        return kEndNoteLength;
    ScMMSRecord record;
    tagAEFORM& r = record.record();
    r = recordOf(AeKind::Note, 0, 1, tick);
    r.setNoteNumber(kEndNoteNumber);
    r.setVelocity(kEndNoteVelocity);
    r.setGate(kEndNoteLength);
    tdo2mms(&record);
    return kEndNoteLength;
}

void Convert::writeEndOfTrack(std::int32_t tick, int trackNumber)
{
    if (!m_write)
        return;
    ScMMSRecord record;
    // The track number is counted from 1 here, as in the parts, and from 0 in the record.
    record.record() = recordOf(AeKind::EndOfTrack, 0, static_cast<std::uint8_t>(trackNumber - 1), tick);
    tdo2mms(&record);
}

// ---- the conversion ----

int Convert::convertScore(int part)
{
    // The records are gathered first, as their order by tick is settled only when the whole score
    // has been walked. The result is 0 when there is nothing to convert and 1 otherwise; an
    // insertion error shows in m_firstError instead.
    const int result = writeScore(part);
    insertWritten();
    return result;
}

int Convert::writeScore(int part)
{
    if (!m_score || m_score->getMeasureCount() == 0)
        return 0;
    reserveForRecords();
    // A part number of -1 stands for the whole score. A part that does not exist, or one of lyrics
    // or chord names, ends the conversion with 0.
    if (part != -1) {
        const ScPartType* type = m_score->getPartType(part);
        if (!type || isLyricOrChordNameKind(type->m_kind))
            return 0;
    }
    if (!m_write)
        return 1;

    // The first title line uses the record kind of the part names, the later lines the first text
    // kind.
    const Score::TextList& title = m_score->getTextList(0);
    for (std::size_t i = 0; i < title.size(); ++i)
        writeTitle(i == 0 ? AeKind::TextMetaFirst + 2 : AeKind::TextMetaFirst, title[i]);
    writePartHeaders(part);

    bool hasKey = false;
    for (const auto& header : m_score->getHeader().getHeaderParts())
        for (const auto& s : header->getSymbols())
            if (s->m_translate != 0) {
                hasKey = hasKey || s->kind() == eDKey;
                writeSymbol(*s);
            }
    // Without a translated key signature in the header the song would start with no key record at
    // all.
    if (!hasKey)
        writeDefaultKey();
    writeGMSystemOn();

    const auto& measures = m_score->getMeasures();
    for (std::size_t m = 0; m < measures.size(); ++m) {
        readMeasuresAhead(measures, m, prefetchSongLinks);
        for (const auto& p : measures[m]->parts()) {
            if (!p || (part != -1 && p->getPartIndex() != part))
                continue;
            for (const auto& s : p->getSymbols())
                if (s->m_translate != 0)
                    writeSymbol(*s);
            // A lone repeat sign has no notes of its own, so those of the measure it repeats are
            // written again at this measure's start.
            if (const ScPart* repeated = repeatedMeasureOf(*p))
                writeRepeatedMeasure(*repeated, measureStart(p->getMeasureIndex()));
            if (p->getSymbolCount() > 0)
                m_accidentals.clear();
        }
    }

    // The closing note starts where the last measure starts, and the tracks end when it has
    // sounded.
    const std::int32_t last = m_score->getMeasures().back()->getStartOffset();
    const std::int32_t end = last + writeEndNote(last);
    writeEndOfTrack(end, 1);
    for (const auto& type : m_score->getPartTypes())
        writeEndOfTrack(end, type->m_track);
    return 1;
}

std::string Convert::untranslatedNotice(int part) const
{
    using namespace convert_state;
    constexpr std::size_t kMostNamed = 10;
    // Fills %1, %2 and so on by raising the digit in the mark after each value: "%1: %2" with 2
    // and 7 becomes "2: 7". A mark the text does not have is passed over. The single digit allows
    // nine values.
    const auto filled = [](int id, std::initializer_list<std::string> values) {
        std::string text = platform::StringTable::load(id);
        char mark[] = "%1";
        for (const std::string& value : values) {
            if (const std::size_t at = text.find(mark); at != std::string::npos)
                text.replace(at, 2, value);
            ++mark[1];
        }
        return text;
    };
    std::string places;
    std::size_t count = 0;
    if (!m_score)
        return places;
    for (const auto& measure : m_score->getMeasures())
        for (const auto& p : measure->parts()) {
            if (!p || (part != -1 && p->getPartIndex() != part) || p->getSymbolCount() == 0 || !p->isChanged())
                continue;
            // Counting goes on past the tenth place, so that the closing text can give the rest:
            // 13 places name ten and report 3 more.
            if (++count > kMostNamed)
                continue;
            // With a pickup the first measure is shown as 0, without one as 1.
            const int shown = p->getMeasureIndex() + (m_score->getPickupFlag() != 0 ? 0 : 1);
            if (!places.empty())
                places += platform::StringTable::load(kUntranslatedSeparator);
            places += filled(kUntranslatedPlace, {std::to_string(p->getPartIndex() + 1), std::to_string(shown)});
        }
    if (count == 0)
        return {};
    if (count > kMostNamed)
        places += filled(kUntranslatedMore, {std::to_string(count - kMostNamed)});
    return filled(kUntranslatedAsRests, {places});
}

int Convert::writeSymbol(Symbol& symbol)
{
    bool handled = false;
    // A note's linked records go out first. Its own record follows unless the tie head is set,
    // which writeNoteRecords reports through handled.
    if (isNoteOrRestKind(symbol.kind()))
        writeNoteRecords(symbol, handled);
    if (!handled)
        tdo2mms(&symbol.m_mms);
    return 1;
}

void Convert::writeRepeatedMeasure(const ScPart& source, std::int32_t start)
{
    // Records hold absolute ticks, so the copies move by the distance between the two measures. A
    // source at 1920 repeated at 5760 shifts by 3840, and its note at 2400 sounds again at 6240.
    const std::int32_t shift = start - measureStart(source.getMeasureIndex());
    const auto writeShifted = [&](const ScMMSRecord& record) {
        // A copy, since the symbol's own record must keep its tick for the source measure and for
        // further repeats of it.
        ScMMSRecord copy(record);
        copy.record().setTick(copy.record().tick() + shift);
        tdo2mms(&copy);
    };
    for (const auto& s : source.getSymbols()) {
        // Notes and rests are repeated, signs are not: a bar or key of the source measure does not
        // come back.
        if (s->m_translate == 0 || !isNoteOrRestKind(s->kind()))
            continue;
        // The same tie rule as in writeNoteRecords, so that the repeat gives the same notes as its
        // source.
        bool tiedOn = false;
        if (const SyRest* rest = s->asRest()) {
            for (const auto& record : rest->detail().m_mms_links)
                writeShifted(*record);
            tiedOn = rest->detail().m_note_state.m_tie_head.isSet();
        }
        if (!tiedOn)
            writeShifted(s->m_mms);
    }
}

int Convert::writeNoteRecords(Symbol& symbol, bool& handled)
{
    handled = false;
    SyRest* rest = symbol.asRest();
    if (!rest)
        return 1;
    for (const auto& record : rest->detail().m_mms_links)
        tdo2mms(record.get());
    handled = rest->detail().m_note_state.m_tie_head.isSet();
    return 1;
}

// ---- the sign hook ----

int Convert::convertAttribute(Symbol& symbol, ScPart& part)
{
    // A symbol with a linked word has been taken into a text by collectText or collectWordRun and
    // must not make a record of its own. For this the opening sign has to be handled before the
    // symbols that follow it.
    if (!m_write || symbol.m_mms.linkedWord() != 0 || symbol.m_id.getMeasureNo() == Score::PageTopMeasure)
        return 1;
    switch (symbol.kind()) {
    case eDExpress:
        if (symbol.m_id.getMeasureNo() >= 0 && symbol.column() == 0)
            collectText(symbol, part, AeKind::Words);
        break;
    case eDFinger:
        collectWordRun(symbol, part);
        break;
    case eDFermata: {
        std::int32_t tick = tickOf(symbol);
        const SymbolID* id = symbol.getCarrierId();
        const Symbol* carrier = id && m_score ? m_score->findSymbol(*id) : nullptr;
        // Column 1 moves the fermata to the middle of its note: a duration of 480 adds 240 ticks.
        // Other columns keep the tick of tickOf.
        if (symbol.column() == 1 && carrier)
            tick += static_cast<std::int32_t>(carrier->getDuration() * 0.5 + 0.5);
        writeOtherSign(symbol, tick, 0);
        break;
    }
    case eDBreath: {
        const SymbolID* id = symbol.getCarrierId();
        const Symbol* carrier = id && m_score ? m_score->findSymbol(*id) : nullptr;
        // The breath falls at three quarters of its note, 360 ticks into a duration of 480.
        // Without a note it is left out.
        if (carrier)
            writeOtherSign(symbol, tickOf(symbol) + static_cast<std::int32_t>(carrier->getDuration() * 0.75 + 0.5),
                           symbol.column() + 2);
        break;
    }
    case eDKey:
        writeKey(symbol);
        break;
    case eDTime:
        writeTime(symbol);
        break;
    case eDTempoNote:
        writeTempo(symbol, part);
        break;
    case eDEndLine:
        writeEndBar(symbol, part);
        break;
    case eDJumpStart:
        // Column 0 becomes a bar record; other forms of the repeat start are reported and leave no
        // record.
        if (symbol.column() == 0)
            writeBar(symbol, part, kBarRepeatStart);
        else
            convert_state::reportUnsupportedRepeat();
        break;
    case eDJumpEnd:
        writeBar(symbol, part, kBarRepeatEnd);
        break;
    case eDPracticeNumber:
        if (symbol.column() == 0)
            collectText(symbol, part, AeKind::TextMetaFirst + 5);
        break;
    default:
        writePlaceholder(symbol, part);
        break;
    }
    return 1;
}

void Convert::writeOtherSign(Symbol& symbol, std::int32_t tick, int value)
{
    tagAEFORM r = recordOf(AeKind::OtherSymbol, 0, trackOf(symbol), tick);
    r.setU16(8, isLeftHandPart(symbol) ? kOtherSignVerticalLeftHand : kOtherSignVertical);
    r.setU16(10, kOtherSignType);
    r.setU16(12, static_cast<std::uint16_t>(value));
    setRecord(symbol, r);
}

void Convert::writeKey(Symbol& symbol)
{
    int value = 0;
    // Rows come in groups of three: sharps, flats and the cancelling signature. The column is the
    // count less one, so row 0, column 2 gives 3, and row 1, column 2 gives -3.
    switch (symbol.row() % 3) {
    case 0: value = symbol.column() + 1; break;
    case 1: value = -(symbol.column() + 1); break;
    default: break;
    }
    // A cancelling signature at tick 1920 ends up at 1917, and one at tick 0 stays there.
    std::int32_t tick = tickOf(symbol);
    // A cancelling signature goes just before the notes it cancels for,
    // never before the start of the song.
    if (value == 0)
        tick = std::max(0, tick - kKeySignatureLead);
    tagAEFORM r = recordOf(AeKind::KeySignature, 0, trackOf(symbol), tick);
    r.setI8(4, static_cast<std::int8_t>(value));
    r.setU8(5, 0);
    setRecord(symbol, r);
}

void Convert::writeTime(Symbol& symbol)
{
    int beats = 0;
    int beatType = 0;
    symbol.getTimeSignature(beats, beatType);
    // The denominator is passed on as a power of two, 3 for an 8. A value that is no power of two,
    // such as 6 or 0, counts as 2, the quarter note.
    unsigned short power = 2;
    if (beatType > 0 && (beatType & (beatType - 1)) == 0)
        power = static_cast<unsigned short>(std::countr_zero(static_cast<unsigned>(beatType)));
    unsigned short beatLength = 480;
    DenomSMF2ZET(power, &beatLength);
    tagAEFORM r = recordOf(AeKind::TimeSignature, 0, trackOf(symbol), tickOf(symbol));
    r.setU8(8, static_cast<std::uint8_t>(beats));
    r.setU16(10, beatLength);
    setRecord(symbol, r);
}

void Convert::writeTempo(Symbol& symbol, ScPart& part)
{
    int noteValue = -1;
    int dots = 0;
    int bpm = 0;
    int second = 0;
    // The range check on the note value guards the table lookup below; a mark that cannot be read
    // or has no positive tempo writes nothing.
    if (!part.getMetronome(&symbol, noteValue, dots, bpm, second) || bpm <= 0 || noteValue < 0 ||
        noteValue >= static_cast<int>(kMetronomeQuarters.size()))
        return;
    // A range takes its middle, so 120 to 126 becomes 123; without a second value the first one
    // counts.
    const int beats = second > 0 ? (bpm + second) / 2 : bpm;
    double factor = 1.0;
    for (int i = 0; i < dots && i < static_cast<int>(kMetronomeDots.size()); ++i)
        factor += kMetronomeDots[static_cast<std::size_t>(i)];
    // The tempo is kept in quarter notes a minute: a dotted quarter at 60 is 1.0 * 1.5 * 60 = 90.
    // Dots beyond the fourth add nothing.
    const double tempo = kMetronomeQuarters[static_cast<std::size_t>(noteValue)] * factor * beats;
    ScMMSRecord record;
    record.record() = recordOf(AeKind::Tempo, 0, trackOf(symbol), tickOf(symbol));
    record.record().setF64(4, tempo);
    // Unlike the records of the other signs, this one goes to m_written at once and is not left on
    // the symbol.
    tdo2mms(&record);
}

void Convert::writeBar(Symbol& symbol, ScPart& /*part*/, int type)
{
    tagAEFORM r = recordOf(AeKind::BarLine, 0, trackOf(symbol), tickOf(symbol));
    r.setU8(4, static_cast<std::uint8_t>(type));
    setRecord(symbol, r);
}

void Convert::writeEndBar(Symbol& symbol, ScPart& part)
{
    // The symbol before it in braille order, back through earlier measures.
    const Symbol* before = nullptr;
    const int index = part.indexOf(&symbol);
    if (index > 0)
        before = part.getSymbol(index - 1);
    // Measures in which the part is missing or empty are passed over on the way back.
    for (int m = symbol.m_id.getMeasureNo() - 1; !before && m >= 0; --m)
        if (const ScPart* earlier = m_score->getPart(m, part.getPartIndex()); earlier && earlier->getSymbolCount() > 0)
            before = earlier->getSymbol(earlier->getSymbolCount() - 1);
    // A repeat end has a bar record of its own, so no second bar is added after it.
    if (before && before->kind() == eDJumpEnd)
        return;
    // The bar is recorded where the next measure starts; the last measure has no such place and
    // gets no record. Header lines, with their negative number, lead to measure 0.
    const int next = symbol.m_id.getMeasureNo() < 0 ? 0 : symbol.m_id.getMeasureNo() + 1;
    if (next >= m_score->getMeasureCount())
        return;
    tagAEFORM r = recordOf(AeKind::BarLine, 0, trackOf(symbol), measureStart(next));
    r.setU8(4, symbol.column() == 0 ? kBarEnd : kBarDouble);
    setRecord(symbol, r);
}

void Convert::writePlaceholder(Symbol& symbol, ScPart& part)
{
    const int kind = symbol.kind();
    const bool placeholderKind = (kind >= 1 && kind <= 11) || kind == 13 || kind == 14 || kind == 28 ||
                                 kind == 30 || kind == 31 || (kind >= 33 && kind <= 36) || kind == 43 ||
                                 (kind >= 47 && kind <= 61) || (kind >= 63 && kind <= 66) || kind == 68 ||
                                 kind == 69;
    if (!placeholderKind || isEntry(symbol, eDContinue, 0, 0))
        return;
    if (isEntry(symbol, eDSpace, symbol.row(), symbol.column())) {
        // A space just after a text's closing sign, or just before an opening one, merely sets the
        // text apart and gets no record.
        const int index = part.indexOf(&symbol);
        const Symbol* before = part.getSymbol(index - 1);
        const Symbol* after = part.getSymbol(index + 1);
        if ((before && isEntry(*before, eDExpress, 0, 1)) || (after && isEntry(*after, eDExpress, 0, 0)))
            return;
    }
    const std::uint8_t track = trackOf(symbol);
    std::uint8_t line = static_cast<std::uint8_t>(track - 1);
    if (m_score->getChannel10Allowed() == 0 && track >= 10)
        line = track;
    tagAEFORM r = recordOf(kPlaceholderKind, line, track, tickOf(symbol));
    r.setU16(4, static_cast<std::uint16_t>(kind));
    r.setU8(6, static_cast<std::uint8_t>(symbol.row()));
    r.setU8(7, static_cast<std::uint8_t>(symbol.column()));
    // Header lines have negative measure numbers, which the unsigned field cannot hold; they are
    // stored as 0.
    r.setU16(8, static_cast<std::uint16_t>(std::max(0, symbol.m_id.getMeasureNo())));
    r.setU16(10, static_cast<std::uint16_t>(symbol.m_id.getPartIndex()));
    r.setU16(12, static_cast<std::uint16_t>(symbol.getSerial()));
    setRecord(symbol, r);
}

void Convert::collectText(Symbol& symbol, ScPart& part, std::uint8_t kind)
{
    const int openKind = symbol.kind();
    std::string text;
    const int index = part.indexOf(&symbol);
    for (int i = index + 1; i < part.getSymbolCount(); ++i) {
        Symbol& s = *part.getSymbol(i);
        // Marks the entries up to and including the closing sign as used, so that convertAttribute
        // passes over them afterwards. The record of the whole text sits on the opening sign.
        s.m_mms.setLinkedWord(1);
        if (s.kind() == openKind && s.column() == 1) {
            tagAEFORM r = recordOf(kind, 0, trackOf(symbol), tickOf(symbol));
            std::vector<std::uint8_t> bytes(text.begin(), text.end());
            // A words text gets its zero later, in writeEvent; for the other kinds the payload has
            // to bring it.
            if (kind != AeKind::Words)
                bytes.push_back(0);
            setRecord(symbol, r);
            symbol.m_mms.setPayload(bytes.data(), static_cast<std::int32_t>(bytes.size()));
            return;
        }
        // An entry without a dictionary word adds nothing. The full-width period is replaced by a
        // plain one.
        const std::string entryText = s.m_word ? s.m_word->getText() : std::string();
        if (entryText == "．")
            text += '.';
        else if (isEntry(s, eDSpace, 0, 0))
            text += ' ';
        else
            text += entryText;
    }
}

void Convert::collectWordRun(Symbol& symbol, ScPart& part)
{
    std::string text = symbol.m_word ? symbol.m_word->getText() : std::string();
    symbol.m_mms.setLinkedWord(1);
    const int index = part.indexOf(&symbol);
    for (int i = index + 1; i < part.getSymbolCount(); ++i) {
        Symbol& s = *part.getSymbol(i);
        s.m_mms.setLinkedWord(1);
        if (s.kind() == eDFinger) {
            text += s.m_word ? s.m_word->getText() : std::string();
            continue;
        }
        tagAEFORM r = recordOf(AeKind::Word, 0, trackOf(symbol), tickOf(symbol));
        // Six bytes of text fit into the record and a longer run is cut there; after a shorter one
        // the remaining bytes stay 0.
        std::copy_n(text.begin(), std::min(text.size(), kWordTextBytes), r.bytes + 8);
        setRecord(symbol, r);
        return;
    }
}

// ---- transposition ----

void Convert::transpose(int semitones)
{
    if (!m_document)
        return;
    CStream& stream = m_document->songStream();
    {
        // The inner block releases the lock before the views are told, so they do not update while
        // the stream is held.
        std::scoped_lock lock(stream);
        stream.MmsSeekTop();
        tagAEFORM* r = nullptr;
        while (stream.MmsNextSaveRec(&r) == MmsStatus::Ok && r) {
            if (r->kind() != AeKind::Note || r->hasFlag(AeFlag::Trashed) || r->hasFlag(AeFlag::Continuation))
                continue;
            // Notes stop at the ends of the range: 125 raised by 5 becomes 127, and lowering that
            // by 5 gives 122, not 125.
            r->setNoteNumber(dataByte(r->noteNumber() + semitones));
        }
    }
    m_document->updateAllViews();
}
