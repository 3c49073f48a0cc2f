// Handlers of the signs before and after a note or rest, the octave and
// accidental signs, the note itself, dots, slurs and ties (kinds 0-37).

#include "translate/tree/TrLeaf.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/state/SNoteAttrMode.h"
#include "translate/tree/HandlerTables.h"
#include "translate/tree/TrBits.h"
#include "translate/tree/TreeMessages.h"

#include <algorithm>

namespace {

using N = SNoteAttrMode;
using Handler = int (*)(TrLeaf&, int&);

// The abbreviations of row 2, columns 0 and 1, may stand directly before
// another abbreviation in a bracket.
bool isJoinableAbbreviation(const TrLeaf* leaf)
{
    return kindOf(leaf) == eDAbbrev && leaf->wordRow() == 2 && leaf->wordColumn() <= 1;
}

// Row 7, columns 0 to 4 count as a repeat; handleNote applies the same range to its own leaf. The
// kind is tested first, so row and column are read only from a leaf that matched.
bool isNoteRepeat(const TrLeaf* leaf)
{
    return kindOf(leaf) == eDNote && leaf->wordRow() == 7 && leaf->wordColumn() <= 4;
}

void dot3A(TrLeaf& leaf)
{
    leaf.modeFlags() |= mode_bits::kDot3A;
}

void dot3B(TrLeaf& leaf)
{
    leaf.modeFlags() |= mode_bits::kDot3B;
}

// Row 0 sets kDot3A and any other row sets kDot3B, so the row of the written form decides which of
// the two flags the next sign finds.
void dot3ByRow(TrLeaf& leaf)
{
    if (leaf.wordRow() != 0)
        dot3B(leaf);
    else
        dot3A(leaf);
}

// Drops both directions at once, because a dynamic sign or a crescendo abbreviation ends whichever
// one is running. An end sign written after it is then refused by handleCrescendoEnd, which needs
// the bit still set.
void clearCrescendoBits(TrLeaf& leaf)
{
    leaf.clearVoiceBits(N::CrescendoOn | N::DecrescendoOn);
}

// Compares by symbol code rather than by pointer, and skips null entries. Without a current voice
// nothing is held and the answer is false.
bool voiceHoldsWord(TrLeaf& leaf, SymbolCode code)
{
    const SNoteAttrMode* voice = leaf.voice();
    if (voice == nullptr)
        return false;
    return std::any_of(voice->m_on_words.begin(), voice->m_on_words.end(),
                       [code](const DiWord* w) { return w != nullptr && w->code == code; });
}

// Looks at the kind alone, so a sign of that kind counts whatever its row and column.
bool voiceHoldsKind(TrLeaf& leaf, int kind)
{
    const SNoteAttrMode* voice = leaf.voice();
    if (voice == nullptr)
        return false;
    return std::any_of(voice->m_on_words.begin(), voice->m_on_words.end(),
                       [kind](const DiWord* w) { return w != nullptr && w->kind() == kind; });
}

// The first sign of the kind in force on the current voice.
const DiWord* firstVoiceWordOfKind(TrLeaf& leaf, int kind)
{
    const SNoteAttrMode* voice = leaf.voice();
    if (voice == nullptr)
        return nullptr;
    for (const DiWord* w : voice->m_on_words)
        if (w != nullptr && w->kind() == kind)
            return w;
    return nullptr;
}

// Matches by pointer and erases the first occurrence only. A null word or an absent voice is a
// no-op, which lets callers pass the result of firstVoiceWordOfKind without testing it.
void removeVoiceWord(TrLeaf& leaf, const DiWord* word)
{
    SNoteAttrMode* voice = leaf.voice();
    if (voice == nullptr || word == nullptr)
        return;
    const auto it = std::find(voice->m_on_words.begin(), voice->m_on_words.end(), word);
    if (it != voice->m_on_words.end())
        voice->m_on_words.erase(it);
}

// One sign of the same kind and column among the signs of the kind written
// directly before this one (a note carries each sign once).
bool repeatsColumnDirectlyBefore(const TrLeaf& leaf, int kind)
{
    // The walk covers only the unbroken run of this kind and stops at the first other kind. With
    // columns 0 and 1 written before, a new column 0 is found two steps back and counts as a
    // repeat.
    for (const TrLeaf* before = leaf.previous; kindOf(before) == kind; before = before->previous)
        if (before->wordColumn() == leaf.wordColumn())
            return true;
    return false;
}

// ---- the expression bracket ----

const DiWord* delimiterEntry()
{
    return SymbolDictionary::instance().getEntry(eDDelimiter, 0, 0);
}

// Compares the last cell of the word with the first cell of the delimiter entry. A missing leaf,
// word or dictionary entry, or an empty cell string on either side, gives false instead of reading
// past an end.
bool endsWithDelimiterCell(const TrLeaf* leaf)
{
    const DiWord* delimiter = delimiterEntry();
    if (leaf == nullptr || leaf->word == nullptr || delimiter == nullptr || delimiter->braille.empty()
        || leaf->word->braille.empty())
        return false;
    return leaf->word->braille.back() == delimiter->braille.front();
}

// A bracket in mid-measure must be joined to the music before it: the dot 3
// of the word before, or dot 5 before a space, or a line break after a sign
// that may begin a line.
bool passesDot5Test(const TrLeaf& leaf)
{
    const TrLeaf* before = leaf.previous;
    if (endsWithDelimiterCell(before))
        return true;
    // Behind a space the sign before that space may do the joining: either it ends with the
    // delimiter cell or it is the continuation sign itself.
    if (isSpace(before)) {
        const TrLeaf* earlier = before->previous;
        if (endsWithDelimiterCell(earlier) || (earlier != nullptr && earlier->is(eDContinue, 0, 0)))
            return true;
    }
    // The last way to pass is a line or block change with nothing but spaces between it and the
    // bracket. What stands before the change then decides.
    const TrLeaf* change = leaf.previousSkipping({eDSpace});
    if (kindOf(change) != eDChangeLine && kindOf(change) != eDChangeBlock)
        return false;
    const TrLeaf* reached = change->previousSkipping({eDSpace});
    if (reached == nullptr)
        return false;
    // The word that closed the earlier line must be a continuation sign, an in-accord sign, or a
    // word whose dictionary entry marks it as a line start sign.
    return reached->is(eDContinue, 0, 0) || kindOf(reached) == eDPartChord || reached->word->isLineStartSign();
}

// Column 0 opens the bracket and column 1 closes it. The kInExpression flag, changed near the end,
// decides which of the two is legal next, so it must change only after the checks have passed.
int handleExpression(TrLeaf& leaf, int& message)
{
    const int col = leaf.wordColumn();
    if (leaf.inHeaderLine())
        return leaf.reject(message, msg::kNoNeedToUseWordSign);
    if (leaf.inExpression()) {
        if (col == 0)
            return leaf.reject(message, msg::kExpressionBracketMustBeClosed);
        // Only the return value of practiceNumberPattern matters here; the number written into
        // probe is not used.
        int probe = 0;
        if (leaf.practiceNumberPattern(probe) != 0)
            return leaf.reject(message, msg::kThisIsNotExpression);
        // The sequence is matched backwards from this leaf, so the closing bracket itself takes
        // part in the match.
        if (leaf.endsWithFixedSequence())
            return leaf.reject(message, msg::kThisIsUnaCorda);
    } else {
        if (col != 0)
            return leaf.reject(message, msg::kCannotFindExpressionStartBracket);
        if (leaf.inMusicLine()) {
            // Two look-backs with different reach. A key, time, in-accord or earlier bracket sign
            // still counts across a line or block change, while a measure number, part name or
            // hand sign counts only across spaces. If neither fits and this is not the start of a
            // measure, passesDot5Test has the last word.
            const int beforeLines = leaf.previousKindSkipping({eDSpace, eDChangeLine, eDChangeBlock});
            const int beforeSpaces = leaf.previousKindSkipping({eDSpace});
            const bool mayStand = KindSet{eDKey, eDTime, eDPartChord, eDExpress}.has(beforeLines)
                                  || KindSet{eDMeasureNo, eDPartName, eDHand}.has(beforeSpaces)
                                  || leaf.atMeasureStart();
            if (!mayStand && !passesDot5Test(leaf))
                return leaf.reject(message, msg::kDot5MustBeNeededIn, 2);
            // A separate condition from the joining test: even a bracket in an allowed place needs
            // a blank at the end of the word before it, unless a line or block change separates
            // them.
            const TrLeaf* before = leaf.previous;
            if (before != nullptr && !before->word->endsWithBlank() && kindOf(before) != eDChangeLine
                && kindOf(before) != eDChangeBlock)
                return leaf.reject(message, msg::kSpaceRequiredBeforeExpression, 2);
        }
    }
    if (col == 1) {
        // Only numbers in brackets are not an expression.
        const TrLeaf* before = leaf.previousSkipping({eDNumberMode, eDNumber});
        // Skipping numbers and the number mode from the closing bracket backwards must not land on
        // the opening one. Open, number mode, number, close is refused, and so is an empty pair,
        // where the opening bracket is reached at once.
        if (before == nullptr || before->is(eDExpress, 0, 0))
            return leaf.reject(message, msg::kThisIsNotExpression);
    }
    leaf.closeOctave();
    // Columns other than 0 and 1 leave the flag alone, so the bracket stays open after them.
    if (col == 0)
        leaf.modeFlags() |= mode_bits::kInExpression;
    else if (col == 1)
        leaf.modeFlags() &= ~mode_bits::kInExpression;
    if (leaf.inMusicLine()) {
        leaf.pendingSigns() |= pending_bits::kExpression;
        leaf.appendWord();
        if (col == 1)
            leaf.modeFlags() |= mode_bits::kSpaceMustFollow;
    }
    return 1;
}

// ---- signs before a note ----

int handlePedalStart(TrLeaf& leaf, int&)
{
    // The pedal state and the pending bit are set on other lines too; only the appending is
    // limited to music lines.
    leaf.onBits() |= on_bits::kPedal;
    leaf.pendingSigns() |= pending_bits::kPedalStart;
    if (leaf.inMusicLine())
        leaf.appendWord();
    return 1;
}

// Refuses a hand sign wherever it could be taken for something else, going from the nearest
// neighbour outwards. The order of the checks decides which message is reported when several
// apply.
int handleHand(TrLeaf& leaf, int& message)
{
    const int col = leaf.wordColumn();
    if (!leaf.inMusicLine())
        return leaf.reject(message, msg::kCannotUseThisSignInHeader);
    if (leaf.partHasStrings() && col == 1)
        return leaf.reject(message, msg::kThisMustNotBeHandSign);
    // The part kind is the column plus 2: column 0 names a part of kind 2, column 1 a part of kind
    // 3. Some places below are forbidden only to the sign that names the part itself.
    const bool namesThePart = leaf.partKind() == col + 2;
    const int before = kindOf(leaf.previous);
    // Directly after a line or block change, or as the very first leaf of measure 0, the sign is
    // refused whichever hand it names.
    if (before == eDChangeLine || before == eDChangeBlock || (leaf.previous == nullptr && leaf.measureIndex == 0))
        return leaf.reject(message, msg::kThisIsNotHandSignBut);
    // The same places again with spaces in between, but less strict. A block change still refuses
    // either hand, while the start of measure 0 refuses only the sign that names the part.
    const TrLeaf* reached = leaf.previousSkipping({eDSpace});
    if (kindOf(reached) == eDChangeBlock || (reached == nullptr && leaf.measureIndex == 0 && namesThePart))
        return leaf.reject(message, msg::kThisIsNotHandSignBut);
    if (leaf.state.tempoState != 0)
        return leaf.reject(message, msg::kFormatOfMetronomeMarkIsInconnect);
    if ((leaf.modeFlags() & mode_bits::kPartName) != 0)
        return leaf.reject(message, msg::kPartNameIsNotEnded);
    if ((leaf.modeFlags() & mode_bits::kPartNumber) != 0)
        return leaf.reject(message, msg::kPartNumberIsNotEnded);
    if (before == eDHand)
        return leaf.reject(message, msg::kHandSignIsDuplicated);
    if (namesThePart && kindOf(reached) == eDMeasureNo)
        return leaf.reject(message, msg::kThisIsNotHandSignBut);
    leaf.closeOctave();
    leaf.modeFlags() |= mode_bits::kDot3Needed;
    leaf.appendWord();
    return 1;
}

// Row 1 is refused inside a bracket, and row 0 outside one unless the measure index is -1. Row 2
// may stand in both places.
int handleAbbreviation(TrLeaf& leaf, int& message)
{
    if (leaf.inExpression()) {
        if (leaf.wordRow() == 1)
            return leaf.reject(message, msg::kWordSignMustBeOmitted);
        // Inside a bracket the leaf before must be a space or one of the joinable abbreviations.
        // An abbreviation with no leaf before it passes.
        if (leaf.previous != nullptr && !isSpace(leaf.previous) && !isJoinableAbbreviation(leaf.previous))
            return leaf.reject(message, msg::kAbbrevationsMustBeDividedBySpace, 2);
    } else if (leaf.wordRow() == 0 && leaf.measureIndex != -1) {
        return leaf.reject(message, msg::kAbbreviationMustBePrefixedByWord);
    }
    // When textGuard answers true the handler reports success at once, and the octave, pending and
    // voice changes below are skipped. The other handlers use it the same way, so its place among
    // the checks matters: what stands above it still applies in that case.
    if (leaf.textGuard())
        return 1;
    leaf.closeOctave();
    leaf.pendingSigns() |= pending_bits::kAbbreviation;
    if (SNoteAttrMode* voice = leaf.voice())
        ++voice->m_abbrev_count;
    leaf.appendWord();
    return 1;
}

int handleDynamics(TrLeaf& leaf, int&)
{
    if (leaf.textGuard())
        return 1;
    leaf.closeOctave();
    leaf.pendingSigns() |= pending_bits::kDynamic;
    // A running crescendo or decrescendo stops here without an end sign of its own, so a later end
    // sign needs a new start first.
    clearCrescendoBits(leaf);
    dot3ByRow(leaf);
    leaf.appendWord();
    return 1;
}

int handleCrescendoAbbreviation(TrLeaf& leaf, int& message)
{
    // The guard comes before the bracket rules here, unlike in handleAbbreviation, so those rules
    // are not applied when it answers true.
    if (leaf.textGuard())
        return 1;
    if (leaf.inExpression()) {
        if (leaf.wordRow() == 1)
            return leaf.reject(message, msg::kNoNeedToAddWordSign);
        if (leaf.previous != nullptr && !isSpace(leaf.previous) && !isJoinableAbbreviation(leaf.previous))
            return leaf.reject(message, msg::kInsertSpaceBetweenAbbrevInExpress, 2);
    } else if (leaf.wordRow() == 0) {
        return leaf.reject(message, msg::kInsertWordSignBeforeAbbrev);
    }
    leaf.closeOctave();
    leaf.pendingSigns() |= pending_bits::kCrescendoAbbreviation;
    // Rows 0 and 1 count towards the abbreviations of the voice, row 2 and above do not.
    // handleAbbreviation counts its signs in any row.
    if (SNoteAttrMode* voice = leaf.voice(); voice != nullptr && leaf.wordRow() < 2)
        ++voice->m_abbrev_count;
    clearCrescendoBits(leaf);
    leaf.appendWord();
    return 1;
}

int handleCrescendoStart(TrLeaf& leaf, int&)
{
    if (leaf.textGuard())
        return 1;
    leaf.closeOctave();
    // The two directions have separate voice bits, and handleCrescendoEnd later asks for the bit
    // of its own column. Another column sets neither and only becomes pending.
    if (leaf.wordColumn() == 0)
        leaf.setVoiceBits(N::CrescendoOn);
    else if (leaf.wordColumn() == 1)
        leaf.setVoiceBits(N::DecrescendoOn);
    leaf.pendingSigns() |= pending_bits::kCrescendoStart;
    leaf.appendWord();
    dot3ByRow(leaf);
    return 1;
}

// Takes the parameters from the rule table and leaves the work to applyAttachedSign. The looked-up
// pointer is used untested, so a kind routed here from kHandlers or another handler must have a
// rule.
int attachedSign(TrLeaf& leaf, int& message)
{
    const AttachedSignRule& rule = *attachedSignRule(leaf.wordKind());
    return leaf.applyAttachedSign(rule.singleRows(), rule.continuationBit, rule.startBit, rule.pendingBit, rule.kind,
                                  rule.mismatchMessage, rule.alreadyMessage, message);
}

int handleStringNumber(TrLeaf& leaf, int& message)
{
    if (!leaf.partHasStrings())
        return leaf.reject(message, msg::kStringNumberCanBeUsedOnly, 2);
    return attachedSign(leaf, message);
}

int handlePhraseSlurStart(TrLeaf& leaf, int&)
{
    if (leaf.textGuard())
        return 1;
    leaf.pendingSigns() |= pending_bits::kPhraseSlurStart;
    leaf.onBits() |= on_bits::kPhraseSlur;
    leaf.appendWord();
    // Column 1 raises the end bit in addition to the start bit, so one sign reports both for the
    // same note.
    if (leaf.wordColumn() == 1)
        leaf.pendingSigns() |= pending_bits::kPhraseSlurEnd;
    return 1;
}

int handleUnsupported(TrLeaf& leaf, int& message)
{
    return leaf.reject(message, msg::kThisSignIsNotSupported);
}

int handlePosition(TrLeaf& leaf, int& message)
{
    if (!leaf.partHasStrings())
        return leaf.reject(message, msg::kPositionMarkCanBeUsedOnly, 2);
    if (attachedSign(leaf, message) == 0)
        return 0;
    // Rows repeat in groups of three: 0, 3 and 6 need the dot 3, rows 1, 4 and 7 set kDot3Only,
    // and rows 2, 5 and 8 set neither flag.
    if (leaf.wordRow() % 3 == 0)
        leaf.modeFlags() |= mode_bits::kDot3Needed;
    else if (leaf.wordRow() % 3 == 1)
        leaf.modeFlags() |= mode_bits::kDot3Only;
    leaf.closeOctave();
    return 1;
}

int handleBow(TrLeaf& leaf, int& message)
{
    if (!leaf.partHasStrings())
        return leaf.reject(message, msg::kBowingSignCanBeUsedOnly, 2);
    if (repeatsColumnDirectlyBefore(leaf, eDBow))
        return leaf.reject(message, msg::kBowingNumbersAreDuplicated);
    return attachedSign(leaf, message);
}

int handleTuplet(TrLeaf& leaf, int& message)
{
    if (leaf.textGuard())
        return 1;
    // Column 0 is exempt from the chord-method check; the other columns must be written in the
    // form that fits the chord method in force.
    if (leaf.wordColumn() != 0 && leaf.checkChordMethodSign(2, message) == 0)
        return 0;
    if (attachedSign(leaf, message) == 0)
        return 0;
    // Column 0 stands for 3, and the other columns for one more than their number: column 1 gives
    // 2, column 2 gives 3 and column 5 gives 6. handleDot reads this number to refuse a dot on a
    // tuplet note.
    if (SNoteAttrMode* voice = leaf.voice())
        voice->m_tuplet_number = static_cast<std::uint16_t>(leaf.wordColumn() == 0 ? 3 : leaf.wordColumn() + 1);
    return 1;
}

int handleGraceNote(TrLeaf& leaf, int& message)
{
    if (leaf.checkChordMethodSign(2, message) == 0)
        return 0;
    return attachedSign(leaf, message);
}

int handleOrnament(TrLeaf& leaf, int& message)
{
    // Rows come in blocks of eight, one block per chord method. The last row of a block (7, 15,
    // 23) is accepted whatever the method.
    if (leaf.wordRow() % 8 != 7 && leaf.checkChordMethodSign(8, message) == 0)
        return 0;
    if (leaf.textGuard())
        return 1;
    leaf.pendingSigns() |= pending_bits::kOrnament;
    leaf.appendWord();
    return 1;
}

// Signs that only record themselves (value size, accidental, tremolo,
// fermata, glissando, phrase-slur end, pedal end).
int handlePlainSign(TrLeaf& leaf, int&)
{
    if (leaf.textGuard())
        return 1;
    // The rule pointer is used untested, so a kind mapped to this handler needs an entry in the
    // plain sign table.
    const PlainSignRule& rule = *plainSignRule(leaf.wordKind());
    leaf.pendingSigns() |= rule.pendingBit;
    leaf.appendWord();
    // Bits are set first and cleared second, so a bit named in both masks of a rule ends up
    // cleared.
    leaf.onBits() = (leaf.onBits() | rule.onBitsSet) & ~rule.onBitsCleared;
    leaf.modeFlags() |= rule.modeFlagsSet;
    return 1;
}

int handleStaccato(TrLeaf& leaf, int& message)
{
    if (leaf.checkChordMethodSign(2, message) == 0)
        return 0;
    if (kindOf(leaf.previous) == eDContinue)
        return leaf.reject(message, msg::kDonTInsertDot5Or);
    // Walks back over the staccatos written directly before; the last one visited is the first one
    // written.
    const TrLeaf* earliest = nullptr;
    for (const TrLeaf* before = leaf.previous; kindOf(before) == eDStaccato; before = before->previous) {
        if (before->wordColumn() == leaf.wordColumn())
            return leaf.reject(message, msg::kOnlyOneTypeOfStaccatoCan);
        earliest = before;
    }
    // The plain staccato is written first.
    if (earliest != nullptr && earliest->wordColumn() > 0)
        return leaf.reject(message, msg::kOrderOfStaccatosAreIncorrect, 2);
    return attachedSign(leaf, message);
}

int handleAccent(TrLeaf& leaf, int& message)
{
    if (repeatsColumnDirectlyBefore(leaf, eDAccent))
        return leaf.reject(message, msg::kOnlyOneTypeOfAccentCan);
    if (leaf.checkChordMethodSign(2, message) == 0)
        return 0;
    return attachedSign(leaf, message);
}

int handleTenuto(TrLeaf& leaf, int& message)
{
    if (leaf.checkChordMethodSign(2, message) == 0)
        return 0;
    return attachedSign(leaf, message);
}

int handleArtificialHarmonics(TrLeaf& leaf, int& message)
{
    if (!leaf.partHasStrings())
        return leaf.reject(message, msg::kToUseNaturalHarmonicsSetString, 2);
    if (repeatsColumnDirectlyBefore(leaf, eDArtificialHarmonics))
        return leaf.reject(message, msg::kArtificialHarmonicsDuplicated);
    return attachedSign(leaf, message);
}

// Row 1 ends an octave passage and needs one open, rows above 1 open one, and row 0 leaves the
// passage state as it is.
int handleOctave(TrLeaf& leaf, int& message)
{
    const int row = leaf.wordRow();
    if (row == 1 && (leaf.onBits() & on_bits::kOctaveSign) == 0)
        return leaf.reject(message, msg::kOctaveEndExistWithoutStart, 3);
    if (leaf.textGuard())
        return 1;
    leaf.pendingSigns() |= pending_bits::kOctaveSign;
    // handleNote refuses a note that is not a repeat while this bit is missing, so an octave sign
    // has to be recorded before the first note that follows it.
    leaf.onBits() |= on_bits::kOctave;
    leaf.appendWord();
    // The row 1 sign is appended before its passage is marked closed.
    if (row == 1)
        leaf.onBits() &= ~on_bits::kOctaveSign;
    else if (row > 1)
        leaf.onBits() |= on_bits::kOctaveSign;
    return 1;
}

// ---- signs after a note ----

int handleDot(TrLeaf& leaf, int& message)
{
    // setNoteType gives chord members type 1, so a dot has to be written after the main note and
    // before the members of its chord.
    const SNoteAttrMode* voice = leaf.voice();
    if (voice != nullptr && voice->m_note_type == 1)
        return leaf.reject(message, msg::kDotCanBeAddedAfterMain, 2);
    const TrLeaf* note = leaf.findNoteOrRest();
    if (note != nullptr && note->wordRow() == 7)
        return leaf.reject(message, msg::kDotCannotBeAddedToMeasure);
    // Within a tuplet the dot is accepted only when the nearest note or rest is in row 8.
    if (voice != nullptr && voice->m_tuplet_number != 0 && (note == nullptr || note->wordRow() != 8))
        return leaf.reject(message, msg::kDotCannotBeAddedToTuplet);
    if (leaf.textGuard())
        return 1;
    if (SNoteAttrMode* current = leaf.voice())
        ++current->m_dot_count;
    leaf.appendWord();
    return 1;
}

// Returns 0 and leaves the message untouched, the same answer handleNoteSign gives for a kind
// without an entry.
int handleOpenString(TrLeaf&, int&)
{
    return 0;
}

// String parts use rows 1 to 3 with rules on what may stand before each, other parts use row 0
// only. The rules on column 0, which must follow another finger sign, then apply to both.
int handleFinger(TrLeaf& leaf, int& message)
{
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    if (leaf.partKind() > 3)
        return leaf.reject(message, msg::kFingerCanBeUsedOnlyIn);
    const TrLeaf* before = leaf.previous;
    if (before == nullptr)
        return leaf.reject(message, msg::kFingerSignCannotBeWrittenAt);
    const bool afterFinger = kindOf(before) == eDFinger;
    if (leaf.partHasStrings()) {
        if (row == 0)
            return leaf.reject(message, msg::kThisFingerSignIsNotFor);
        // In row 1, column 0 and the other columns must alternate. Column 2 directly after column
        // 3 is refused, column 0 after column 3 passes, and column 2 after that column 0 passes
        // again.
        if (row == 1 && afterFinger && ((col == 0) == (before->wordColumn() == 0)))
            return leaf.reject(message, msg::kLeftFingerCannotBeWrittenAfter);
        // A row 2 sign needs a row 1 finger with a column other than 0 directly before it.
        if (row == 2 && !(afterFinger && before->wordRow() == 1 && before->wordColumn() != 0))
            return leaf.reject(message, msg::kOnlyRightFingerCanBeWritten);
        if (row == 3 && afterFinger)
            return leaf.reject(message, msg::kNoFingerCanBeWrittenBefore);
    } else if (row != 0) {
        return leaf.reject(message, msg::kThisFigerSignIsNotFor);
    }
    if (isNoteRepeat(before))
        return leaf.reject(message, msg::kFingerSignCannotBeAddedTo);
    // Together with the next check this leaves column 0 one legal place: directly after a finger
    // sign whose own column is not 0.
    if (afterFinger && col == 0 && before->wordColumn() == 0)
        return leaf.reject(message, msg::kChangeOfFingersSignsAreDuplicated);
    if (!afterFinger && col == 0)
        return leaf.reject(message, msg::kFingerSignCanBeUsedOnly);
    if (leaf.textGuard())
        return 1;
    leaf.pendingSigns() |= pending_bits::kFinger;
    leaf.appendWord();
    return 1;
}

int handleNaturalHarmonics(TrLeaf& leaf, int& message)
{
    return leaf.reject(message, msg::kNaturalHarmonicsIsNotSupportedYet);
}

int handleSlur(TrLeaf& leaf, int& message)
{
    const int col = leaf.wordColumn();
    const bool single = leaf.wordRow() == 0;
    if (kindOf(leaf.previous) == eDSlur)
        return leaf.reject(message, msg::kSlurMarkesDuplicated);
    // Only column 0 is bound to stand before the tie; the other slur columns may follow one.
    if (col == 0 && kindOf(leaf.previous) == eDTie)
        return leaf.reject(message, msg::kWriteSlurBeforeTie, 2);
    if (leaf.textGuard())
        return 1;
    // Column 1 is the grace slur. If the short note before it carries no grace sign, the note
    // still to come must, and kGraceSlurWaits hands that demand to handleNote, which clears the
    // bit once a grace note arrives.
    if (col == 1) {
        if (TrLeaf* shortNote = leaf.findPreviousShortNote()) {
            const SNoteAttrMode* noteVoice = shortNote->state.currentAttrMode();
            if (noteVoice == nullptr || !noteVoice->isOn(N::GraceNoteOn | N::GraceNoteContinues))
                leaf.onBits() |= on_bits::kGraceSlurWaits;
        }
    }
    struct SlurBits {
        std::uint32_t pending, on, continues;
    };
    // Indexed by column, so the order of the entries must follow the columns of the slur signs.
    static constexpr std::array<SlurBits, 4> kSlurBits{{
        {pending_bits::kSlur, N::SlurOn, N::SlurContinues},
        {pending_bits::kGraceSlur, N::GraceSlurOn, N::GraceSlurContinues},
        {pending_bits::kSlurToVoice, N::CrossSlurOn, N::CrossSlurContinues},
        {pending_bits::kSlurToHand, N::CrossHandSlurOn, N::CrossHandSlurContinues},
    }};
    // Row 0 takes the On bit and any other row the Continues bit: row 1, column 2 sets
    // CrossSlurContinues and makes kSlurToVoice pending. A column outside 0 to 3 is appended
    // without setting any bits.
    if (col >= 0 && col < 4) {
        const SlurBits& bits = kSlurBits[static_cast<std::size_t>(col)];
        leaf.pendingSigns() |= bits.pending;
        leaf.setVoiceBits(single ? bits.on : bits.continues);
    }
    leaf.appendWord();
    return 1;
}

int handleTie(TrLeaf& leaf, int& message)
{
    if (leaf.textGuard())
        return 1;
    const int row = leaf.wordRow();
    // These checks matter only while a tie group is running. A single tie may then close the
    // group, but a second group may not start inside it.
    if (leaf.voiceHas(N::TieContinues)) {
        const DiWord* running = firstVoiceWordOfKind(leaf, eDTie);
        // The word kept by the voice is the fallback when no tie is in its list. If that is null
        // too, the column comparison is skipped and a single tie is accepted.
        if (running == nullptr)
            running = leaf.voice()->m_tie_word;
        if (row == 0 && running != nullptr && running->column() != leaf.wordColumn())
            return leaf.reject(message, msg::kGroupOfStartAndEndOf, 1);
        if (row == 1)
            return leaf.reject(message, msg::kAlreadyInTieGroup, 1);
    }
    // A single tie inside a running group adds TieOn and leaves TieContinues set, so both bits
    // stand at the closing note.
    leaf.setVoiceBits(row != 0 ? N::TieContinues : N::TieOn);
    leaf.pendingSigns() |= pending_bits::kTie;
    leaf.appendWord();
    return 1;
}

int handlePositionEnd(TrLeaf& leaf, int& message)
{
    if (!leaf.partHasStrings())
        return leaf.reject(message, msg::kPositionMarkCanBeUsedOnly, 2);
    // An end sign is refused unless the voice has a position group in force. The check comes
    // before closeOctave, so a refused sign does not close the octave.
    if (!leaf.voiceHas(N::kSecondWordBit | N::PositionContinues))
        return leaf.reject(message, msg::kPositionGroupStartIsNotFound);
    leaf.closeOctave();
    leaf.setPending(pending_bits::kPosition2);
    leaf.setVoiceBits(N::kSecondWordBit | N::PositionOn);
    leaf.appendWord();
    return 1;
}

int handleCrescendoEnd(TrLeaf& leaf, int& message)
{
    if (leaf.textGuard())
        return 1;
    const int col = leaf.wordColumn();
    // Each column looks for the bit of its own direction, so a crescendo end does not close a
    // decrescendo.
    if (col == 0 && !leaf.voiceHas(N::CrescendoOn))
        return leaf.reject(message, msg::kCresStartNotBeFound, 2);
    if (col == 1 && !leaf.voiceHas(N::DecrescendoOn))
        return leaf.reject(message, msg::kDecresStartNotBeFound, 2);
    leaf.closeOctave();
    if (col == 0)
        leaf.clearVoiceBits(N::CrescendoOn);
    else if (col == 1)
        leaf.clearVoiceBits(N::DecrescendoOn);
    leaf.pendingSigns() |= pending_bits::kCrescendoEnd;
    leaf.appendWord();
    dot3ByRow(leaf);
    return 1;
}

int handleBreath(TrLeaf& leaf, int& message)
{
    const std::uint32_t flags = leaf.modeFlags();
    // The column 0 breath is refused only in a piano score that does not use the lower-note
    // method; the other columns are not affected.
    if ((flags & mode_bits::kPianoScore) != 0 && (flags & mode_bits::kLowerNoteMethod) == 0 && leaf.wordColumn() == 0)
        return leaf.reject(message, msg::kBressSignIsAccountedTo7th, 2);
    if (leaf.textGuard())
        return 1;
    leaf.pendingSigns() |= pending_bits::kBreath;
    leaf.appendWord();
    return 1;
}

// ---- the note ----

// A note repeat needs a note or rest before it to repeat, not directly after
// an accidental, and not as the first word of an in-accord.
int checkNoteRepeat(TrLeaf& leaf, int& message)
{
    if (leaf.previousKindSkipping({eDSpace, eDChangeLine}) == eDPartChord)
        return leaf.reject(message, msg::kNoteRepeatMarkCannotBeUsed, 2);
    // The search goes back as far as the chain of leaves reaches, so the repeated note may be any
    // distance away.
    bool noteBefore = false;
    for (const TrLeaf* before = leaf.previous; before != nullptr && !noteBefore; before = before->previous)
        noteBefore = kindOf(before) == eDNote || kindOf(before) == eDRest;
    if (leaf.previous == nullptr || !noteBefore || kindOf(leaf.previous) == eDKeysign)
        return leaf.reject(message, msg::kNoteRepeatMarkCannotBeUsed32835);
    return 1;
}

// Chords written with the lower-note methods name their members by note.
int checkLowerNoteChord(TrLeaf& leaf, int& message)
{
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    // A column 9 member looks back for its main note (rows 0 to 6, columns 0 to 7). A closing
    // bracket or a kind above eDBreath met on the way cuts it off from that note.
    if (col == 9) {
        for (const TrLeaf* before = leaf.previous; before != nullptr; before = before->previous) {
            const int kind = kindOf(before);
            if (kind == eDNote && before->wordRow() <= 6 && before->wordColumn() <= 7)
                break;
            if (before->is(eDExpress, 0, 1) || kind > eDBreath)
                return leaf.reject(message, msg::kCannotUseLowerNoteType);
        }
    }
    if (row == 7) {
        if ((leaf.modeFlags() & mode_bits::kLowerNoteMethod2) != 0) {
            if (col != 4)
                return leaf.reject(message, msg::kMustUseLowerTypeNote2);
        } else {
            // Chooses between the plain repeat in column 2 and the lower-note repeat in column 3.
            // The plain one is due if no note comes before, the nearest is a rest or itself a
            // repeat, no octave is in force, or one of the seven lowest pending bits is set.
            // Otherwise only column 3 passes.
            const TrLeaf* note = leaf.findPreviousNote();
            const TrLeaf* nearest = leaf.findNoteOrRest();
            const bool plainRepeat = note == nullptr || kindOf(nearest) != eDNote
                                     || (leaf.onBits() & on_bits::kOctave) == 0 || isNoteRepeat(nearest)
                                     || (leaf.pendingSigns() & 0x7f) != 0;
            if (plainRepeat && col != 2)
                return leaf.reject(message, msg::kCanUseGeneralRepeatMark);
            if (!plainRepeat && col != 3)
                return leaf.reject(message, msg::kThisMustBeLowerNote2998);
        }
    }
    // Columns 10 and 12 are the interval forms; this method uses 9 and 11 instead.
    // checkIntervalChord draws the same line from the other side.
    if (col == 10 || col == 12)
        return leaf.reject(message, msg::kCannotUseIntervalsType);
    return 1;
}

// Chords written with the interval method name their members by interval.
int checkIntervalChord(TrLeaf& leaf, int& message)
{
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    if (col == 9 || col == 11)
        return leaf.reject(message, msg::kCannotUseLowerTypeNote);
    if (row == 7 && (col == 3 || col == 4))
        return leaf.reject(message, msg::kCannotUseRepeatForLowerType);
    if (row == 0 && col == 10)
        return leaf.reject(message, msg::kCannotUseInterval1);
    if ((leaf.modeFlags() & mode_bits::kPianoScore) == 0 && row == 1 && col == 10 && leaf.previous != nullptr
        && leaf.previous->is(eDOctave, 0, 7))
        return leaf.reject(message, msg::kOcatveMark7thAndInterval2, 2);
    return 1;
}

// A chord member needs its main note directly before it, and only an
// accidental or octave sign of its own.
int checkChordMember(TrLeaf& leaf, int& message)
{
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    TrLeaf* note = leaf.findPreviousNote();
    // Both searches must end at the same leaf. A rest standing nearer than the last note makes
    // them differ, and the member is refused.
    if (note == nullptr || note != leaf.findNoteOrRest())
        return leaf.reject(message, msg::kNoNoteExistBeforeIntervalOr, 2);
    // The same word may occur only once in a chord, unless the member brings an octave sign of its
    // own. The scan ends at the main note, the first note found with a column below 9.
    if ((leaf.pendingSigns() & pending_bits::kOctaveSign) == 0) {
        for (const TrLeaf* before = leaf.previous; before != nullptr; before = before->previous) {
            if (before->word == leaf.word)
                return leaf.reject(message, msg::kSameChordNoteIsAlreadyExist, 2);
            if (kindOf(before) == eDNote && before->wordColumn() < 9)
                break;
        }
    }
    if (isNoteRepeat(note))
        return leaf.reject(message, msg::kCannotWriteChordNoteAfterNote, 2);
    if (KindSet{eDOrnament, eDStaccato, eDAccent, eDTenuto}.has(kindOf(leaf.previous)))
        return leaf.reject(message, msg::kThisPrevSignCannotBeAdded, 8);
    // The masks test the fourteen lowest bits of the first pending word and bits 1 to 3 of the
    // second. They depend on the layout of the pending bits, so moving a bit there changes what a
    // chord member may carry.
    if ((leaf.pendingSigns() & 0x3fff) != 0 || (leaf.pendingSigns2() & 0xe) != 0)
        return leaf.reject(message, msg::kInPrevSignsOnlyAccidentalAnd, 2);
    const bool doubled = leaf.voiceHas(N::ChordContinues);
    // The doubling was begun by an earlier chord, not by this one, since setNoteType sets
    // kDoubledStarted when a chord starts it. Columns 11 and 12 would double it again and are
    // refused.
    if (doubled && (leaf.onBits() & on_bits::kDoubledStarted) == 0) {
        if (col > 10)
            return leaf.reject(message, msg::kGroupOfChordAreDuplicated, 8);
        // A single interval is accepted only to end its own doubling. If the voice holds row 3,
        // column 12, then row 3, column 10 passes and row 2, column 10 is refused.
        if (col == 10)
            return voiceHoldsWord(leaf, makeSymbolCode(eDNote, row, 12))
                       ? 1
                       : leaf.reject(message, msg::kAnotherIntervalsCannotBeAddedDuring, 8);
        if (col == 9 && row != note->wordRow())
            return leaf.reject(message, msg::kAnotherIntervalsCannotBeAddedDuring, 2);
        return 1;
    }
    // The note found may itself be a member of this chord. After a single member in column 9 or
    // 10, a doubled one can no longer be added.
    if (col > 10 && (note->wordColumn() == 9 || note->wordColumn() == 10))
        return leaf.reject(message, msg::kSingleAndDoubleIntervalsCannotBe, 8);
    if (col == 12 || col == 10)
        return 1;
    // For rows 0 to 6, column 11, and column 9 while doubling, must have the row of the note
    // before, which limits them to its octave.
    if (row <= 6 && row != note->wordRow() && (col == 11 || doubled))
        return leaf.reject(message, msg::kOnlyOctaveChordCanBeWritten, 2);
    return 1;
}

// Notes of a code line: chord-symbol lines take plain notes, harmony lines
// stem notes after a chord symbol.
int handleCodeLineNote(TrLeaf& leaf, int& message)
{
    const int row = leaf.wordRow();
    if ((leaf.lineFlags() & line_bits::kHarmonyLine) == 0) {
        // Outside harmony lines a note passes with a column below 9 and a row other than 8; chord
        // members and stem notes are refused.
        if (row != 8 && leaf.wordColumn() < 9)
            return 1;
        return leaf.reject(message, msg::kNormalNotesAreUsedInCode);
    }
    if (row != 8)
        return leaf.reject(message, msg::kStemNoteCanBeUsedOn);
    // On a harmony line the stem must directly follow a note, number, lowered number or harmony
    // sign, and a bracket still open refuses it even then.
    if (KindSet{eDNote, eDNumber, eDDownNumber, eDHarmony}.has(kindOf(leaf.previous))) {
        if ((leaf.lineFlags() & line_bits::kChordBracket) != 0)
            return leaf.reject(message, msg::kBracketIsNotClosed);
        return 1;
    }
    if (leaf.previous != nullptr)
        return leaf.reject(message, msg::kStemNoteCanBeUsedAfter);
    return leaf.reject(message, msg::kCannotWriteStemNoteInStart);
}

// Sets the type that handleDot reads and keeps the doubling of chord members up to date. It runs
// after the checks of handleNote, because it changes the voice.
void setNoteType(TrLeaf& leaf)
{
    SNoteAttrMode* voice = leaf.voice();
    if (voice == nullptr)
        return;
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    // Row 8 gives 4, rows 0 to 6 below column 9 give 0, and row 7 gives 5 for columns 2 to 4. The
    // remaining cells of row 7 below column 9 leave the old value in place.
    if (row == 8)
        voice->m_note_type = 4;
    else if (col < 9 && row < 7)
        voice->m_note_type = 0;
    else if (row == 7 && col >= 2 && col <= 4)
        voice->m_note_type = 5;
    if (col < 9)
        return;
    // Columns from 9 up overwrite the type chosen above, so a chord member has type 1 whatever its
    // row.
    voice->m_note_type = 1;
    // Columns 11 and 12 start a doubling: the word joins the signs of the voice, and
    // kDoubledStarted tells checkChordMember that this same chord began it.
    if (col > 10) {
        leaf.appendWord();
        voice->m_state_bits |= N::ChordContinues;
        leaf.onBits() |= on_bits::kDoubledStarted;
    } else if ((voice->m_state_bits & N::ChordContinues) != 0) {
        // A single member while doubling ends it for that member. Row 3, column 10 removes the
        // stored row 3, column 12 word; column 9 removes the first stored note word if that is in
        // column 11.
        leaf.onBits() |= on_bits::kDoubledEnding;
        if (col == 10) {
            const DiWord* stored = SymbolDictionary::instance().getEntry(eDNote, row, 12);
            if (stored != nullptr && voiceHoldsWord(leaf, stored->code))
                removeVoiceWord(leaf, stored);
        } else if (const DiWord* first = firstVoiceWordOfKind(leaf, eDNote); first != nullptr && first->column() == 11) {
            removeVoiceWord(leaf, first);
        }
    }
}

// Runs the checks from general to specific and changes the note state only at the end, so the
// steps here leave the voice as it was when a check fails.
int handleNote(TrLeaf& leaf, int& message)
{
    if (leaf.textGuard())
        return 1;
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    if (kindOf(leaf.previous) == eDLetter || kindOf(leaf.previous) == eDKana)
        return leaf.reject(message, msg::kNoteCannotBeWrittenAfterAlphabet);
    if ((leaf.lineFlags() & line_bits::kCodeLine) != 0)
        return handleCodeLineNote(leaf, message);

    const bool noteRepeat = row == 7 && col <= 4;
    // A note repeat takes its pitch from the note before it and is therefore exempt from the
    // octave rule.
    if ((leaf.onBits() & on_bits::kOctave) == 0 && !noteRepeat)
        return leaf.reject(message, msg::kOctaveMarkIsNeeded, 2);
    if (noteRepeat && checkNoteRepeat(leaf, message) == 0)
        return 0;
    // A chord member must touch what it belongs to; a space directly before it is refused.
    if (col >= 9 && isSpace(leaf.previous))
        return leaf.reject(message, msg::kDeleteSpaceBeforeChord);
    const bool lowerNote = (leaf.modeFlags() & mode_bits::kLowerNoteMethod) != 0;
    // The lower-note flag picks the set of member forms that is legal. The check runs for main
    // notes and repeats too, since the choice of repeat sign depends on the method.
    if ((lowerNote ? checkLowerNoteChord(leaf, message) : checkIntervalChord(leaf, message)) == 0)
        return 0;
    if (col >= 9 && checkChordMember(leaf, message) == 0)
        return 0;
    const bool graceSign = voiceHoldsKind(leaf, eDAppoNote);
    // handleSlur set this bit because the note before had no grace sign. Without a grace sign on
    // this note either, the grace slur has nothing to attach to.
    if ((leaf.onBits() & on_bits::kGraceSlurWaits) != 0 && !graceSign)
        return leaf.reject(message, msg::kGraceSlurCanBeUsedOnly, 2);
    if (row != 7) {
        if (row == 8 && kindOf(leaf.previous) == eDPosition)
            return leaf.reject(message, msg::kStemNoteCannotHavePositionSign);
        // The stem of a 128th has the cells of the third octave's mark and
        // the fifth's interval sign: in music they are that interval past the
        // octave. The stem menu does not offer the 128th either.
        if (row == 8 && col == 7)
            return leaf.reject(message, msg::kStemNoteCanBeUsedOn);
        if (row == 3 && col == 10 && isSpace(leaf.previous) && leaf.previous->previous != nullptr
            && leaf.previous->previous->is(eDContinue, 0, 0))
            return leaf.reject(message, msg::kThisMayBeFirstEndingSign);
    } else if (col == 2 && kindOf(leaf.previous) == eDKeysign && leaf.previous->wordColumn() == 1) {
        return leaf.reject(message, msg::kFormatOfRepeatInMeasureIs);
    }
    if (leaf.state.measureRepeatState != 0)
        return leaf.reject(message, msg::kMeasureRepeatCannotBeUsedWith);
    if (row == 8) {
        // Steps back over a run of stem notes until a note outside row 8 is found. In a note
        // followed by three stems, the third stem still reaches that first note; a run with none
        // before it is refused.
        TrLeaf* base = leaf.findPreviousNote();
        while (base != nullptr && base->wordRow() == 8)
            base = base->findPreviousNote();
        if (base == nullptr)
            return leaf.reject(message, msg::kNoteMustBeWrittenBeforeStem);
    }
    if (graceSign)
        leaf.onBits() &= ~on_bits::kGraceSlurWaits;
    setNoteType(leaf);
    return 1;
}

// Pairs a sign kind with the function that checks and records it.
struct KindHandler {
    int kind;
    Handler handler;
};

// The array size must match the number of entries. More entries than 38 do not compile, while
// fewer leave zero-filled ones with a null handler at the end. A kind sent to attachedSign or
// handlePlainSign also needs a row in the matching rule table.
constexpr std::array<KindHandler, 38> kHandlers{{
    {eDExpress, handleExpression},
    {eDPedalStart, handlePedalStart},
    {eDHand, handleHand},
    {eDAbbrev, handleAbbreviation},
    {eDDynamics, handleDynamics},
    {eDCresAbbrev, handleCrescendoAbbreviation},
    {eDCresStart, handleCrescendoStart},
    {eDStringNumber, handleStringNumber},
    {eDPhraseSlurStart, handlePhraseSlurStart},
    {eDPrevSlur, handleUnsupported},
    {eDPosition, handlePosition},
    {eDBow, handleBow},
    {eDTriplet, handleTuplet},
    {eDAppoNote, handleGraceNote},
    {eDOrnament, handleOrnament},
    {eDLongShortNote, handlePlainSign},
    {eDStaccato, handleStaccato},
    {eDAccent, handleAccent},
    {eDTenuto, handleTenuto},
    {eDArtificialHarmonics, handleArtificialHarmonics},
    {eDKeysign, handlePlainSign},
    {eDOctave, handleOctave},
    {eDNote, handleNote},
    {eDDot, handleDot},
    {eDOpenString, handleOpenString},
    {eDFinger, handleFinger},
    {eDNaturalHarmonics, handleNaturalHarmonics},
    {eDRepeat, attachedSign},
    {eDTremolo, handlePlainSign},
    {eDFermata, handlePlainSign},
    {eDGliss, handlePlainSign},
    {eDSlur, handleSlur},
    {eDTie, handleTie},
    {eDPositionEnd, handlePositionEnd},
    {eDPhraseSlurEnd, handlePlainSign},
    {eDCresEnd, handleCrescendoEnd},
    {eDPedalEnd, handlePlainSign},
    {eDBreath, handleBreath},
}};

} // namespace

// The first entry of the kind decides, so a kind should be listed once. A result of 1 accepts the
// sign; 0 refuses it, and for a kind without an entry the message stays as it was.
int TrLeaf::handleNoteSign(int kind, int& message)
{
    for (const KindHandler& entry : kHandlers)
        if (entry.kind == kind)
            return entry.handler(*this, message);
    return 0;
}

// Common path of signs that belong to one note or run over several. Rows in the given list are the
// single form, which also closes a run, and other rows begin a run. The voice keeps startBit for
// the first and continuationBit for the second.
int TrLeaf::applyAttachedSign(std::span<const int> rows, std::uint32_t continuationBit, std::uint32_t startBit,
                              std::uint32_t pendingBit, int kind, int mismatchMessage, int alreadyMessage,
                              int& message)
{
    if (textGuard())
        return 1;
    const bool single = std::find(rows.begin(), rows.end(), wordRow()) != rows.end();
    // A new string number or position replaces the running one. Other kinds must close their run
    // first and are held to the two checks that follow.
    const bool removesRunningSign = kind == eDStringNumber || kind == eDPosition;
    // While a run is in force, a sign of the same kind must have its column, so one accent type
    // cannot close the run of another. Tenuto is exempt.
    if (!removesRunningSign && kind != eDTenuto && voiceHas(continuationBit)) {
        const DiWord* running = firstVoiceWordOfKind(*this, kind);
        if (running != nullptr && running->column() != wordColumn())
            return reject(message, mismatchMessage, 2);
    }
    // A run may not begin while a single sign or another run of this sign is in force.
    if (!removesRunningSign && (voiceHas(continuationBit) || voiceHas(startBit)) && !single)
        return reject(message, alreadyMessage, 2);
    // The old word and its bit go before the new bits are set; otherwise the replacement would
    // look like the close of the old run.
    if (removesRunningSign && voiceHas(continuationBit)) {
        removeVoiceWord(*this, firstVoiceWordOfKind(*this, kind));
        clearVoiceBits(continuationBit);
    }
    setVoiceBits(single ? startBit : continuationBit);
    // Both bits together mean that a single sign closes a run whose word was appended at its
    // start. For example, a doubled accent is appended, and the single accent that ends it only
    // adds startBit and becomes pending.
    if (!(voiceHas(startBit) && voiceHas(continuationBit)))
        appendWord();
    setPending(pendingBit);
    return 1;
}

int TrLeaf::checkChordMethodSign(int divisor, int& message)
{
    // Integer division turns the row into the block of one chord method. With divisor 2, rows 0
    // and 1 give 0, rows 2 and 3 give 1, and rows 4 and 5 give 2.
    const int g = wordRow() / divisor;
    const std::uint32_t flags = modeFlags();
    // Without the lower-note method only block 0 is legal, and with its second variant only block
    // 2. The first variant allows 0 or 1, and the context below decides which.
    if ((flags & mode_bits::kLowerNoteMethod) == 0)
        return g == 0 ? 1 : reject(message, msg::kThisSignIsForLowerNote);
    if ((flags & mode_bits::kLowerNoteMethod2) != 0)
        return g == 2 ? 1 : reject(message, msg::kThisIsNotSignOfLower);
    if (g == 2)
        return reject(message, msg::kThisSignIsForLowerNote2972);
    const TrLeaf* nearest = findNoteOrRest();
    // The sign can belong to a chord member only if a note precedes it and the nearest note or
    // rest is a note outside row 8 and column 8. Otherwise block 0 is required.
    if (findPreviousNote() != nullptr && kindOf(nearest) == eDNote && nearest->wordRow() != 8
        && nearest->wordColumn() != 8) {
        // The comparisons of kinds rely on their numeric order, in which signs written before a
        // note come below eDNote. If the leaf directly before is above eDOctave, no such sign
        // stands in between and the lower block is needed.
        if (kindOf(previous) > eDOctave)
            return g != 0 ? 1 : reject(message, msg::kThisMustBeLowerNote);
        // String numbers, accidentals, octave signs and spaces are passed over. Another sign
        // written before a note means a new note has begun and asks for block 0. A note, an
        // accidental and then a staccato asks for block 1; with a dynamic sign in place of the
        // accidental it asks for block 0.
        for (const TrLeaf* before = previous; before != nullptr; before = before->previous) {
            const int kind = kindOf(before);
            if (kind >= eDNote && kind != eDSpace)
                break;
            if (kind < eDNote && kind != eDStringNumber && kind != eDKeysign && kind != eDOctave)
                return g == 0 ? 1 : reject(message, msg::kCannotBeReadAsChordUse);
        }
        return g == 1 ? 1 : reject(message, msg::kUseSignForLowerNote);
    }
    return g == 0 ? 1 : reject(message, msg::kCannotBeReadAsChordUse);
}

bool TrLeaf::endsWithFixedSequence() const
{
    for (const std::vector<const DiWord*>& sequence : SymbolDictionary::instance().fixedWords()) {
        // An empty sequence would match at any leaf, so it is passed over.
        if (sequence.empty())
            continue;
        const TrLeaf* leaf = this;
        bool matches = true;
        // Compares from the last word backwards, by dictionary pointer. If the leaves run out
        // before the sequence does, it does not match.
        for (auto it = sequence.rbegin(); it != sequence.rend() && matches; ++it) {
            matches = leaf != nullptr && leaf->word == *it;
            if (leaf != nullptr)
                leaf = leaf->previous;
        }
        if (matches)
            return true;
    }
    return false;
}
