/*
 * Gives names to the masks for the flag words that a reading carries from word to word: modeFlags,
 * lineFlags, the part mode's m_on_bits and its two pending-sign words. TrLeaf::analyse() starts a
 * leaf from the state its predecessor ended with, so a bit set by one word stays in force for the
 * words after it until something clears it. Each namespace belongs to its own word, and a mask
 * applied to another word tests an unrelated bit.
 */
#pragma once

// Named bits of the translation state words.

#include <cstdint>

// Bits of TrState::modeFlags.
namespace mode_bits {
// TrLeaf::afterAcceptance() opens this namespace and line_bits together, so a name it uses must
// not exist in both, or the reference becomes ambiguous.
inline constexpr std::uint32_t kChordsTopDown = 0x1;
inline constexpr std::uint32_t kUpbeat = 0x2;
inline constexpr std::uint32_t kPartScore = 0x4;
inline constexpr std::uint32_t kPracticeNumber = 0x8;
inline constexpr std::uint32_t kTopLine = 0x10;
inline constexpr std::uint32_t kHeaderLine = 0x20;
inline constexpr std::uint32_t kMusicLine = 0x40;
inline constexpr std::uint32_t kPianoScore = 0x80;
inline constexpr std::uint32_t kLowerNoteMethod = 0x200;
inline constexpr std::uint32_t kLowerNoteMethod2 = 0x400;
inline constexpr std::uint32_t kFirstMeasure = 0x800;
// Cleared together with kRepeatCountFollows as soon as an accepted word is not one of the
// number-like kinds listed in TrLeaf::afterAcceptance().
inline constexpr std::uint32_t kNumericText = 0x1000;
inline constexpr std::uint32_t kRepeatCountFollows = 0x2000;
inline constexpr std::uint32_t kQuotedMusic = 0x4000;
inline constexpr std::uint32_t kTempoNeedsNumberSign = 0x10000;
inline constexpr std::uint32_t kNumberMustFollow = 0x20000;
inline constexpr std::uint32_t kSpaceMustFollow = 0x40000;
inline constexpr std::uint32_t kInExpression = 0x80000;
inline constexpr std::uint32_t kMeasureRepeatOpen = 0x100000;
inline constexpr std::uint32_t kPartName = 0x800000;
inline constexpr std::uint32_t kPartNumber = 0x1000000;
inline constexpr std::uint32_t kDot3Needed = 0x2000000;
inline constexpr std::uint32_t kDot3NeededPair = 0x4000000;
inline constexpr std::uint32_t kDot3Only = 0x8000000;
inline constexpr std::uint32_t kDot3OnlyPair = 0x10000000;
// Combined masks: kDot3A is 0x6000000 and kDot3B is 0x18000000. An & with one of them is nonzero
// when either of its bits is set, so testing for both needs a comparison with the whole mask.
inline constexpr std::uint32_t kDot3A = kDot3Needed | kDot3NeededPair;
inline constexpr std::uint32_t kDot3B = kDot3Only | kDot3OnlyPair;
inline constexpr std::uint32_t kValueSize = 0x40000000;
// Inside a part number, part name, expression or practice number.
inline constexpr std::uint32_t kInWords = kPartNumber | kPartName | kInExpression | kPracticeNumber;
} // namespace mode_bits

// Bits of TrState::lineFlags.
namespace line_bits {
inline constexpr std::uint32_t kCodeLine = 0x1;
inline constexpr std::uint32_t kLyricLine = 0x2;
inline constexpr std::uint32_t kHarmonyLine = 0x4;
inline constexpr std::uint32_t kChordBracket = 0x10;
inline constexpr std::uint32_t kMultiSyllable = 0x20;
inline constexpr std::uint32_t kLyricSign = 0x40;
inline constexpr std::uint32_t kChordRoot = 0x80;
// Outlives a harmony word from column 14 but no other harmony word; kChordPartRest ends at any
// harmony word. Both end at the line, block, bar and measure kinds listed in
// TrLeaf::afterAcceptance().
inline constexpr std::uint32_t kChordRepeat = 0x100;
inline constexpr std::uint32_t kKanaComma = 0x200;
inline constexpr std::uint32_t kKanaStop = 0x400;
inline constexpr std::uint32_t kKanaPeriod = 0x800;
inline constexpr std::uint32_t kChordPartRest = 0x4000;
} // namespace line_bits

// Bits of the part mode's m_on_bits.
namespace on_bits {
inline constexpr std::uint32_t kOctave = 0x1;
inline constexpr std::uint32_t kPhraseSlur = 0x2;
inline constexpr std::uint32_t kPedal = 0x8;
inline constexpr std::uint32_t kKeyRead = 0x10;
// A request only: TrLeaf::applyKanaRequest() exchanges it for kKana once the score language is 1.
inline constexpr std::uint32_t kKanaRequest = 0x100;
inline constexpr std::uint32_t kCapital = 0x200;
inline constexpr std::uint32_t kCapitalWord = 0x400;
inline constexpr std::uint32_t kGraceSlurWaits = 0x4000;
inline constexpr std::uint32_t kKana = 0x8000;
// Not the same value as pending_bits::kOctaveSign, which is 0x8000; keep the namespace prefix when
// both are in reach.
inline constexpr std::uint32_t kOctaveSign = 0x10000;
inline constexpr std::uint32_t kKatakana = 0x2000000;
inline constexpr std::uint32_t kKatakanaEnd = 0x4000000;
inline constexpr std::uint32_t kForeignQuote = 0x8000000;
inline constexpr std::uint32_t kDoubledStarted = 0x10000000;
inline constexpr std::uint32_t kDoubledEnding = 0x20000000;
// Read once per line by TrLeaf::splitIntoLines(), from the leaf that ends the line.
inline constexpr std::uint32_t kLineHoldsText = 0x40000000;
} // namespace on_bits

// Bits of the part mode's pendingSigns (and, with bit 31, pendingSigns2).
namespace pending_bits {
inline constexpr std::uint32_t kExpression = 0x1;
inline constexpr std::uint32_t kPedalStart = 0x2;
inline constexpr std::uint32_t kAbbreviation = 0x4;
inline constexpr std::uint32_t kDynamic = 0x8;
inline constexpr std::uint32_t kCrescendoStart = 0x10;
inline constexpr std::uint32_t kCrescendoAbbreviation = 0x20;
inline constexpr std::uint32_t kPhraseSlurStart = 0x40;
inline constexpr std::uint32_t kTuplet = 0x80;
inline constexpr std::uint32_t kGraceNote = 0x100;
inline constexpr std::uint32_t kOrnament = 0x200;
inline constexpr std::uint32_t kValueSize = 0x400;
inline constexpr std::uint32_t kStaccato = 0x800;
inline constexpr std::uint32_t kAccent = 0x1000;
inline constexpr std::uint32_t kTenuto = 0x2000;
inline constexpr std::uint32_t kAccidental = 0x4000;
inline constexpr std::uint32_t kOctaveSign = 0x8000;
inline constexpr std::uint32_t kFinger = 0x10000;
inline constexpr std::uint32_t kGraceSlur = 0x40000;
inline constexpr std::uint32_t kSlur = 0x80000;
inline constexpr std::uint32_t kTie = 0x100000;
inline constexpr std::uint32_t kDivision = 0x200000;
inline constexpr std::uint32_t kTremolo = 0x400000;
inline constexpr std::uint32_t kFermata = 0x800000;
inline constexpr std::uint32_t kGlissando = 0x1000000;
inline constexpr std::uint32_t kPhraseSlurEnd = 0x2000000;
inline constexpr std::uint32_t kCrescendoEnd = 0x4000000;
inline constexpr std::uint32_t kPedalEnd = 0x8000000;
inline constexpr std::uint32_t kBreath = 0x10000000;
inline constexpr std::uint32_t kSlurToVoice = 0x20000000;
// The highest bit open to the first word. Bit 31 is taken as the selector for pendingSigns2, so a
// further sign must go there.
inline constexpr std::uint32_t kSlurToHand = 0x40000000;
// pendingSigns2, addressed with bit 31 set.
inline constexpr std::uint32_t kString2 = 0x80000001;
inline constexpr std::uint32_t kPosition2 = 0x80000002;
// The low bits repeat those of the first word: without bit 31 this is 0x10, the same as
// kCrescendoStart. TrLeaf::setPending() uses bit 31 to choose the word and then strips it, so
// pendingSigns2 receives 0x10.
inline constexpr std::uint32_t kBow2 = 0x80000010;
inline constexpr std::uint32_t kArtificialHarmonics2 = 0x80000020;
} // namespace pending_bits
