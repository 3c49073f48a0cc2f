// The play commands of the score window: convert the score into the
// document's song, then play it from the first measure or the caret's.

#include "app/CDotwenDoc.h"
#include "app/CDotwenView.h"
#include "app/Playback.h"
#include "app/ScoreCommands.h"
#include "model/lines/CaretMan.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

namespace {

// A play that could not start tells the user why; playing itself is silent.
void reportPlayOutcome(playback::PlayOutcome outcome)
{
    using playback::PlayOutcome;
    if (outcome == PlayOutcome::ConversionFailed)
        platform::MsgBox::show(std::string(platform::localeText(
            "楽譜を演奏データに変換できませんでした。", "The score could not be converted for playing.")));
    else if (outcome == PlayOutcome::PlayFailed)
        platform::MsgBox::show(std::string(
            platform::localeText("演奏を始められませんでした。", "Playing could not be started.")));
}

} // namespace

void CDotwenView::onPlayAll(const ScoreCommand&)
{
    m_trans.cancelSpeech();
    if (inquire(playback::kPlayAllDescription.japanese, playback::kPlayAllDescription.english))
        return;
    playback::ScoreSongDocument song(m_document);
    reportPlayOutcome(playback::playAll(song, m_caret.get(), playback::defaultPlayControl()));
}

void CDotwenView::onPlayFromCaret(const ScoreCommand& command)
{
    const bool onlyCaretPart = command.id == 42664;
    const playback::CommandDescription& text =
        onlyCaretPart ? playback::kPlayCaretPartDescription : playback::kPlayFromCaretDescription;
    m_trans.cancelSpeech();
    if (inquire(text.japanese, text.english))
        return;
    playback::ScoreSongDocument song(m_document);
    const playback::PlayOutcome outcome =
        playback::playFromCaret(song, *m_caret, onlyCaretPart, playback::defaultPlayControl());
    reportPlayOutcome(outcome);
}

void CDotwenView::onStopPlay(const ScoreCommand&)
{
    playback::ScoreSongDocument song(m_document);
    playback::stopPlay(song, playback::defaultPlayControl());
}
