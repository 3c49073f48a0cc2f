#pragma once

// The process-wide state of the model room in one place: the current score,
// the installed services, the dictionary, the automatic backup, the embosser
// settings and the paper table. The room's string tables are registered once
// at start-up (registerModelStrings) and are not state: they never change.

#include <string>
#include <vector>

class ModelState {
public:
    ModelState() = delete;

    // Everything back to how the program starts, then the rooms below (song
    // store, sequencer, platform). A dictionary loaded from the program
    // folder stays loaded (it is read-only and costly to load); any other
    // dictionary is dropped.
    static void reset();
    // What a run should have released itself and did not, here and below: a
    // current score or layout still set (they point into a score that may be
    // gone), a service still installed (its installer may be gone).
    static std::vector<std::string> leftovers();
};
