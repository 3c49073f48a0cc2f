#pragma once

// The blocks the editor puts on the clipboard, as 32-bit little-endian words:
//
// - a symbol list (a copied selection): 1, the count n, then n symbol codes;
// - a part/measure block: the part count p, then for each part its symbol
//   count followed by its codes, then one spare word (written as 0).
//
// A block of one part reads like a symbol list. The clipboard is outside
// input: a block is read only when every count fits its bytes and every code
// names a sign of the dictionary.

#include "model/dictionary/SymbolCode.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct ClipboardBlock {
    // The codes of each part of the block, in order.
    std::vector<std::vector<SymbolCode>> parts;

    int partCount() const { return static_cast<int>(parts.size()); }
    int symbolTotal() const;
};

// Clipboard format of a symbol list or a block copied part by part.
inline constexpr const char* kTenjiFormat = "DotwenTenji";
// Clipboard format of a block of all parts over a range of measures.
inline constexpr const char* kTenjiAllPartsFormat = "DotwenTenjiAP";

std::vector<std::uint8_t> encodeSymbolList(std::span<const SymbolCode> codes);
// `words` as Score::collectSymbolCodes gives them (p, then count and codes of
// each part); the spare word is added.
std::vector<std::uint8_t> encodePartBlock(std::span<const int> words);

// The first word of a block, or nullopt when it has none.
std::optional<std::int32_t> blockFirstWord(std::span<const std::uint8_t> bytes);

// The block read back; nullopt, with the reason in `problem`, when a count
// does not fit the bytes or a code is not a sign of the loaded dictionary.
std::optional<ClipboardBlock> decodeBlock(std::span<const std::uint8_t> bytes, std::string* problem = nullptr);
