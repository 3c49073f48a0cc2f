#pragma once

// The one way the main frame reaches the MIDI windows: it asks for the child
// frame of a kind over the document's song. The frame posts its notices
// (closed, tool commands, positions) back to the main frame as
// FrameMessageEvents.

class CDwScrDoc;
class QMdiSubWindow;
class QObject;

// The value view has a window of its own, which no command of the program opens.
enum class MidiWindowKind { PianoRoll = 0, ValueView = 1, List = 2 };

// A new child frame (deleted when closed) over the song of `document`.
QMdiSubWindow* createMidiFrame(MidiWindowKind kind, CDwScrDoc& document, QObject* mainFrame);
