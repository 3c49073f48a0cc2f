#pragma once

// The play commands of the score window: convert the score (or the caret's
// part) into the document's song and play it from the first measure or from
// the caret's measure; stop. The score view's command table calls these after
// its own steps (command flag, key inquiry); the song document and the play
// control are passed in so that tests can use their own.

#include "app/common/ViewDialogs.h"
#include "midiedit/convert/SongDocument.h"
#include "model/score/ScPartType.h"
#include "translate/TranslateServices.h"

#include <array>
#include <cstdint>
#include <string_view>

class CaretMan;
class CStream;
class CDotwenDoc;

namespace playback {

// What the key-inquiry mode speaks for each play command (Japanese, English).
struct CommandDescription {
    std::string_view japanese;
    std::string_view english;
};
inline constexpr CommandDescription kPlayAllDescription{"曲全体を演奏する", "play whole score"};
inline constexpr CommandDescription kPlayFromCaretDescription{"カレットがあるしょうせつ以降を演奏する",
                                                              "play from caret measure"};
inline constexpr CommandDescription kPlayCaretPartDescription{
    "カレットがあるパートのカレットがあるしょうせつ以降を演奏する", "play from caret measure, only caret part"};

// One of the player's two outputs: the device chosen for it (a MIDI port
// from 0, the built-in synthesizer, or none) and whether it is open.
struct PlayOutput {
    std::int32_t device = -100;
    bool open = false;
};

// The sequencer's play control as the commands use it.
class PlayControl {
public:
    virtual ~PlayControl() = default;
    virtual void attachStream(CStream* stream) = 0;
    // 0, or the play control's negative error.
    virtual int seekPlay(std::int32_t tick) = 0;
    virtual int stopPlay() = 0;
    // False when the song store could not be joined: nothing can be played.
    virtual bool songStoreAvailable() const { return true; }
    // The outputs as they stand (after a refused start: which one failed).
    virtual std::array<PlayOutput, 2> outputs() const { return {}; }
};

// The song store's player.
PlayControl& defaultPlayControl();

// The outcome of a play command.
enum class PlayOutcome {
    Playing,
    NothingToPlay,     // the caret is not in a measure, or the score has no measures
    NoSongStore,       // the song store is not available: nothing is converted or played
    ConversionFailed,  // the song could not be written: nothing is played
    NoMidiPort,        // the MIDI port chosen for an output cannot be opened
    NoSynthesizer,     // the built-in synthesizer cannot be opened
    NoTimer,           // the play timer cannot be started
    PlayFailed,        // the play control refused for another reason
};

// Why the play control refused with `error`, from its outputs.
PlayOutcome refusalOf(int error, const std::array<PlayOutput, 2>& outputs);

// Converts every part (part -1) or one part into the document's song and
// reopens its measure map. False when there was nothing to convert or a
// record could not be inserted. The caret is back where it was.
bool scoreToMidi(SongDocument& document, int part, CaretMan* caret);

// Play all: from the first measure. Play from the caret: from the caret's
// measure, every part or only the caret's part.
PlayOutcome playAll(SongDocument& document, CaretMan* caret, PlayControl& player);
PlayOutcome playFromCaret(SongDocument& document, CaretMan& caret, bool onlyCaretPart, PlayControl& player);
// Stop: 0 or the play control's error.
int stopPlay(SongDocument& document, PlayControl& player);

// ---- the part sound commands ----

// The full command refuses a caret that is not inside a measure with this
// text, the same in both languages.
inline constexpr std::string_view kMoveToPartLine =
    "音色を指定したいパートの行に移動してから、パート毎の音色設定を指定してください\n";

// Why a part sound command does not open its dialog.
enum class PartSoundRefusal {
    None,
    NotInMeasure,  // the caret is on a header, page top or blank line (full command only)
    NotStaffPart,  // no part of the table, or a lyric or chord-name line
};
PartSoundRefusal partToneRefusal(const Score* score, const CaretMan& caret);
PartSoundRefusal partQuickRefusal(const Score* score, const CaretMan& caret);

// The part tone dialog preset from the part type of part `part`.
PartToneChoice loadPartTone(const ScPartType& type, int part);
// The dialog's choices as the part type stores them.
SoundSettingsInput soundSettingsOf(const PartToneChoice& choice);
// The quick dialog preset from the part type of part `part`.
PartQuickChoice loadPartQuick(const ScPartType& type, int part);

// The song document over the score document of the application.
class ScoreSongDocument final : public SongDocument {
public:
    explicit ScoreSongDocument(CDotwenDoc& document) : m_document(document) {}
    Score* getScore() override;
    CStream& songStream() override;
    void clearSongStreams() override;
    void updateAllViews() override;
    // The measure map over the song, reopened after a conversion.
    void reopenMeasureMap();

private:
    CDotwenDoc& m_document;
};

// Change all pitches: transposes every note of the document's song.
class DocumentTransposer final : public SongConverter {
public:
    void transpose(ScoreDocument* document, int semitones) override;
};

} // namespace playback
