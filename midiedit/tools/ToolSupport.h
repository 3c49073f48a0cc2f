#pragma once

// What the MIDI tool windows share: texts in the interface language, the
// labelled controls they are built of, and the hand-over of an insertion
// request that says why a press inserted nothing.

#include "midiedit/insert/CInsData.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CGraphUpd;
class CMothView;
class MidiSongDocument;
class QAbstractButton;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tool_support {

// The Japanese or the English text, by the interface language.
QString uiText(std::string_view japanese, std::string_view english);
// Names the control for a screen reader (and as its object name, for tests).
void name(QWidget& control, const QString& accessibleName, int id);
// Buttons of the tools never act as a dialog's default button.
void plainButton(QAbstractButton& button);
// A named push button of the tools (a plain button).
QPushButton* pushButton(QWidget& parent, const QString& label, int id);
// A named step spin: it rests in the middle of its range 0 to 2, and a
// step up or down goes back to rest at once and calls `onStep` with +1 or -1.
QSpinBox* stepSpin(QWidget& parent, const QString& accessibleName, int id, std::function<void(int)> onStep);
// A note to insert at a tick: its length in ticks, gate in per cent,
// duration id, dots, tuplet (division index) with its count text, and the
// packed note (-1: the note the insertion chooses).
struct NoteInsertion {
    std::int32_t tick;
    std::int32_t length;
    std::int32_t gate;
    std::int32_t durationId;
    std::int32_t dots;
    std::int32_t tuplet;
    std::string countText;
    std::int32_t packedNote;
};
CGraphUpd noteRequest(const NoteInsertion& note);
// Hands the request to the insertion; the reason of a press that inserted
// nothing is shown (and spoken) in a message box.
InsertResult insert(const CGraphUpd& request, MidiSongDocument* document);
// A cursor step of the views by ticks (back when forward is false).
void stepCursor(MidiSongDocument* document, std::int32_t ticks, bool forward);
// Undo through the insertion, the cursor following in the view.
void undo(MidiSongDocument* document, CMothView* view);

}  // namespace tool_support
