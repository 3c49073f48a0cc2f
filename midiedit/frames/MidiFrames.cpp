/*
 * Builds the child frame for a window kind around a view of the document. The list frame makes its
 * own view, while the other views are made here and given the document before the frame takes
 * them. No parent is passed, so placing the frame is left to the caller.
 */
#include "midiedit/frames/MidiFrames.h"

#include "midiedit/CEventView.h"
#include "midiedit/CRollView.h"
#include "midiedit/document/CDwScrDoc.h"
#include "midiedit/frames/CChCeFrame.h"
#include "midiedit/frames/CChPrFrame.h"
#include "midiedit/frames/CChSeFrame.h"

QMdiSubWindow* createMidiFrame(MidiWindowKind kind, CDwScrDoc& document, QObject* mainFrame)
{
    switch (kind) {
    case MidiWindowKind::List:
        return new CChSeFrame(document, mainFrame);
    case MidiWindowKind::PianoRoll: {
        auto* view = new CRollView;
        view->setDocument(&document);
        return new CChPrFrame(view, mainFrame);
    }
    case MidiWindowKind::ValueView: {
        auto* view = new CEventView;
        view->setDocument(&document);
        return new CChCeFrame(view, mainFrame);
    }
    }
    return nullptr;
}
