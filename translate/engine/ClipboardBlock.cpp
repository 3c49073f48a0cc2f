/*
 * Turns symbol codes into clipboard blocks of little-endian 32-bit words and back. A block holds
 * the part count and then, for each part, a symbol count followed by that many codes.
 * encodeSymbolList writes the one-part form, while encodePartBlock writes the caller's words as
 * they are and adds a closing 0. decodeBlock checks each count against the remaining words before
 * using it.
 */
#include "translate/engine/ClipboardBlock.h"

#include "model/dictionary/SymbolDictionary.h"

namespace {

constexpr std::size_t kWordBytes = 4;

void putWord(std::vector<std::uint8_t>& out, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(word >> shift));
}

// Does no range check; callers make sure that the word lies within the block. The bytes 2C 01 00
// 00 give 300.
std::uint32_t wordAt(std::span<const std::uint8_t> bytes, std::size_t index)
{
    const std::size_t at = index * kWordBytes;
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8
        | static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The kind is checked before the lookup, and the entry found must carry exactly the code asked
// for.
bool isDictionarySign(SymbolCode code)
{
    const int kind = symbolCodeKind(code);
    if (kind < 0 || kind > kLastSignKind)
        return false;
    const DiWord* entry = SymbolDictionary::instance().entryForCode(code);
    return entry != nullptr && entry->code == code;
}

std::optional<ClipboardBlock> refuse(std::string* problem, std::string reason)
{
    if (problem)
        *problem = std::move(reason);
    return std::nullopt;
}

} // namespace

int ClipboardBlock::symbolTotal() const
{
    std::size_t total = 0;
    for (const auto& part : parts)
        total += part.size();
    return static_cast<int>(total);
}

std::vector<std::uint8_t> encodeSymbolList(std::span<const SymbolCode> codes)
{
    std::vector<std::uint8_t> out;
    out.reserve((codes.size() + 2) * kWordBytes);
    // Two codes a and b give the words 1, 2, a, b, which is 16 bytes.
    putWord(out, 1);
    putWord(out, static_cast<std::uint32_t>(codes.size()));
    for (SymbolCode code : codes)
        putWord(out, code);
    return out;
}

std::vector<std::uint8_t> encodePartBlock(std::span<const int> words)
{
    std::vector<std::uint8_t> out;
    out.reserve((words.size() + 1) * kWordBytes);
    for (int word : words)
        putWord(out, static_cast<std::uint32_t>(word));
    putWord(out, 0);
    return out;
}

std::optional<std::int32_t> blockFirstWord(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kWordBytes)
        return std::nullopt;
    return static_cast<std::int32_t>(wordAt(bytes, 0));
}

std::optional<ClipboardBlock> decodeBlock(std::span<const std::uint8_t> bytes, std::string* problem)
{
    if (bytes.size() % kWordBytes != 0)
        return refuse(problem, "the block is not made of whole 32-bit words");
    const std::size_t words = bytes.size() / kWordBytes;
    if (words < 1)
        return refuse(problem, "the block is empty");
    const auto partCount = static_cast<std::int32_t>(wordAt(bytes, 0));
    // Each part needs at least its count word.
    if (partCount < 1 || static_cast<std::size_t>(partCount) > words - 1)
        return refuse(problem, "the part count does not fit the block");
    ClipboardBlock block;
    block.parts.resize(static_cast<std::size_t>(partCount));
    std::size_t at = 1;
    for (auto& part : block.parts) {
        if (at >= words)
            return refuse(problem, "a part count lies beyond the block");
        const auto count = static_cast<std::int32_t>(wordAt(bytes, at++));
        // at has already moved past the count word and is at most words, so the subtraction cannot
        // wrap. With 4 words and one part, at is 2 and a count of up to 2 fits.
        if (count < 0 || static_cast<std::size_t>(count) > words - at)
            return refuse(problem, "a symbol count does not fit the block");
        part.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            const SymbolCode code = wordAt(bytes, at++);
            if (!isDictionarySign(code))
                return refuse(problem, "a code is not a sign of the dictionary");
            part.push_back(code);
        }
    }
    // Words left over after the last part are not examined.
    return block;
}
