#pragma once

// Plays the notes of one part-measure, or of the whole score, from a small
// Standard MIDI File of its own: every translated note becomes a note-on and
// a note-off at its place in the music, at the preview's tempo, pitched by
// its accidentals, the earlier notes of its measure and the key, as the song
// of the score is. The file is written into the user's private run-time
// folder and played through the built-in synthesizer; a window hears when it
// has played. Refused: a part-measure not yet translated, a header or page
// top line.

#include "midiedit/convert/Convert.h"
#include "midiedit/preview/MeObject.h"
#include "platform/notify/Notify.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace platform {
class MidiFilePlayer;
}

class ScPart;
class Score;

class NotePreview {
public:
    static constexpr int kDefaultTempo = 120;
    // Ticks per quarter note of the file.
    static constexpr int kDivision = 96;
    // The score's positions and lengths per quarter note.
    static constexpr int kScoreStepsPerQuarter = 480;
    // The end of track follows the last event after a quarter note.
    static constexpr std::uint8_t kEndDelta = 0x60;
    static constexpr const char* kFileName = "NotePreview.mid";

    explicit NotePreview(Score* score);
    ~NotePreview();
    NotePreview(const NotePreview&) = delete;
    NotePreview& operator=(const NotePreview&) = delete;

    // Beats per minute; a tempo below 1 is not taken.
    int getTempo() const { return m_tempo; }
    void setTempo(int tempo);

    // The events of one part-measure, or of every measure of the score; false,
    // after the refusal's message, when a part-measure is not translated yet
    // or is no part of a measure. The events of an earlier call go.
    bool preparePart(const ScPart& part);
    bool prepareScore();
    const std::vector<std::unique_ptr<MeObject>>& events() const { return m_events; }
    // The Standard MIDI File of the prepared events.
    std::vector<std::uint8_t> fileBytes() const;

    // Writes the file of the prepared events and plays it; `window` (when not
    // 0) gets platform::MidiFilePlayer::kPlayDone when it has played. False
    // after a warning with the reason when it cannot.
    bool play(platform::WindowHandle window);
    bool playPart(const ScPart& part, platform::WindowHandle window);
    bool playScore(platform::WindowHandle window);
    // Stops what is playing.
    void close();
    bool isPlaying() const;

    // Where play writes the file.
    static std::filesystem::path filePath();

private:
    bool refuse(const ScPart& part) const;
    void addNotes(const ScPart& part);
    void insert(std::unique_ptr<MeObject> event);
    long fileTicks(double steps) const;

    Score* m_score;
    int m_tempo = kDefaultTempo;
    // Where the part-measure being added starts, in the score's steps.
    double m_timeBase = 0.0;
    std::vector<std::unique_ptr<MeObject>> m_events;
    // The score's note rules, bound to the score only.
    Convert m_rules{false};
    std::unique_ptr<platform::MidiFilePlayer> m_player;
};
