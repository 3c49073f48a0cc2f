/*
 * Builds a Standard MIDI File in memory from the score's sounding notes, writes it to disk and
 * plays it. A prepare call clears and refills the time-ordered event list, fileBytes turns that
 * list into the file, and play writes and opens it; so prepare has to come before play, as
 * playPart and playScore do it. The events, the time base and the player are shared state, and
 * both preparing and playing first stop a running playback.
 */
#include "midiedit/preview/NotePreview.h"

#include "midiedit/preview/PreviewState.h"
#include "model/dictionary/SymbolCode.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/midiport/MidiFilePlayer.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/paths/Paths.h"
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// Row 7 of the note kind holds signs that are written as notes but sound as none.
constexpr int kSilentNoteRow = 7;

// Used both to decide whether an untranslated part matters and to pick the notes to add, so the
// two steps agree on what a note is.
bool sounds(const Symbol& symbol)
{
    return symbol.m_translate != 0 && symbol.isNote() && symbol.row() != kSilentNoteRow;
}

bool holdsNotes(const ScPart& part)
{
    const auto& symbols = part.getSymbols();
    return std::any_of(symbols.begin(), symbols.end(), [](const auto& s) { return sounds(*s); });
}

void warn(const std::string& text)
{
    platform::MsgBox::show(text, platform::MbButtons::Ok, platform::MbIcon::Warning);
}

// MIDI files store numbers with the highest byte first, whatever the machine's order: 96 in two
// bytes becomes 0x00 0x60.
void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace

NotePreview::NotePreview(Score* score) : m_score(score)
{
    m_rules.useScore(score);
}

// Defined here, where MidiFilePlayer is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it.
NotePreview::~NotePreview()
{
    close();
}

void NotePreview::setTempo(int tempo)
{
    // A value of 1 or more keeps the division in fileTicks away from zero. Events already prepared
    // keep their ticks; a new tempo counts from the next prepare call.
    if (tempo >= 1)
        m_tempo = tempo;
}

// A quarter note of 480 steps gives 96 ticks at tempo 120 and 192 at tempo 60. Callers pass
// positions from the start of the music, not differences, so rounding errors do not add up over a
// long score.
long NotePreview::fileTicks(double steps) const
{
    // At the default tempo a quarter note is one division, which the file's
    // default tempo plays at 120 a minute; another tempo stretches the ticks.
    return std::lround(steps * kDivision * kDefaultTempo / (static_cast<double>(kScoreStepsPerQuarter) * m_tempo));
}

bool NotePreview::refuse(const ScPart& part) const
{
    if (!part.isMeasurePart()) {
        platform::MsgBox::show(platform::StringTable::load(preview_state::kNotScoreLine));
        return true;
    }
    if (part.isChanged()) {
        platform::MsgBox::show(platform::StringTable::load(preview_state::kNotTranslated));
        return true;
    }
    return false;
}

// Keeps the list in ascending time, which fileBytes needs for its delta times. Events of equal
// time stay in the order they were added, so a note without length still starts before it ends.
void NotePreview::insert(std::unique_ptr<MeObject> event)
{
    // After the events of the same time, so that a note that ends where the
    // next one starts is let go first.
    const auto after = std::upper_bound(m_events.begin(), m_events.end(), event->time(),
        [](long time, const std::unique_ptr<MeObject>& e) { return time < e->time(); });
    m_events.insert(after, std::move(event));
}

void NotePreview::addNotes(const ScPart& part)
{
    for (const auto& symbol : part.getSymbols()) {
        if (!sounds(*symbol))
            continue;
        int accidental = 0;
        int key = 0;
        m_rules.notePitch(*symbol, -1, 0, accidental, key);
        // Symbol positions count from the start of their measure: with a base of 1920, a note at
        // step 480 starts at step 2400, which is tick 480 at the default tempo.
        const double start = m_timeBase + symbol->getStartStep();
        insert(std::make_unique<MeNoteOn>(fileTicks(start), key));
        insert(std::make_unique<MeNoteOff>(fileTicks(start + symbol->getDuration()), key));
    }
}

bool NotePreview::preparePart(const ScPart& part)
{
    close();
    // Cleared before the check, so a refused part leaves an empty list and not the events of the
    // last one.
    m_events.clear();
    m_timeBase = 0.0;
    if (refuse(part))
        return false;
    addNotes(part);
    return true;
}

bool NotePreview::prepareScore()
{
    close();
    m_events.clear();
    m_timeBase = 0.0;
    // Without a score the call succeeds with no events, and the file then holds just the end of
    // the track.
    if (!m_score)
        return true;
    // Looks through the whole score before adding anything, so a refusal leaves no half-filled
    // list. An untranslated part without sounding notes is no reason to refuse; the loop below
    // skips it.
    for (const auto& measure : m_score->getMeasures())
        for (const auto& part : measure->parts())
            if (part && part->isChanged() && holdsNotes(*part)) {
                // Called for its message; the result is known to be true, since the part is
                // changed.
                refuse(*part);
                return false;
            }
    // The parts of a measure share one start and sound together. The next measure starts after the
    // longest: parts that end at 1920 and 1440 move the base on by 1920. A measure whose parts are
    // all skipped takes no time.
    for (const auto& measure : m_score->getMeasures()) {
        double longest = 0.0;
        for (const auto& part : measure->parts()) {
            if (!part || part->isChanged())
                continue;
            addNotes(*part);
            longest = std::max(longest, part->getEndStep());
        }
        m_timeBase += longest;
    }
    return true;
}

std::vector<std::uint8_t> NotePreview::fileBytes() const
{
    // The track is built apart from the file because its length has to stand in front of it.
    std::vector<std::uint8_t> track;
    long previous = 0;
    for (const auto& event : m_events) {
        event->write(track, previous);
        previous = event->time();
    }
    // The meta event FF 2F 00 ends the track, as the format requires.
    for (std::uint8_t byte : {kEndDelta, std::uint8_t{0xFF}, std::uint8_t{0x2F}, std::uint8_t{0x00}})
        track.push_back(byte);

    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd'};
    // The header's length of 6 covers the three two-byte fields that follow: format, track count
    // and division.
    appendBigEndian(file, 6, 4);
    appendBigEndian(file, 0, 2);  // format 0
    appendBigEndian(file, 1, 2);  // one track
    appendBigEndian(file, kDivision, 2);
    for (char c : {'M', 'T', 'r', 'k'})
        file.push_back(static_cast<std::uint8_t>(c));
    appendBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

std::filesystem::path NotePreview::filePath()
{
    std::filesystem::path folder = platform::runtimeFolder();
    if (folder.empty())
        folder = platform::userDataFolder();
    return folder / kFileName;
}

bool NotePreview::play(platform::WindowHandle window)
{
    close();
    const std::filesystem::path path = filePath();
    const std::vector<std::uint8_t> bytes = fileBytes();
    {
        // The stream lives only in this block, so the file is closed before the player opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            warn(std::string(platform::localeText("ファイルを書けません: ", "The file cannot be written: "))
                + path.string());
            return false;
        }
    }
    std::string error;
    m_player = platform::MidiFilePlayer::open(path, error);
    // A player that opens but does not start is dropped, so the one test below covers both
    // failures and error holds the reason.
    if (m_player && !m_player->play(window, error))
        m_player.reset();
    if (!m_player) {
        warn(error);
        return false;
    }
    return true;
}

bool NotePreview::playPart(const ScPart& part, platform::WindowHandle window)
{
    // Nothing is written or played when the part is refused, as the message has been shown by
    // then.
    return preparePart(part) && play(window);
}

bool NotePreview::playScore(platform::WindowHandle window)
{
    return prepareScore() && play(window);
}

void NotePreview::close()
{
    m_player.reset();
}

bool NotePreview::isPlaying() const
{
    // The player object stays after the music has ended, until close or the next prepare or play,
    // so its presence alone does not mean that it is playing.
    return m_player && m_player->isPlaying() && !m_player->hasPlayedToEnd();
}
