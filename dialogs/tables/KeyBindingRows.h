#pragma once

// The rows of the key list of the score window, by topic, in Japanese and in
// English. Each row is the action, tab characters, and the key.

#include <array>
#include <span>
#include <string>
#include <string_view>

struct KeyBindingTopic {
    int listId;
    std::string_view japaneseLabel;
    std::string_view englishLabel;
    std::span<const std::string_view> japaneseRows;
    std::span<const std::string_view> englishRows;
};

extern const std::array<KeyBindingTopic, 5> kKeyBindingTopics;

// One row split into its action (without the blanks that line its key up)
// and its key. A row without a tab keeps its key after its last run of two
// blanks, or after its last blank.
struct KeyBindingRow {
    std::string_view action;
    std::string_view key;
};
KeyBindingRow splitKeyBindingRow(std::string_view row);

// A key as both languages' rows name it: without the Japanese name in
// brackets after it ("Ctrl+↑(上矢印)" is "Ctrl+↑"), with a plain plus for the
// full-width one.
std::string commonKeyName(std::string_view key);
