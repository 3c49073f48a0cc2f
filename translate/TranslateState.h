#pragma once

// The translate room's process-wide state in one place: its service slots
// and string tables, over the model's state.

#include <string>
#include <vector>

class TranslateState {
public:
    // Back to the start-up state of this room and the rooms below it.
    static void reset();
    // What a caller still holds in this room or below (an installed service, a current score).
    static std::vector<std::string> leftovers();
};

// Registers the string tables of this room and the rooms below it.
void registerTranslateStrings();
