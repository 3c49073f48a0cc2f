#pragma once

// What the MIDI tool windows share: texts in the interface language, the
// labelled controls they are built of, and the hand-over of an insertion
// request that says why a press inserted nothing.

#include "midiedit/insert/CInsData.h"

#include <QString>

#include <string_view>

class CGraphUpd;
class CMothView;
class MidiSongDocument;
class QAbstractButton;
class QWidget;

namespace tool_support {

// The Japanese or the English text, by the interface language.
QString uiText(std::string_view japanese, std::string_view english);
// Names the control for a screen reader (and as its object name, for tests).
void name(QWidget& control, const QString& accessibleName, int id);
// Buttons of the tools never act as a dialog's default button.
void plainButton(QAbstractButton& button);
// Hands the request to the insertion; the reason of a press that inserted
// nothing is shown (and spoken) in a message box.
InsertResult insert(const CGraphUpd& request, MidiSongDocument* document);
// A cursor step of the views by ticks (back when forward is false).
void stepCursor(MidiSongDocument* document, std::int32_t ticks, bool forward);
// Undo through the insertion, the cursor following in the view.
void undo(MidiSongDocument* document, CMothView* view);

}  // namespace tool_support
