/*
 * Reads a one-track Standard MIDI File into timed channel messages and sends them to a MIDI
 * output. open() loads the bytes; read() checks the chunks, then walks the track once, turning
 * ticks into milliseconds by the tempo in force, so that playing needs no parsing. play() opens
 * the output and starts a timer, whose tick() sends the events that have fallen due. stop() kills
 * the timer before it gives up the output that tick() uses, and also runs at the start of play()
 * and in the destructor.
 */
#include "platform/midiport/MidiFilePlayer.h"

#include "platform/midiport/MidiOut.h"
#include "platform/mmtimer/MmTimer.h"
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <fstream>

namespace platform {
namespace {

// Microseconds per quarter note until the file sets a tempo (120 per minute).
constexpr std::uint64_t kDefaultTempo = 500000;
// No file of ours comes near this; a larger one is not a preview.
constexpr std::size_t kLargestFile = 16 * 1024 * 1024;

std::string notSmf()
{
    return std::string(localeText("一つのトラックの標準MIDIファイルではありません。",
        "This is not a Standard MIDI File of one track."));
}

std::string damaged()
{
    return std::string(localeText("MIDIファイルが壊れています。", "The MIDI file is damaged."));
}

// A cursor over the bytes from m_at up to, but not including, m_end. A read past the end fails
// rather than running into what follows the track. The vector is held by reference and must
// outlive the reader.
class Reader {
public:
    Reader(const std::vector<unsigned char>& bytes, std::size_t from, std::size_t to)
        : m_bytes(bytes), m_at(from), m_end(to)
    {
    }
    bool atEnd() const { return m_at >= m_end; }
    bool byte(unsigned char& value)
    {
        if (m_at >= m_end)
            return false;
        value = m_bytes[m_at++];
        return true;
    }
    bool skip(std::uint32_t count)
    {
        if (count > m_end - m_at)
            return false;
        m_at += count;
        return true;
    }
    // A variable-length number of at most four bytes.
    bool number(std::uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned char b = 0;
            if (!byte(b))
                return false;
            // Seven bits per byte, high bits first: 81 48 gives (1 << 7) | 72 = 200. A fourth byte
            // with its top bit still set makes the number fail.
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
    std::size_t position() const { return m_at; }

private:
    const std::vector<unsigned char>& m_bytes;
    std::size_t m_at;
    std::size_t m_end;
};

std::uint32_t bigEndian(const std::vector<unsigned char>& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

bool tagAt(const std::vector<unsigned char>& bytes, std::size_t at, const char* tag)
{
    return bytes.size() >= at + 4 && std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

std::unique_ptr<MidiFilePlayer> MidiFilePlayer::open(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes;
    if (in) {
        in.seekg(0, std::ios::end);
        const auto size = static_cast<std::streamoff>(in.tellg());
        // An oversized file leaves the stream good and the bytes empty, so read() turns it away as
        // not a MIDI file.
        if (size >= 0 && static_cast<std::size_t>(size) <= kLargestFile) {
            in.seekg(0);
            bytes.resize(static_cast<std::size_t>(size));
            in.read(reinterpret_cast<char*>(bytes.data()), size);
        }
    }
    if (!in) {
        error = std::string(localeText("MIDIファイルを読めません: ", "The MIDI file cannot be read: ")) + file.string();
        return nullptr;
    }
    return read(bytes, error);
}

std::unique_ptr<MidiFilePlayer> MidiFilePlayer::read(const std::vector<unsigned char>& bytes, std::string& error)
{
    if (!tagAt(bytes, 0, "MThd") || bytes.size() < 14) {
        error = notSmf();
        return nullptr;
    }
    const std::uint32_t headerLength = bigEndian(bytes, 4, 4);
    const std::uint32_t format = bigEndian(bytes, 8, 2);
    const std::uint32_t tracks = bigEndian(bytes, 10, 2);
    const std::uint32_t division = bigEndian(bytes, 12, 2);
    const std::size_t track = 8 + static_cast<std::size_t>(headerLength);
    // Format 1 passes too when it holds a single track. A division with its top bit set counts in
    // time-code frames, not ticks per quarter note, and is refused.
    if (headerLength < 6 || format > 1 || tracks != 1 || division == 0 || (division & 0x8000) != 0
        || !tagAt(bytes, track, "MTrk")) {
        error = notSmf();
        return nullptr;
    }
    const std::uint64_t trackLength = bytes.size() >= track + 8 ? bigEndian(bytes, track + 4, 4) : 0;
    // The size test comes first because the subtraction would wrap on a file too short for the
    // track's eight-byte chunk head.
    if (bytes.size() < track + 8 || trackLength > bytes.size() - track - 8) {
        error = damaged();
        return nullptr;
    }

    std::unique_ptr<MidiFilePlayer> player(new MidiFilePlayer);
    Reader reader(bytes, track + 8, track + 8 + static_cast<std::size_t>(trackLength));
    std::uint64_t tempo = kDefaultTempo;
    std::uint64_t micros = 0;
    unsigned char running = 0;
    bool ended = false;
    // Rounds to the nearest millisecond: 1499 microseconds give 1, 1500 give 2. The running sum
    // stays in microseconds, so this rounding does not build up.
    const auto nowMs = [&micros] { return static_cast<std::uint32_t>((micros + 500) / 1000); };
    while (!ended) {
        std::uint32_t delta = 0;
        unsigned char status = 0;
        if (!reader.number(delta) || !reader.byte(status)) {
            error = damaged();
            return nullptr;
        }
        // The delta is charged at the tempo in force before this event. At 480 ticks per quarter
        // note and the default tempo, 240 ticks add 240 * 500000 / 480 = 250000 microseconds. The
        // 64-bit product has room for the largest delta and tempo.
        micros += delta * tempo / division;
        if (status == 0xFF) {
            unsigned char type = 0;
            std::uint32_t length = 0;
            if (!reader.byte(type) || !reader.number(length)) {
                error = damaged();
                return nullptr;
            }
            const std::size_t at = reader.position();
            if (!reader.skip(length)) {
                error = damaged();
                return nullptr;
            }
            if (type == 0x51 && length == 3 && bigEndian(bytes, at, 3) != 0)
                tempo = bigEndian(bytes, at, 3);
            // Only the end-of-track event ends the loop; a track that runs out without it fails as
            // damaged at the next read.
            ended = type == 0x2F;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length = 0;
            if (!reader.number(length) || !reader.skip(length)) {
                error = damaged();
                return nullptr;
            }
            continue;
        }
        Event event;
        event.timeMs = nowMs();
        if (status < 0x80) {
            // Running status: the byte read is the first data byte.
            if (running == 0) {
                error = damaged();
                return nullptr;
            }
            event.bytes.push_back(running);
            event.bytes.push_back(status);
        } else {
            running = status;
            event.bytes.push_back(status);
        }
        // Starts with one byte, or two under running status. A byte of 80 hex or more cannot be
        // data, so it marks the file as damaged.
        while (event.bytes.size() < midiMessageLength(event.bytes.front())) {
            unsigned char data = 0;
            if (!reader.byte(data) || data >= 0x80) {
                error = damaged();
                return nullptr;
            }
            event.bytes.push_back(data);
        }
        player->m_events.push_back(std::move(event));
    }
    // The sum now includes the end-of-track delta, so silence after the last message counts
    // towards the length.
    player->m_lengthMs = nowMs();
    return player;
}

MidiFilePlayer::~MidiFilePlayer()
{
    stop();
}

bool MidiFilePlayer::play(WindowHandle notify, std::string& error, int device)
{
    stop();
    m_out = MidiOut::open(device);
    if (!m_out) {
        error = std::string(localeText("MIDI出力を開けません。", "The MIDI output cannot be opened."));
        return false;
    }
    m_notify = notify;
    m_next = 0;
    m_finished = false;
    m_startMs = MmTimer::timeGetTime();
    // The play state above is set before the timer starts, since tick() reads it on the timer's
    // thread.
    m_timer = MmTimer::setEvent(1, [this] { tick(); });
    if (m_timer == 0) {
        m_out.reset();
        error = std::string(localeText("演奏のタイマーを使えません。", "No timer is available for playing."));
        return false;
    }
    return true;
}

void MidiFilePlayer::tick()
{
    if (m_finished.load())
        return;
    // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 10 is 16 ms.
    const std::uint32_t elapsed = MmTimer::timeGetTime() - m_startMs;
    for (; m_next < m_events.size() && m_events[m_next].timeMs <= elapsed; ++m_next) {
        const Event& event = m_events[m_next];
        std::uint32_t packed = 0;
        // The status byte goes lowest: 90 3C 40 becomes 0x403C90.
        for (std::size_t i = 0; i < event.bytes.size(); ++i)
            packed |= static_cast<std::uint32_t>(event.bytes[i]) << (8 * i);
        m_out->shortMsg(packed);
    }
    if (m_next == m_events.size() && elapsed >= m_lengthMs) {
        // Set before the notice, so that its receiver finds hasPlayedToEnd() true and a following
        // stop() posts no second notice. The timer stays until stop(), and isPlaying() stays true
        // with it.
        m_finished = true;
        if (m_notify != 0)
            postNotice(m_notify, kPlayDone, kPlayedToEnd, 0);
    }
}

void MidiFilePlayer::stop()
{
    if (m_timer == 0)
        return;
    MmTimer::killEvent(m_timer);
    m_timer = 0;
    if (!m_finished.load()) {
        m_out->reset();
        if (m_notify != 0)
            postNotice(m_notify, kPlayDone, kStopped, 0);
    }
    m_out.reset();
}

} // namespace platform
