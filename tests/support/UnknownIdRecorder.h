#pragma once

// While it lives, string ids that have no text are recorded here instead of
// failing the test, for tests of what happens with such an id.

#include "platform/strings/StringTable.h"

#include <vector>

class UnknownIdRecorder {
public:
    UnknownIdRecorder();
    ~UnknownIdRecorder();
    UnknownIdRecorder(const UnknownIdRecorder&) = delete;
    UnknownIdRecorder& operator=(const UnknownIdRecorder&) = delete;

    std::vector<int> ids;

private:
    platform::StringTable::UnknownIdHandler m_previous;
};
