#pragma once

// What every test program sets up before its first test: recorders in place
// of the message boxes, the speech engine and the sound output, so that no
// test waits on a box, needs a speech server or plays a sound unless it
// chooses the real backend itself; and the built-in synthesizer without a
// sound device.
void installTestDefaults();
