#pragma once

// The piano-roll window: the frame around the piano roll's view.

#include "midiedit/frames/MidiChildFrame.h"

class CChPrFrame : public MidiChildFrame {
public:
    static constexpr const char* kCaption = "PianoRoll";
    static constexpr int kCloseValue = 0;

    CChPrFrame(QWidget* view, QObject* mainFrame, QWidget* parent = nullptr)
        : MidiChildFrame(view, QString::fromLatin1(kCaption), kCloseValue, mainFrame, parent)
    {
    }
};
