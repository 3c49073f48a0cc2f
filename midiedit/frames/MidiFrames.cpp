#include "midiedit/frames/MidiFrames.h"

#include "midiedit/frames/CChSeFrame.h"
#include "midiedit/frames/MidiFramePlaceholder.h"

QMdiSubWindow* createMidiFrame(MidiWindowKind kind, CDwScrDoc& document, QObject* mainFrame)
{
    switch (kind) {
    case MidiWindowKind::List:
        return new CChSeFrame(document, mainFrame);
    case MidiWindowKind::PianoRoll:
        // The piano roll's view goes into a CChPrFrame here once it exists.
        return new MidiFramePlaceholder(MidiFramePlaceholder::kPianoRoll, document, mainFrame);
    }
    return nullptr;
}
