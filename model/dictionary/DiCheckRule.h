#pragma once

// Input-check rules that the translator applies to every recognised sign of a
// kind. They are fixed by the program, not read from the dictionary file, and
// attached to every kind loaded with a non-empty grid.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The state words a rule can test, filled by the translator from its leaf
// state (the model does not know the translator's types).
struct DiCheckState {
    std::uint32_t onBits = 0;        // selector 0: m_on_bits of the leaf's part mode
    std::uint32_t pendingSigns = 0;  // selector 1 (mask bit 31 clear)
    std::uint32_t pendingSigns2 = 0; // selector 1 (mask bit 31 set)
    std::uint32_t modeFlags = 0;     // selector 2: the leaf's modeFlags
};

struct DiCheckRule {
    std::int32_t selector = 0;
    std::uint32_t mask = 0;
    std::uint32_t expected = 0;
    std::string_view message; // Japanese only, shown as it is in both languages
    std::int32_t level = 0;   // message level of the reading when the rule fails

    // 1 when (state word AND mask) equals (expected AND mask); otherwise copies
    // message and level to the outputs and returns 0.
    int test(const DiCheckState& state, std::string& outMessage, int& outLevel) const;
};

// The fixed rules of a kind, in the order they run (empty for kinds without rules).
std::span<const DiCheckRule> checkRulesForKind(int kind);
