#pragma once

// The MIDI list window: the event list of the document's song.

#include "midiedit/frames/MidiChildFrame.h"

class CDwScrDoc;
class CStepView;

class CChSeFrame : public MidiChildFrame {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "EventList";
    static constexpr int kCloseValue = 2;

    CChSeFrame(CDwScrDoc& document, QObject* mainFrame, QWidget* parent = nullptr);
    CStepView* view() const { return m_view; }

private:
    CStepView* m_view;
};
