#include "midiedit/frames/MidiFrames.h"

#include "midiedit/frames/MidiFramePlaceholder.h"

QMdiSubWindow* createMidiFrame(MidiWindowKind kind, CDwScrDoc& document, QObject* mainFrame)
{
    const int placeholderKind =
        kind == MidiWindowKind::List ? MidiFramePlaceholder::kListWindow : MidiFramePlaceholder::kPianoRoll;
    return new MidiFramePlaceholder(placeholderKind, document, mainFrame);
}
