#pragma once

// The process-wide table of every braille music sign the program knows,
// read once from "Dictionary.csv" and the explanation files beside the
// program and read-only afterwards. Lookups answer pointers into the table
// that stay valid until the dictionary is reset (only tests reset it).
//
// Lookups never read outside a table: an entry asked for outside its kind's
// grid answers an empty entry (code kNoSymbolCode) instead.

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/DiKind.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolCode.h"

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SymbolDictionary {
public:
    // Key tables: 0-9 the digits "0"-"9", 10-35 the letters "a"-"z", then
    // letters (eDLetter), kana (eDKana) and numbers (eDNumber).
    static constexpr int kKeyTableCount = 39;
    static constexpr int kLetterKeyTable = 36;
    static constexpr int kKanaKeyTable = 37;
    static constexpr int kNumberKeyTable = 38;
    // Fixed words the translator recognises from the end backwards.
    static constexpr int kKanaFixedWord = 0;
    static constexpr int kLetterFixedWord = 1;

    static SymbolDictionary& instance();
    // Drops every entry; pointers handed out before die (tests only).
    static void reset();
    // The same, unless the dictionary is the program's own from the program
    // folder: that one is read-only and costly to load, so a reset of the
    // process state keeps it, while a dictionary a test loaded goes.
    static void resetUnlessShipped();

    // Loads "Dictionary.csv" and explain/ from the program folder. 1 when the
    // dictionary is (or already was) loaded; 0 after showing a failure
    // message in a box, leaving the dictionary empty so that a later call
    // tries again.
    int load();
    // The same from another folder (tests, tools).
    int loadFrom(const std::filesystem::path& folder);

    // 72 once loaded, 0 before.
    int kindCount() const { return m_loaded ? kDictionaryKindCount : 0; }
    bool isLoaded() const { return m_loaded; }
    // Loaded from the program folder (load()).
    bool isShipped() const;

    // Code and entry access.
    const DiWord* getEntry(int kind, int row, int column) const;
    const DiWord* entryForCode(SymbolCode code) const;
    // Null for a row or column outside the grid; null after the message
    // "The data is broken." for a kind above 70.
    const DiWord* getEntryByCode(SymbolCode code) const;
    const DiKind& getKind(int kind) const;
    DiKind& getKind(int kind);
    // Kind below 70, inside the grid, and an entry read from the file.
    bool isDefined(int kind, int row, int column) const;
    int getKindFlag(int kind) const;

    // Lookups by text.
    const DiWord* findByName(int kind, std::string_view name) const;
    const DiWord* findInRow(int kind, int row, std::string_view text) const;
    // Input type 1 music symbols, 2 letters, 3 kana, 4 numbers. `length` gets
    // the number of UTF-8 bytes of `text` the match consumed.
    SymbolCode findCodeForText(int inputType, std::string_view text, int& length) const;
    SymbolCode findCodeForChar(int inputType, std::string_view text) const;

    // Lookups by cell.
    std::span<const DiWord* const> entriesForBrailleChar(char character) const;
    std::span<const DiWord* const> entriesForCell(const DotsRecord& dots) const;
    std::span<const DiWord* const> entriesForCellIndex(int cellIndex) const;
    // The entry a typed or read cell becomes; null when the cell has no entry.
    const DiWord* noteEntryForChar(char character, bool musicPart, int mode, bool noBreak,
                                   int breakCount) const;
    const DiWord* noteEntryForDots(const DotsRecord& dots, bool musicPart, int mode, bool noBreak,
                                   int breakCount) const;
    // What noteEntryForChar gives a cell within a line in the first entry
    // mode, from a table: a braille file asks it for every cell it holds.
    const DiWord* plainEntryForChar(char character) const
    {
        return m_plainEntries[static_cast<unsigned char>(character)];
    }
    bool isWordSignBraille(std::string_view braille) const;
    const std::vector<std::string>& wordSigns() const { return m_wordSigns; }

    // Key table `index` (0-38); empty outside.
    std::span<const SymbolCode> keyTable(int index) const;
    // The two fixed word sequences, kKanaFixedWord and kLetterFixedWord.
    const std::array<std::vector<const DiWord*>, 2>& fixedWords() const { return m_fixedWords; }

private:
    SymbolDictionary() = default;
    void clear();
    void showMessage(const std::string& text) const;
    void buildCellLists();
    void buildWordSigns();
    void buildKeyTables();
    void buildFixedWords();
    const std::vector<SymbolCode>* tableForInput(int inputType, std::string_view text) const;

    bool m_loaded = false;
    std::filesystem::path m_folder;  // where the loaded dictionary came from
    std::vector<DiKind> m_kinds;
    std::array<std::vector<const DiWord*>, kBrailleCellCount> m_cellLists;
    std::array<const DiWord*, 256> m_plainEntries{};
    std::vector<std::string> m_wordSigns;
    std::array<std::vector<SymbolCode>, kKeyTableCount> m_keyTables;
    std::array<std::vector<const DiWord*>, 2> m_fixedWords;
};
