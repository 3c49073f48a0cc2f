/*
 * Installs the recorders and turns the synthesizer's audio off. The Qt test program calls this
 * after installing the Qt backends, so the recorders are installed last.
 */
#include "support/TestDefaults.h"

#include "platform/midiport/SynthMidiOut.h"
#include "support/RecordingBrailleDisplay.h"
#include "support/RecordingPrompter.h"
#include "support/RecordingSound.h"
#include "support/RecordingSpeech.h"

void installTestDefaults()
{
    RecordingPrompter::install();
    RecordingSpeech::install();
    RecordingSound::install();
    RecordingBrailleDisplay::install();
    platform::setSynthAudio(platform::SynthAudio::None);
}
