/*
 * Converts the score into the document's song, starts and stops the sequencer on it, and carries
 * part sound settings between a part type and the dialogs' choices. The two commands that start
 * playing check the song store, convert, attach the song stream and seek to the start tick of the
 * wanted measure; the first step that fails decides the outcome. The conversion may lay the score
 * out again, so a caret is saved before it and restored after the views are updated. In the sound
 * settings a list position of -1 means "not set", which is kept apart from a stored value of 0.
 */
#include "app/output/Playback.h"

#include "app/common/ApplicationShell.h"
#include "app/documents/CDotwenDoc.h"
#include "layout/LayoutRoomServices.h"
#include "libs/dwmms/CDevice.h"
#include "libs/dwmms/CGlobal.h"
#include "libs/dwmms/CPlayMidi.h"
#include "libs/dwmms/MidFunctions.h"
#include "libs/zetseq/ZetSeq32.h"
#include "libs/dwmms/CStream.h"
#include "midiedit/convert/Convert.h"
#include "model/lines/CaretMan.h"
#include "model/score/PartKind.h"
#include "model/score/Score.h"
#include "translate/TranslateServices.h"

#include <array>
#include <stdexcept>

namespace playback {
namespace {

class SongStorePlayer final : public PlayControl {
public:
    void attachStream(CStream* stream) override { GetPlayMidi()->AttachStream(stream); }
    int seekPlay(std::int32_t tick) override { return GetPlayMidi()->MidSeekPlay(tick); }
    int stopPlay() override { return GetPlayMidi()->MidStopPlay(); }
    bool songStoreAvailable() const override { return mms.IsAvailable(); }
    std::array<PlayOutput, 2> outputs() const override
    {
        CDevice devices;
        std::array<PlayOutput, 2> result;
        for (std::uint16_t port = 0; port < result.size(); ++port)
            result[port] = {devices.GetPlayDevice(port), MidGetPortOut(port) != 0};
        return result;
    }
};

std::int32_t measureTick(const Score& score, int measure)
{
    return score.getMeasure(measure).getStartOffset();
}

// The range check covers an empty score too: with a count of 0 no measure is in range. The stream
// is attached before the seek so that the seek runs on this document's song. Only a negative
// answer is a refusal; the outputs are then read to find its cause.
PlayOutcome play(SongDocument& document, int measure, PlayControl& player)
{
    const Score* score = document.getScore();
    if (!score || measure < 0 || measure >= score->getMeasureCount())
        return PlayOutcome::NothingToPlay;
    player.attachStream(&document.songStream());
    const int error = player.seekPlay(measureTick(*score, measure));
    return error < 0 ? refusalOf(error, player.outputs()) : PlayOutcome::Playing;
}

} // namespace

// The outputs matter only for SQX_ERR_MIDIOUT; other errors are decided by the code alone. With
// the first output open and the second set to SQX_DEVICE_MAPPER but closed, the loop passes the
// first and answers NoSynthesizer.
PlayOutcome refusalOf(int error, const std::array<PlayOutput, 2>& outputs)
{
    if (error == SQX_ERR_TIMER)
        return PlayOutcome::NoTimer;
    if (error != SQX_ERR_MIDIOUT)
        return PlayOutcome::PlayFailed;
    // The outputs are opened in order; the first chosen one left closed failed.
    for (const PlayOutput& output : outputs) {
        if (output.device == SQX_DEVICE_NONE || output.open)
            continue;
        return output.device == SQX_DEVICE_MAPPER ? PlayOutcome::NoSynthesizer : PlayOutcome::NoMidiPort;
    }
    // Reached when no chosen output is closed, so the error cannot be pinned on one of them.
    return PlayOutcome::NoMidiPort;
}

PlayControl& defaultPlayControl()
{
    static SongStorePlayer player;
    return player;
}

bool scoreToMidi(SongDocument& document, int part, CaretMan* caret)
{
    Score* score = document.getScore();
    if (!score)
        return false;
    if (caret)
        caret->savePosition();
    score->updateFirstMeasureLength();
    int result = 0;
    int error = 0;
    std::string notice;
    {
        // The block ends the converter's life before the measure map is reopened and the views are
        // updated, which is why result, error and notice are copied out of it.
        Convert converter(true);
        converter.setDocument(document);
        converter.layoutMeasureTicks();
        // Laying the score out again runs the converter's hooks for every symbol.
        if (BrailleLayout* layout = TranslateServices::layout.get())
            layout->relayout();
        result = converter.convertScore(part);
        error = converter.firstError();
        notice = converter.untranslatedNotice(part);
        // The converter is local to this block, so the score must not keep a pointer to it
        // afterwards.
        score->setConverter(nullptr);
    }
    // Other implementations of SongDocument offer no measure map to reopen and skip this step.
    if (auto* song = dynamic_cast<ScoreSongDocument*>(&document))
        song->reopenMeasureMap();
    document.updateAllViews();
    if (caret && caret->hasSavedPosition())
        caret->restorePosition();
    // Where a screen reader reads it; the music plays on.
    if (ApplicationShell* shell = AppServices::shell.get(); shell && !notice.empty())
        shell->setMessageText(notice);
    // A failed conversion still gets this far, so the map, the views and the caret are refreshed
    // either way; success needs both a result of 1 and no first error.
    return result == 1 && error == 0;
}

PlayOutcome playAll(SongDocument& document, CaretMan* caret, PlayControl& player)
{
    // Asked before converting, so that without a song store the document's song stays as it was.
    if (!player.songStoreAvailable())
        return PlayOutcome::NoSongStore;
    if (!scoreToMidi(document, -1, caret))
        return PlayOutcome::ConversionFailed;
    return play(document, 0, player);
}

PlayOutcome playFromCaret(SongDocument& document, CaretMan& caret, bool onlyCaretPart, PlayControl& player)
{
    // Read before the conversion, which may lay the score out again; play() checks the index
    // against the measure count afterwards.
    const int measure = caret.getMeasure();
    if (measure < 0)
        return PlayOutcome::NothingToPlay;
    if (!player.songStoreAvailable())
        return PlayOutcome::NoSongStore;
    if (!scoreToMidi(document, onlyCaretPart ? caret.getPart() : -1, &caret))
        return PlayOutcome::ConversionFailed;
    return play(document, measure, player);
}

int stopPlay(SongDocument& document, PlayControl& player)
{
    player.attachStream(&document.songStream());
    return player.stopPlay();
}

// ---- the part sound commands ----

namespace {

// The pitch-bend sensitivity in semitones by its position in the dialog's list.
constexpr std::array<int, 3> kPitchBendSemitones{0, 2, 12};
constexpr int kOctaveBend = 12;
constexpr int kDefaultVolume = 100;
constexpr int kDefaultReverb = 40;
constexpr int kDefaultExpression = 127;
constexpr int kBankStride = 128;

bool isOn(const SoundSetting& setting)
{
    return setting.position != -1;
}

int valueOr(const SoundSetting& setting, int unset)
{
    return isOn(setting) ? setting.value : unset;
}

} // namespace

PartSoundRefusal partQuickRefusal(const Score* score, const CaretMan& caret)
{
    const ScPartType* type = score ? score->getPartType(caret.getPart()) : nullptr;
    if (!type || isLyricOrChordNameKind(type->m_kind))
        return PartSoundRefusal::NotStaffPart;
    return PartSoundRefusal::None;
}

PartSoundRefusal partToneRefusal(const Score* score, const CaretMan& caret)
{
    if (caret.getMeasure() < 0)
        return PartSoundRefusal::NotInMeasure;
    return partQuickRefusal(score, caret);
}

PartToneChoice loadPartTone(const ScPartType& type, int part)
{
    const auto& sound = type.m_sound;
    PartToneChoice c;
    c.partNumber = part + 1;
    c.trackNumber = type.m_track;
    c.partName = type.m_label;
    c.channel = type.m_channel;

    c.portSet = isOn(sound[ScPartType::Port]);
    c.portIndex = valueOr(sound[ScPartType::Port], 0);

    // A program implies the tone group, whether or not the bank was set.
    const SoundSetting& bank = sound[ScPartType::Bank];
    c.toneSet = sound[ScPartType::Program].value != 0 || isOn(bank);
    if (c.toneSet) {
        // One stored number holds both halves of the bank: 130 gives 130 / 128 = 1 and 130 % 128 =
        // 2. Without a tone the three fields keep the defaults of PartToneChoice.
        c.bankMsb = bank.value / kBankStride;
        c.bankLsb = bank.value % kBankStride;
        c.programIndex = sound[ScPartType::Program].value;
    }

    c.reverbSet = isOn(sound[ScPartType::Reverb]);
    c.reverb = valueOr(sound[ScPartType::Reverb], kDefaultReverb);
    c.chorusSet = isOn(sound[ScPartType::Chorus]);
    c.chorus = valueOr(sound[ScPartType::Chorus], 0);
    // A volume other than the default shows as set, whatever its switch.
    const SoundSetting& volume = sound[ScPartType::Volume];
    // A stored 90 with the switch off therefore loads as set, while 100 with the switch off loads
    // as not set.
    c.volumeSet = volume.value != kDefaultVolume || isOn(volume);
    c.volume = volume.value;
    c.expressionSet = isOn(sound[ScPartType::Expression]);
    c.expression = valueOr(sound[ScPartType::Expression], kDefaultExpression);
    c.panSet = isOn(sound[ScPartType::Pan]);
    c.pan = valueOr(sound[ScPartType::Pan], 0);
    const SoundSetting& bend = sound[ScPartType::PitchBendRange];
    // Position 0 means not set, a stored 12 gives position 2, and any other value gives position
    // 1.
    c.pitchBendRange = !isOn(bend) ? 0 : bend.value == kOctaveBend ? 2 : 1;
    c.transposeSet = isOn(sound[ScPartType::Transpose]);
    c.transpose = valueOr(sound[ScPartType::Transpose], 0);
    return c;
}

SoundSettingsInput soundSettingsOf(const PartToneChoice& c)
{
    SoundSettingsInput in;
    in.portOn = c.portSet;
    in.port = c.portIndex;
    in.toneOn = c.toneSet;
    in.bankMsb = c.bankMsb;
    in.bankLsb = c.bankLsb;
    in.program = c.programIndex;
    in.reverbOn = c.reverbSet;
    in.reverb = c.reverb;
    in.chorusOn = c.chorusSet;
    in.chorus = c.chorus;
    in.volumeOn = c.volumeSet;
    in.volume = c.volume;
    in.expressionOn = c.expressionSet;
    in.expression = c.expression;
    in.panOn = c.panSet;
    in.pan = c.pan;
    // Only the list's own positions mean a range; anything else is "not set".
    const bool knownRange = c.pitchBendRange > 0 && c.pitchBendRange < static_cast<int>(kPitchBendSemitones.size());
    // Position 1 turns the range on with 2 semitones and position 2 with 12; position 0, a
    // negative one or 3 turns it off and stores 0.
    in.pitchBendRangeOn = knownRange;
    in.pitchBendRange = knownRange ? kPitchBendSemitones[static_cast<std::size_t>(c.pitchBendRange)] : 0;
    in.transposeOn = c.transposeSet;
    in.transpose = c.transpose;
    return in;
}

PartQuickChoice loadPartQuick(const ScPartType& type, int part)
{
    PartQuickChoice c;
    c.partNumber = part + 1;
    c.program = type.m_sound[ScPartType::Program].value;
    c.volume = type.m_sound[ScPartType::Volume].value;
    c.channel = type.m_channel;
    return c;
}

// ---- the application's song document ----

Score* ScoreSongDocument::getScore()
{
    // The document keeps ownership; the answer is null when it holds no score, which scoreToMidi
    // and play test for.
    return m_document.score.get();
}

CStream& ScoreSongDocument::songStream()
{
    return m_document.stream;
}

void ScoreSongDocument::clearSongStreams()
{
    m_document.stream.MmsClearStream();
    m_document.measure.MmsClearStream();
    m_document.stream2.MmsClearStream();
}

void ScoreSongDocument::updateAllViews()
{
    m_document.updateAllViews(nullptr, 0);
}

void ScoreSongDocument::reopenMeasureMap()
{
    // The map is opened over the song stream, so it has to be reopened once a conversion has
    // rewritten that stream.
    m_document.measure.OpenBeatMan(&m_document.stream);
}

void DocumentTransposer::transpose(ScoreDocument* document, int semitones)
{
    if (!document)
        return;
    // Every score document of the application is a CDotwenDoc.
    ScoreSongDocument song(static_cast<CDotwenDoc&>(*document));
    // The converter works on song, which is declared first and so is destroyed after it.
    Convert converter(false);
    converter.setDocument(song);
    converter.transpose(semitones);
}

} // namespace playback
