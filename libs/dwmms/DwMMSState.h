#pragma once

// The song store library's process-wide state back to how the library
// starts, the sequencer's with it: the single player and record controller
// hold no stream, and no window is registered for the store's notices. The
// shared page store stays joined: it belongs to every process that loads the
// library, not to one run.

#include <string>
#include <vector>

class DwMMSState {
public:
    DwMMSState() = delete;

    // This library's state and the rooms' below it (sequencer, platform).
    static void reset();
    // What a run should have released itself and did not: a stream still
    // attached to the player or the record controller (the stream is the
    // caller's and may be gone).
    static std::vector<std::string> leftovers();
};
