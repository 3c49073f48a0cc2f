#pragma once

// What a screen reader sees of the MIDI windows, whose views draw their
// content themselves: the event list is a table whose current cell holds the
// focus; the on-screen keyboard's keys are items, the pointed key focused;
// the piano roll's cursor and the key at its middle are items that take the
// focus in turn, and the value view's cursor is its one item; the play
// panel's readouts have values; the child frames leave the focus to their
// views. A move gives the reader one event: the focus on the new item, or
// the new name of the item that keeps it.

class QWidget;

// Registers the interfaces (once a process). Given a widget, also drops an
// interface made for it while its base classes were being built, so that
// the next question gets the widget's own.
void installMidiAccessibility(QWidget* widget = nullptr);

namespace midi_accessibility {

// The focus went to the item (moved), or the focused item's text changed.
// Nothing while no screen reader listens.
void announceItem(QWidget& view, int item, bool moved);

}  // namespace midi_accessibility
