#pragma once

// The rows of the key list of the score window, by topic, in Japanese and in
// English. Each row is the action, tab characters, and the key.

#include <array>
#include <span>
#include <string_view>

struct KeyBindingTopic {
    int listId;
    std::string_view japaneseLabel;
    std::string_view englishLabel;
    std::span<const std::string_view> japaneseRows;
    std::span<const std::string_view> englishRows;
};

extern const std::array<KeyBindingTopic, 5> kKeyBindingTopics;
