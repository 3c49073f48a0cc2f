#pragma once

// One entry of the symbol dictionary: the braille, names, spoken forms, key
// and texts of one sign, addressed by its SymbolCode. Entries live in the
// process-wide SymbolDictionary and are shared by pointer, never copied by
// the score.

#include "model/dictionary/SymbolCode.h"

#include <cstdint>
#include <string>

class DiWord {
public:
    SymbolCode code = kNoSymbolCode; // the entry's own code; kNoSymbolCode for an empty or dummy entry
    std::int32_t textType = 9;       // 1 hex-coded bytes, 9 no text, other values plain text
    std::string text;                // what the sign stands for (type 1: raw glyph bytes of the music font)
    std::string braille;             // one ASCII-braille character per cell
    std::string name;                // found by SymbolDictionary::findByName, printed by dump
    std::string displayName;         // shown in symbol descriptions
    std::string spokenName;          // Japanese spoken long form
    std::string spokenShort;         // Japanese spoken short form; second key of kana entries
    std::int32_t extraNumber = 0;    // 110 when the file gave 0; 0 only for dummy and default entries
    bool preferred = false;          // first reading of its first braille cell
    std::int32_t reserved = 0;
    std::string key;                 // typed text that enters the sign
    std::int32_t keyClass = 0;       // odd and below 8 music tables, 9 letters, 17 kana, 33 numbers
    std::int32_t auxNumber = 0;
    std::string spokenNameEn;        // English spoken long form
    std::string spokenShortEn;       // English spoken short form
    std::string extraText;

    int kind() const { return symbolCodeKind(code); }
    int row() const { return symbolCodeRow(code); }
    int column() const { return symbolCodeColumn(code); }

    // eDExpress with a column other than 0, eDAbbrev row 2 with a column other
    // than 0, or eDPracticeNumber column 1.
    bool isLineStartSign() const;
    // eDNote, row 7, column 0-8.
    bool isNoteRow7() const { return kind() == eDNote && row() == 7 && column() <= 8; }
    // eDDynamics, eDCresAbbrev or eDCresStart.
    bool isKind4To6() const;
    // The last cell of `braille` is the blank cell; false for an empty braille text.
    bool endsWithBlank() const;

    // The name and sort value of the entry's kind in the loaded dictionary.
    std::string getKindName() const;
    float getKindOrder() const;

    std::string getBraille() const { return braille; }
    std::string getText() const { return text; }
    // The dots of each cell, see brailleDotsText; empty for an empty braille text.
    std::string getDotsText() const;

    // "<kind enumerator> <name> idx1=<row> idx2=<column>\n"
    std::string dump() const;
};
