/*
 * Converts the score into the document's song and plays that song from a measure. Both play
 * entries run scoreToMidi first and go on to play only if it succeeds, because the stream and the
 * measures' start ticks must match. The document and the player are reached through interfaces;
 * ScoreSongDocument adapts the application's document to the first.
 */
#include "app/Playback.h"

#include "app/CDotwenDoc.h"
#include "layout/LayoutRoomServices.h"
#include "libs/dwmms/CPlayMidi.h"
#include "libs/dwmms/CStream.h"
#include "midiedit/convert/Convert.h"
#include "model/lines/CaretMan.h"
#include "model/score/Score.h"
#include "translate/TranslateServices.h"

#include <stdexcept>

namespace playback {
namespace {

class SongStorePlayer final : public PlayControl {
public:
    void attachStream(CStream* stream) override { GetPlayMidi()->AttachStream(stream); }
    int seekPlay(std::int32_t tick) override { return GetPlayMidi()->MidSeekPlay(tick); }
    int stopPlay() override { return GetPlayMidi()->MidStopPlay(); }
};

std::int32_t measureTick(const Score& score, int measure)
{
    return score.getMeasure(measure).getStartOffset();
}

PlayOutcome play(SongDocument& document, int measure, PlayControl& player)
{
    const Score* score = document.getScore();
    // Measures count from 0, so a score of four accepts 0 to 3; an empty score refuses even 0.
    if (!score || measure < 0 || measure >= score->getMeasureCount())
        return PlayOutcome::NothingToPlay;
    // The player needs the stream before it seeks in it. A negative answer from the seek means
    // that playing failed.
    player.attachStream(&document.songStream());
    return player.seekPlay(measureTick(*score, measure)) < 0 ? PlayOutcome::PlayFailed : PlayOutcome::Playing;
}

} // namespace

PlayControl& defaultPlayControl()
{
    // Created at the first call and shared by all later callers.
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
    {
        // The converter lives only in this block, so it is gone before the measure map is reopened
        // and the views are updated.
        Convert converter(true);
        converter.setDocument(document);
        converter.layoutMeasureTicks();
        // Laying the score out again runs the converter's hooks for every symbol.
        if (BrailleLayout* layout = TranslateServices::layout.get())
            layout->relayout();
        result = converter.convertScore(part);
        error = converter.firstError();
        // The score must not keep a pointer to the local converter, which is destroyed at the end
        // of this block.
        score->setConverter(nullptr);
    }
    // Only the application's own document has a measure map; other SongDocument types skip this.
    if (auto* song = dynamic_cast<ScoreSongDocument*>(&document))
        song->reopenMeasureMap();
    document.updateAllViews();
    if (caret && caret->hasSavedPosition())
        caret->restorePosition();
    // Both conditions are needed: a result of 1 with a recorded error still counts as failed.
    return result == 1 && error == 0;
}

PlayOutcome playAll(SongDocument& document, CaretMan* caret, PlayControl& player)
{
    if (!scoreToMidi(document, -1, caret))
        return PlayOutcome::ConversionFailed;
    return play(document, 0, player);
}

PlayOutcome playFromCaret(SongDocument& document, CaretMan& caret, bool onlyCaretPart, PlayControl& player)
{
    // Read before the conversion, which lays the score out again and moves the caret's saved
    // position back.
    const int measure = caret.getMeasure();
    if (measure < 0)
        return PlayOutcome::NothingToPlay;
    // Part -1 converts all parts, as in playAll.
    if (!scoreToMidi(document, onlyCaretPart ? caret.getPart() : -1, &caret))
        return PlayOutcome::ConversionFailed;
    return play(document, measure, player);
}

int stopPlay(SongDocument& document, PlayControl& player)
{
    player.attachStream(&document.songStream());
    return player.stopPlay();
}

// ---- the application's song document ----

Score* ScoreSongDocument::getScore()
{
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
    // Opened again over the song stream after each conversion, since the stream's contents have
    // changed.
    m_document.measure.OpenBeatMan(&m_document.stream);
}

void DocumentTransposer::transpose(ScoreDocument* document, int semitones)
{
    if (!document)
        return;
    // Every score document of the application is a CDotwenDoc.
    ScoreSongDocument song(static_cast<CDotwenDoc&>(*document));
    Convert converter(false);
    converter.setDocument(song);
    converter.transpose(semitones);
}

} // namespace playback
