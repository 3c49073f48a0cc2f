// The play commands of the score window: convert the score into the
// document's song, then play it from the first measure or the caret's; and
// the sound settings of the caret's part.

#include "app/common/AppStrings.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/output/Playback.h"
#include "app/score/ScoreCommands.h"
#include "app/voice/DeviceNotices.h"
#include "model/lines/CaretMan.h"
#include "model/score/Score.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

namespace {

// A play that could not start tells the user why; one that started says
// nothing, unless its timing may waver (once a run).
void reportPlayOutcome(playback::PlayOutcome outcome)
{
    using playback::PlayOutcome;
    int text = 0;
    switch (outcome) {
    case PlayOutcome::Playing:
        device_notices::tellWhenPlayTimingMayWaver();
        return;
    case PlayOutcome::NothingToPlay:
        return;
    case PlayOutcome::NoSongStore:
        text = app_strings::kSongStoreUnavailable;
        break;
    case PlayOutcome::ConversionFailed:
        text = app_strings::kPlayNotConverted;
        break;
    case PlayOutcome::NoMidiPort:
        text = app_strings::kPlayNoMidiPort;
        break;
    case PlayOutcome::NoSynthesizer:
        text = app_strings::kPlayNoSynthesizer;
        break;
    case PlayOutcome::NoTimer:
        text = app_strings::kPlayNoTimer;
        break;
    case PlayOutcome::PlayFailed:
        text = app_strings::kPlayNotStarted;
        break;
    }
    platform::MsgBox::show(app_strings::load(text), platform::MbButtons::Ok, platform::MbIcon::Warning);
}

// Tells why a part sound command does not open its dialog; false when it may.
bool refusePartSound(playback::PartSoundRefusal refusal)
{
    using playback::PartSoundRefusal;
    if (refusal == PartSoundRefusal::NotInMeasure)
        platform::MsgBox::show(playback::kMoveToPartLine);
    else if (refusal == PartSoundRefusal::NotStaffPart)
        platform::MsgBox::show(app_strings::load(app_strings::kMoveToStaffPart));
    return refusal != PartSoundRefusal::None;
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
    // The part's own play takes its keys from the accelerator once more.
    if (onlyCaretPart)
        setCommandFlag();
    reportPlayOutcome(outcome);
}

void CDotwenView::scoreToMidi(int part)
{
    setCommandFlag();
    playback::ScoreSongDocument song(m_document);
    playback::scoreToMidi(song, part, m_caret.get());
    m_document.songChanged = 0;
}

void CDotwenView::onStopPlay(const ScoreCommand&)
{
    playback::ScoreSongDocument song(m_document);
    playback::stopPlay(song, playback::defaultPlayControl());
}

void CDotwenView::onPartTone(const ScoreCommand&)
{
    Score* current = score();
    if (refusePartSound(playback::partToneRefusal(current, *m_caret)))
        return;
    const int part = m_caret->getPart();
    ScPartType& type = *current->getPartType(part);
    PartToneChoice choice = playback::loadPartTone(type, part);
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->partTone(choice) : DialogOutcome::NotAvailable))
        return;
    type.setSoundSettings(choice.trackNumber, playback::soundSettingsOf(choice));
    // The settings are part of the score file: closing must offer to save them.
    setModified(true);
}

void CDotwenView::onPartQuick(const ScoreCommand&)
{
    Score* current = score();
    if (refusePartSound(playback::partQuickRefusal(current, *m_caret)))
        return;
    const int part = m_caret->getPart();
    PartQuickChoice choice = playback::loadPartQuick(*current->getPartType(part), part);
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->partQuick(choice) : DialogOutcome::NotAvailable))
        return;
    m_trans.applyPartQuickSettings(part, choice.volume, choice.program);
}
