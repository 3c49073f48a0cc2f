#pragma once

// The 32-bit code of one braille music sign: dictionary kind in bits 16 and
// up, row in bits 8-15, column in bits 0-7. Code arithmetic elsewhere tests
// kinds by ranges, so the packing is part of the contract.

#include <cstdint>
#include <string_view>

using SymbolCode = std::uint32_t;

// Dictionary kinds; the enumerator names are printed in debug dumps.
enum DictionaryKind : int {
    eDExpress = 0,
    eDPedalStart = 1,
    eDHand = 2,
    eDAbbrev = 3,
    eDDynamics = 4,
    eDCresAbbrev = 5,
    eDCresStart = 6,
    eDStringNumber = 7,
    eDPhraseSlurStart = 8,
    eDPrevSlur = 9,
    eDPosition = 10,
    eDBow = 11,
    eDTriplet = 12,
    eDAppoNote = 13,
    eDOrnament = 14,
    eDLongShortNote = 15,
    eDStaccato = 16,
    eDAccent = 17,
    eDTenuto = 18,
    eDArtificialHarmonics = 19,
    eDKeysign = 20,
    eDOctave = 21,
    eDNote = 22,
    eDDot = 23,
    eDOpenString = 24,
    eDFinger = 25,
    eDNaturalHarmonics = 26,
    eDRepeat = 27,
    eDTremolo = 28,
    eDFermata = 29,
    eDGliss = 30,
    eDSlur = 31,
    eDTie = 32,
    eDPositionEnd = 33,
    eDPhraseSlurEnd = 34,
    eDCresEnd = 35,
    eDPedalEnd = 36,
    eDBreath = 37,
    eDRest = 38,
    eDBarLine = 39,
    eDKey = 40,
    eDTime = 41,
    eDTempoNote = 42,
    eDClef = 43,
    eDEndLine = 44,
    eDJumpStart = 45,
    eDJumpEnd = 46,
    eDPartName = 47,
    eDPartChord = 48,
    eDContinue = 49,
    eDSpace = 50,
    eDPrefix = 51,
    eDDelimiter = 52,
    eDLetter = 53,
    eDKana = 54,
    eDNumberMode = 55,
    eDNumber = 56,
    eDMeasureNo = 57,
    eDDownNumber = 58,
    eDJumpMark = 59,
    eDMeasureRepeat = 60,
    eDBracket = 61,
    eDPracticeNumber = 62,
    eDHarmony = 63,
    eDChangeLine = 64,
    eDChangeBlock = 65,
    eDLyric = 66,
    eDBeatGroup = 67,
    eDChordDirection = 68,
    eDSpecialLine = 69,
    eDOldVersion = 70,
    eDLast = 71,
    eDUndef = 72,
};

// Number of kind records the dictionary holds once loaded (kinds 0-71).
inline constexpr int kDictionaryKindCount = 72;
// Highest kind that is a sign.
inline constexpr int kLastSignKind = 70;

// The code of no sign: empty and dummy entries carry it, text lookups answer it.
inline constexpr SymbolCode kNoSymbolCode = 0x480000;

constexpr SymbolCode makeSymbolCode(int kind, int row, int column)
{
    return static_cast<SymbolCode>(kind) << 16 | static_cast<SymbolCode>(row & 0xFF) << 8
         | static_cast<SymbolCode>(column & 0xFF);
}
constexpr int symbolCodeKind(SymbolCode code) { return static_cast<int>(code >> 16); }
constexpr int symbolCodeRow(SymbolCode code) { return static_cast<int>((code >> 8) & 0xFF); }
constexpr int symbolCodeColumn(SymbolCode code) { return static_cast<int>(code & 0xFF); }

// The enumerator name of a kind ("eDNote"); "eDUndef" for anything outside 0-72.
std::string_view kindEnumeratorName(int kind);

// Continuation, blank, delimiter, bracket and line change may stand between a
// note or rest and its signs.
constexpr bool isOrderNeutralKind(int kind)
{
    return kind == eDContinue || kind == eDSpace || kind == eDDelimiter || kind == eDBracket
        || kind == eDChangeLine;
}

// A kana of row 2 or more (the rows that open a run of special kana).
constexpr bool isKind54FromRow2(SymbolCode code)
{
    return symbolCodeKind(code) == eDKana && symbolCodeRow(code) >= 2;
}
