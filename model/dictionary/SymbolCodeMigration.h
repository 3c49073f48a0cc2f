#pragma once

// Renumbering of stored symbol codes: the dictionary's kinds, rows and columns
// changed as it grew, and every score file records the dictionary version it
// was written with. Older codes are brought to today's numbering before they
// are looked up.

#include <cstdint>
#include <string_view>

class DiWord;

inline constexpr std::string_view kCurrentDictionaryTag = "D5.0495";

// The code in the current numbering; a current or unknown tag keeps the code.
std::uint32_t migrateSymbolCode(std::string_view tag, std::uint32_t code);

// The current column of an old bar-line (kind 39) column; columns past the
// table are kept.
int remapBarLineColumn(int column);

// The same renumbering with the tag classified once, for the many codes of one file.
class SymbolCodeMigrator {
public:
    explicit SymbolCodeMigrator(std::string_view tag);
    std::uint32_t migrate(std::uint32_t code) const;
    bool isCurrent() const { return m_position == 0; }

    // The dictionary entry of a stored code after migration; null when the
    // code names no entry. A code outside the dictionary's kinds shows the
    // broken-data message for the first such code of the file only, so a
    // damaged file gives one message, not one per symbol.
    const DiWord* lookUp(std::uint32_t storedCode);

private:
    int m_position;      // 1 oldest ... 32 current; 0 current or unknown (nothing to do)
    bool m_version310;   // "DVersion=3.10" skips the last corrections of one step
    bool m_reportedBroken = false;
};
