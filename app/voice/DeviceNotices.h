#pragma once

// The notices of a speech engine or a braille display that cannot be
// reached, and of a play timer without real-time priority: each is told once
// a run, where a screen reader reads it, and the program goes on.

namespace device_notices {

// Tells in the status bar of the main window that Dotwen's own speech is off,
// when speech is switched on and no speech engine answers. True when the
// notice was shown now.
bool tellWhenSpeechIsOff();
// Tells in a message box that the braille display switched on in the
// settings cannot be reached. True when the notice was shown now.
bool tellDisplayNotReached();
// Tells in the status bar that playing may come late, and why, when the play
// timer runs at normal priority. True when the notice was shown now.
bool tellWhenPlayTimingMayWaver();
// Lets every notice be told again (tests start each case afresh).
void forgetTold();

} // namespace device_notices
