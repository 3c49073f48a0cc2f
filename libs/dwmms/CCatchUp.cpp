/*
 * Works out a song's state at a tick and queues what differs from the state last shown. The
 * inherited SeekTickPos replays the stream into m_chn and m_sysEx; CatchUp then empties the
 * engine's lists, queues the unsent SysEx messages and compares line by line. Records go through
 * m_stack at rising ticks, so the order of the calls is the order in which the modules get them.
 */
#include "libs/dwmms/CCatchUp.h"

#include "libs/dwmms/CCurStream.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/SongStatus.h"
#include "libs/zetseq/ZetSeq32.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace {

// Controllers caught up one by one, in this order, after the parameters and programs.
constexpr int kPlainControllers[] = { 1, 5, 7, 10, 11, 64, 65, 66, 67, 84, 91, 93, 94 };

// Each number in kPlainControllers needs its own case here, because an unlisted one would read as
// celeste.
int valueOf(const CCurMidiChn& c, int controller)
{
    switch (controller) {
    case 1: return c.modulation;
    case 5: return c.portamentoTime;
    case 7: return c.volume;
    // Pan goes into the record as a raw byte: -32 becomes 224, which CurMidiContUpd turns back
    // into -32.
    case 10: return static_cast<std::uint8_t>(c.pan);
    case 11: return c.expression;
    case 64: return c.hold1;
    case 65: return c.portamento;
    case 66: return c.sostenuto;
    case 67: return c.soft;
    case 84: return c.portamentoControl;
    case 91: return c.reverb;
    case 93: return c.chorus;
    default: return c.celeste;  // 94
    }
}

// Compares packed entries whole, so a known key or number with a new value counts as missing and
// is queued again.
template <typename T, std::size_t N>
bool holds(const T (&entries)[N], T entry)
{
    return std::find(std::begin(entries), std::end(entries), entry) != std::end(entries);
}

} // namespace

CCatchUp::~CCatchUp() = default;

void CCatchUp::AttachStream(CStream* stream)
{
    // Both parts need the same stream: the base replays it and m_stack queues for it.
    CCurMidiPhr::AttachStream(stream);
    m_stack.AttachStream(stream);
}

int CCatchUp::CatchUp(CCurMidiPhr* shown, std::int32_t tick)
{
    if (!m_pStream)
        return SongStatus::NoStream;
    // SeekTickPos takes this lock again on the same thread, so the stream's lock must allow
    // nesting.
    std::scoped_lock lock(*m_pStream);
    CCurStream guard(m_pStream);
    SeekTickPos(tick);
    sqx_ClearPlayList();
    sqx_ClearSysList();
    const int rc = catchUpSysEx(*shown);
    m_stackTick = 0;
    // The lines are caught up even when a SysEx message failed; its result is only returned at the
    // end.
    for (int line = 0; line < kLines; ++line)
        catchUpLine(line, m_chn[line], shown->m_chn[line]);
    // The tempo is handed back to the caller and not queued; nothing else in shown changes here.
    shown->m_tempo = m_tempo;
    return rc;
}

int CCatchUp::catchUpSysEx(const CCurMidiPhr& shown)
{
    std::int32_t time = 0;
    // The time also advances for skipped messages, so the third mark is placed at 192 whatever
    // happened to the first two.
    for (int i = 0; i < m_sysExCount; ++i, time += 96) {
        SysExMark& mark = m_sysEx[i];
        // A message is recognised by its record position in the stream, not by its content.
        const bool alreadySent = std::any_of(std::begin(shown.m_sysEx), std::begin(shown.m_sysEx) + shown.m_sysExCount,
            [&](const SysExMark& s) { return s.position == mark.position && s.sent; });
        if (alreadySent)
            continue;
        mark.sent = true;
        tagAEFORM* head = nullptr;
        if (m_pStream->MmsReadSaveRec(mark.position, &head) != MmsStatus::Ok)
            continue;
        const tagAEFORM copy = *head;
        if (const int rc = m_stack.PrepareSysEx(copy, time); rc != 0)
            return rc;
    }
    return 0;
}

void CCatchUp::stack(tagAEFORM& r)
{
    r.setTick(m_stackTick);
    m_stack.StackEventExe(&r);
    // The counter runs on across all lines, giving ticks 0, 6, 12 and so on, so no two of these
    // records share a tick.
    m_stackTick += 6;
}

void CCatchUp::stackController(int line, int controller, int msb, int lsb)
{
    tagAEFORM r{};
    r.setKind(AeKind::ControlChange);
    r.setLine(static_cast<std::uint8_t>(line));
    r.setU8(4, static_cast<std::uint8_t>(controller));
    // Bytes 8 and 9 hold the high and low half, as CurMidiCont reads them; single-byte controllers
    // leave the low half 0.
    r.setU8(8, static_cast<std::uint8_t>(msb));
    r.setU8(9, static_cast<std::uint8_t>(lsb));
    stack(r);
}

void CCatchUp::catchUpLine(int line, const CCurMidiChn& now, const CCurMidiChn& shown)
{
    // A registered parameter takes two records: 101 selects its number, then 6 carries the value.
    // A fine tune of 0x4000 goes out as 64 and 0.
    if (now.fineTune != shown.fineTune) {
        stackController(line, 101, 0, 1);
        stackController(line, 6, now.fineTune >> 8, now.fineTune & 0xFF);
    }
    if (now.bendRange != shown.bendRange) {
        stackController(line, 101, 0, 0);
        stackController(line, 6, now.bendRange, 0);
    }
    if (now.coarseTune != shown.coarseTune) {
        stackController(line, 101, 0, 2);
        stackController(line, 6, now.coarseTune, 0);
    }
    for (std::uint32_t entry : now.nrpn) {
        if (entry == 0 || holds(shown.nrpn, entry))
            continue;
        // The entry 0x01204500 selects number 1, 0x20 and then sends the value 0x45, 0.
        stackController(line, 99, (entry >> 24) & 0xFF, (entry >> 16) & 0xFF);
        stackController(line, 6, (entry >> 8) & 0xFF, entry & 0xFF);
    }
    // The bank goes before the program because MIDI modules apply a bank select at the next
    // program change.
    if (now.bank != shown.bank)
        stackController(line, 0, now.bank >> 8, now.bank & 0xFF);
    if (now.program != shown.program) {
        tagAEFORM r{};
        r.setKind(AeKind::ProgramChange);
        r.setLine(static_cast<std::uint8_t>(line));
        r.setU8(4, now.program);
        stack(r);
    }
    for (std::uint16_t entry : now.polyPressure) {
        if (entry == 0 || holds(shown.polyPressure, entry))
            continue;
        tagAEFORM r{};
        r.setKind(AeKind::PolyPressure);
        r.setLine(static_cast<std::uint8_t>(line));
        // The low byte is the key and the high byte the pressure: 0x503C is key 60 with pressure
        // 80.
        r.setU8(4, static_cast<std::uint8_t>(entry & 0xFF));
        r.setU8(8, static_cast<std::uint8_t>(entry >> 8));
        stack(r);
    }
    if (now.channelPressure != shown.channelPressure) {
        tagAEFORM r{};
        r.setKind(AeKind::ChannelPressure);
        r.setLine(static_cast<std::uint8_t>(line));
        r.setU8(8, now.channelPressure);
        stack(r);
    }
    for (int c : kPlainControllers) {
        if (valueOf(now, c) != valueOf(shown, c))
            stackController(line, c, valueOf(now, c), 0);
    }
    // The bend comes after the bend range queued above, since a module scales a bend by the range
    // in force.
    if (now.pitchCents != shown.pitchCents) {
        tagAEFORM r{};
        r.setKind(AeKind::PitchBend);
        r.setLine(static_cast<std::uint8_t>(line));
        r.setF64(4, now.pitchCents);
        r.setU8(12, now.bendRange);
        stack(r);
    }
}
