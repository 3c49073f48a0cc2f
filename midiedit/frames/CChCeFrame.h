#pragma once

// The value view's window: the frame around the value view.

#include "midiedit/frames/MidiChildFrame.h"

class CChCeFrame : public MidiChildFrame {
public:
    static constexpr const char* kCaption = "ValueView";
    static constexpr int kCloseValue = 1;

    CChCeFrame(QWidget* view, QObject* mainFrame, QWidget* parent = nullptr)
        : MidiChildFrame(view, QString::fromLatin1(kCaption), kCloseValue, mainFrame, parent)
    {
    }
};
