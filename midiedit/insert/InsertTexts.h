#pragma once

// The texts of the insertion: why a press inserted nothing.

namespace insert_texts {

inline constexpr int kNoDocument = 9700;
inline constexpr int kBadCount = 9701;
inline constexpr int kBadStep = 9702;
inline constexpr int kBadLength = 9703;
inline constexpr int kStoreError = 9704;

// Registers the texts (once, at start).
void registerStrings();

}  // namespace insert_texts
