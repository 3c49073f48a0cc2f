#pragma once

// The menu texts of the application's commands in Japanese and English, as
// one table by command id. A text may end in a tab and the accelerator shown.

#include <string_view>

struct CommandText {
    int id;
    std::string_view japanese;
    std::string_view english;
};

// Null when the command has no text of its own.
const CommandText* findCommandText(int id);
