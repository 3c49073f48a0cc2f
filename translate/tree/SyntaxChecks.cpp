// The spelling checks a word passes before the handler of its kind reads it:
// signs that only belong in music lines, capital and foreign-letter signs,
// kana punctuation spacing, runs in progress, words inside expressions,
// measure-repeat notation, the dot-3 separator, the order of signs around a
// note, doubled intervals and the lines of global settings.

#include "translate/tree/TrLeaf.h"

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/DiCheckRule.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/Symbol.h"
#include "platform/strings/StringTable.h"
#include "translate/tree/CheckTexts.h"
#include "translate/tree/HandlerTables.h"
#include "translate/tree/TrBits.h"

#include <algorithm>

namespace {

using N = SNoteAttrMode;
using check_text::Pair;

// Pass hands the word to the next check and Fail makes checkSyntax reject it. Accept ends
// checkSyntax with success at once, skipping the order checks and the final dictionary rules, so a
// step that returns it must already have done whatever the word still needs.
enum class Outcome { Pass, Fail, Accept };

// Lives for one checkSyntax call and holds only references. The helpers are const, yet fail
// changes the leaf's level and the caller's message through them.
struct Check {
    TrLeaf& leaf;
    std::string& message;

    // Records the text and level and returns Fail, so a check can refuse in a single return
    // statement. Nothing is reported here: checkSyntax reports the stored message once, after the
    // failing check has returned.
    Outcome fail(std::string_view text, int level = 1) const
    {
        message = std::string(text);
        leaf.setLevel(level);
        return Outcome::Fail;
    }
    Outcome fail(const Pair& pair, int level = 1) const { return fail(platform::localeText(pair.japanese, pair.english), level); }
    int kind() const { return leaf.wordKind(); }
    int row() const { return leaf.wordRow(); }
    int col() const { return leaf.wordColumn(); }
    const TrLeaf* prev() const { return leaf.previous; }
};

// A numeric range test: it depends on the enum keeping the signs written after a note contiguous
// from eDDot to eDBreath. A kind inserted between them becomes a suffix for every order rule
// below.
bool isSuffixKind(int kind)
{
    return kind >= eDDot && kind <= eDBreath;
}

// Also depends on enum order: the signs written before a note run from eDExpress to eDOctave
// without a gap.
bool isPrefixKind(int kind)
{
    return kind >= eDExpress && kind <= eDOctave;
}

// The rank comes from the symbol dictionary, not from the kind's number. checkSignOrder compares
// ranks so that a sign of lower rank may not follow one of higher rank on the same side of a note.
float kindOrder(int kind)
{
    return SymbolDictionary::instance().getKind(kind).order;
}

// The first cell holds one of dots 1, 2 and 3 (pseudo cells hold no dots).
bool firstCellHasUpperDots(const TrLeaf& leaf)
{
    if (leaf.word == nullptr || leaf.word->braille.empty())
        return false;
    // Values 0 to 7 hold none of the three upper dots, so 7 gives false and 8 gives true. Values
    // from kLineChangeCell on are pseudo cells and are excluded by the second bound.
    const int cell = brailleCharToCell(leaf.word->braille.front());
    return cell >= 8 && cell < kLineChangeCell;
}

// A capital word goes on through letters; any other word ends it.
void endCapitalWord(Check& c)
{
    // Row 2 of the letters ends the word except in columns 0 and 15: a letter at (2,0) keeps the
    // bit, one at (2,3) clears it.
    const bool continues = c.kind() == eDLetter && !(c.row() == 2 && c.col() != 0 && c.col() != 15);
    if (!continues)
        c.leaf.onBits() &= ~on_bits::kCapitalWord;
}

// Runs the rules registered for the word's kind and stops at the first that returns 0, which has
// then supplied the message and perhaps a level. It must run after the checks that update the
// flags, because it works on a snapshot of them.
Outcome applyDictionaryRules(Check& c)
{
    // The rules see copies of the four flag words, and nothing is written back from them to the
    // leaf here.
    DiCheckState words;
    words.onBits = c.leaf.onBits();
    words.pendingSigns = c.leaf.pendingSigns();
    words.pendingSigns2 = c.leaf.pendingSigns2();
    words.modeFlags = c.leaf.modeFlags();
    for (const DiCheckRule& rule : checkRulesForKind(c.kind())) {
        int level = 1;
        if (rule.test(words, c.message, level) == 0) {
            c.leaf.setLevel(level);
            return Outcome::Fail;
        }
    }
    return Outcome::Pass;
}

// A chord-direction sign runs on to its last column and is followed by a
// space or a line change.
Outcome afterChordDirection(Check& c)
{
    const TrLeaf* before = c.prev();
    if (kindOf(before) != eDChordDirection)
        return Outcome::Pass;
    // Columns up to 10 leave the sign open, so only another chord direction or a line change may
    // come next. Column 11 closes it, and then even another chord direction is refused.
    if (before->wordColumn() <= 10 && c.kind() != eDChangeLine && c.kind() != eDChordDirection)
        return c.fail(check_text::kInChordDirection, 8);
    if (before->wordColumn() == 11 && c.kind() != eDChangeLine && c.kind() != eDSpace)
        return c.fail(check_text::kAfterChordDirection, 8);
    return Outcome::Pass;
}

// Concerns only words outside music lines; checkLineKind covers the others. Outside a quoted run a
// broad set of text kinds is allowed, inside one only four kinds are, and both cases then share
// the chord-direction rule.
Outcome checkScoreContext(Check& c)
{
    if (c.leaf.inMusicLine())
        return Outcome::Pass;
    if (!c.leaf.inQuotedRun()) {
        constexpr KindSet kTextLineKinds{eDExpress,  eDKey,        eDTime,       eDTempoNote,      eDPartName,
                                         eDContinue, eDSpace,      eDPrefix,     eDLetter,         eDKana,
                                         eDNumberMode, eDNumber,   eDDownNumber, eDBracket,        eDPracticeNumber,
                                         eDChangeLine, eDChangeBlock, eDSpecialLine};
        if (!kTextLineKinds.has(c.kind()))
            return c.fail(check_text::kOnlyInScore, 8);
        // Capital words in text lines end here, and those in music lines end in checkLineKind, so
        // the bit is updated once for a word.
        if ((c.leaf.onBits() & on_bits::kCapitalWord) != 0)
            endCapitalWord(c);
    } else if (!KindSet{eDPartName, eDSpace, eDChangeLine, eDChordDirection}.has(c.kind())) {
        return c.fail(check_text::kOnlyInScore, 8);
    }
    return afterChordDirection(c);
}

Outcome checkCapitalAndForeignSigns(Check& c)
{
    const TrLeaf* before = c.prev();
    if (before != nullptr && before->is(eDLetter, 2, 0)) {
        // A letter at (2,0) may be followed by a row 1 letter or by a second (2,0), which lets the
        // sign be doubled. In a music line of part kind 6, columns 0 to 6 are then refused as
        // well, and that includes the doubled sign, since its column is 0.
        if (!(c.kind() == eDLetter && c.row() == 1) && !c.leaf.is(eDLetter, 2, 0))
            return c.fail(check_text::kAfterCapitalSign, 8);
        if (c.leaf.inMusicLine() && c.leaf.partKind() == 6 && c.col() <= 6)
            return c.fail(check_text::kCapitalInChordLine, 8);
    }
    if (before != nullptr && before->is(eDKana, 1, 77) && !(c.kind() == eDLetter && (c.row() <= 1 || c.col() <= 12)))
        return c.fail(check_text::kAfterForeignSign, 8);
    return Outcome::Pass;
}

Outcome checkKatakanaStart(Check& c)
{
    if (c.prev() != nullptr && c.prev()->is(eDKana, 1, 78) && c.kind() == eDSpace)
        return c.fail(check_text::kSpaceAfterKatakanaStart, 8);
    return Outcome::Pass;
}

// Narrows the kinds by line type. The lyric and code sets are tested independently, so a line
// carrying both flags must satisfy both. Letters and kana outside words, lyrics and code lines
// pass only in an indented header line.
Outcome checkLineKind(Check& c)
{
    if (!c.leaf.inMusicLine())
        return Outcome::Pass;
    const std::uint32_t lines = c.leaf.lineFlags();
    const int kind = c.kind();
    if (kind == eDChordDirection)
        return c.fail(check_text::kNotInMusic, 8);
    if ((lines & line_bits::kLyricLine) != 0) {
        constexpr KindSet kLyricKinds{eDNote,   eDBarLine, eDEndLine,    eDPartName, eDContinue,    eDSpace,
                                      eDPrefix, eDLetter,  eDKana,       eDNumberMode, eDNumber,    eDMeasureNo,
                                      eDPracticeNumber, eDChangeLine, eDChangeBlock, eDLyric, eDSpecialLine};
        if (!kLyricKinds.has(kind))
            return c.fail(check_text::kNotInLyricLine, 8);
    }
    if ((lines & line_bits::kCodeLine) != 0) {
        constexpr KindSet kCodeKinds{eDLongShortNote, eDNote,      eDDot,        eDRest,       eDBarLine,
                                     eDEndLine,       eDJumpStart, eDJumpEnd,    eDPartName,   eDContinue,
                                     eDSpace,         eDPrefix,    eDDelimiter,  eDLetter,     eDNumberMode,
                                     eDNumber,        eDMeasureNo, eDDownNumber, eDJumpMark,   eDPracticeNumber,
                                     eDHarmony,       eDChangeLine, eDChangeBlock, eDSpecialLine};
        if (!kCodeKinds.has(kind))
            return c.fail(check_text::kNotInCodeLine, 8);
        // After a chord repeat the words that would spell a new chord are refused, while harmony
        // words from column 14 on still pass.
        if ((lines & line_bits::kChordRepeat) != 0
            && (KindSet{eDLongShortNote, eDNote, eDDot, eDLetter, eDNumberMode, eDNumber}.has(kind)
                || (kind == eDHarmony && c.col() < 14)))
            return c.fail(check_text::kAfterChordRepeat, 8);
        const TrLeaf* before = c.prev();
        // A letter of column 12 is judged one word late, when its follower is known. It passes
        // only between two letters: letter, column 12, letter is accepted, while space, column 12,
        // letter and letter, column 12, space are refused. With no word before it, this rule does
        // not apply.
        if (before != nullptr && (before->is(eDLetter, 0, 12) || before->is(eDLetter, 1, 12))
            && before->previous != nullptr && (kindOf(before->previous) != eDLetter || kind != eDLetter))
            return c.fail(check_text::kSingleM, 8);
    }
    if ((c.leaf.modeFlags() & mode_bits::kInWords) != 0 || (lines & (line_bits::kCodeLine | line_bits::kLyricLine)) != 0) {
        if ((c.leaf.onBits() & on_bits::kCapitalWord) != 0)
            endCapitalWord(c);
    } else if ((kind == eDLetter || kind == eDKana) && !c.leaf.isIndentedHeaderLine()) {
        return c.fail(check_text::kNotInMusic, 8);
    }
    const TrLeaf* before = c.prev();
    // A joiner of column 1 must be followed by another of the same, a bar or end line, a space, or
    // a line or block change.
    if (kindOf(before) == eDContinue && before->wordColumn() == 1 && !c.leaf.is(eDContinue, 0, 1)
        && !KindSet{eDBarLine, eDEndLine, eDSpace, eDChangeLine, eDChangeBlock}.has(kind))
        return c.fail(check_text::kNotInMusic, 8);
    return Outcome::Pass;
}

Outcome checkNumberMode(Check& c)
{
    // Only reads the flag, so the demand for a number stays in force after this check.
    if ((c.leaf.modeFlags() & mode_bits::kNumberMustFollow) != 0
        && !KindSet{eDNumber, eDMeasureNo, eDDownNumber}.has(c.kind()))
        return c.fail(check_text::kNumberMustFollow, 8);
    return Outcome::Pass;
}

// A kana period (or the braille that reads as one) standing before the
// spaces that precede this word; null when another word stands there.
const TrLeaf* kanaPeriodBefore(const TrLeaf& leaf, int& spaces)
{
    // Set before the search and counted even when the result is null, so the caller may rely on it
    // only together with a found period.
    spaces = 0;
    const TrLeaf* before = leaf.previous;
    for (; kindOf(before) == eDSpace; before = before->previous)
        ++spaces;
    // The comparison is by braille cells, not by kind, so a word of another kind with the same
    // spelling counts as the period. If the dictionary has no such entry, no period is found.
    const DiWord* period = SymbolDictionary::instance().getEntry(eDKana, 1, 72);
    if (before == nullptr || period == nullptr || before->word->braille != period->braille)
        return nullptr;
    return before;
}

// One or more numbers and then a number sign before the leaf.
bool followsNumbers(const TrLeaf* leaf)
{
    const TrLeaf* before = leaf->previous;
    if (kindOf(before) != eDNumber)
        return false;
    while (kindOf(before) == eDNumber)
        before = before->previous;
    return kindOf(before) == eDNumberMode;
}

// Enforces spacing after kana stops and periods through two line flags. A stop is followed word by
// word as the flag is carried along, whereas a period is checked backwards, by counting the spaces
// when the next real word arrives.
Outcome checkKanaStops(Check& c)
{
    std::uint32_t& lines = c.leaf.lineFlags();
    const int kind = c.kind();
    if ((lines & line_bits::kKanaStop) != 0) {
        if (KindSet{eDExpress, eDBarLine, eDBracket, eDChangeLine, eDChangeBlock}.has(kind)) {
            lines &= ~line_bits::kKanaStop;
        } else if (kind == eDSpace) {
            // The first space keeps the flag, because the word before it is the stop; a second
            // space clears it. So stop, space, space, kana passes, while stop, space, kana still
            // finds the flag set and fails.
            if (kindOf(c.prev()) == eDSpace)
                lines &= ~line_bits::kKanaStop;
        } else {
            // Cleared before failing, so the same stop does not refuse the following word too.
            lines &= ~line_bits::kKanaStop;
            return c.fail(check_text::kTwoSpacesAfterStop, 8);
        }
    }
    if ((lines & line_bits::kKanaPeriod) != 0) {
        if (KindSet{eDExpress, eDBarLine, eDBracket, eDChangeBlock}.has(kind)) {
            lines &= ~line_bits::kKanaPeriod;
        } else if (kind != eDSpace) {
            // Reached by words that are neither a space nor one of the closing kinds. With exactly
            // two spaces the word passes and the flag stays set here; later words pass because
            // kanaPeriodBefore no longer finds a period in front of them.
            int spaces = 0;
            const TrLeaf* period = kanaPeriodBefore(c.leaf, spaces);
            if (period != nullptr) {
                if (kind == eDChangeLine) {
                    // Number sign, number, period, line change would break a time notation apart,
                    // so it is refused. A line change after any other period passes whatever the
                    // number of spaces.
                    if (followsNumbers(period)) {
                        lines &= ~line_bits::kKanaPeriod;
                        return c.fail(check_text::kPartOfTime, 8);
                    }
                } else if (spaces != 2) {
                    lines &= ~line_bits::kKanaPeriod;
                    return c.fail(check_text::kTwoSpacesAfterPeriod, 8);
                }
            }
        }
    }
    return Outcome::Pass;
}

Outcome checkKanaCommaAndEndLineSpace(Check& c)
{
    std::uint32_t& lines = c.leaf.lineFlags();
    if ((lines & line_bits::kKanaComma) != 0) {
        // The flag lasts for one word only: it is cleared whether the word after the comma passes
        // or fails.
        lines &= ~line_bits::kKanaComma;
        if (!KindSet{eDExpress, eDBarLine, eDSpace, eDBracket, eDChangeLine, eDChangeBlock}.has(c.kind()))
            return c.fail(check_text::kSpaceAfterComma, 8);
    }
    // The first word of a measure has no earlier leaf, so the end line before it has to be looked
    // up in the stored score, in the same part one measure back. Without a score or that part the
    // rule is skipped.
    if (c.leaf.inMusicLine() && c.prev() == nullptr && c.leaf.measureIndex > 0
        && !KindSet{eDSpace, eDChangeLine, eDChangeBlock}.has(c.kind()) && !c.leaf.is(eDContinue, 0, 0)) {
        const Score* score = TrLeaf::score();
        const ScPart* before = score != nullptr ? score->getPart(c.leaf.measureIndex - 1, c.leaf.partIndex) : nullptr;
        const Symbol* last = before != nullptr ? before->getSymbol(before->getSymbolCount() - 1) : nullptr;
        if (last != nullptr && last->kind() == eDEndLine)
            return c.fail(check_text::kSpaceAfterEndLine, 8);
    }
    return Outcome::Pass;
}

// Limits the kinds while a tempo mark, part name, part number or kana run is open. It is the only
// step that can return Accept.
Outcome checkRunsInProgress(Check& c)
{
    const int kind = c.kind();
    const std::uint32_t flags = c.leaf.modeFlags();
    if (c.leaf.state.tempoState != 0) {
        if (!KindSet{eDTempoNote, eDSpace, eDNumberMode, eDNumber, eDBracket, eDChangeLine, eDChangeBlock}.has(kind))
            return c.fail(check_text::kInTempo, 3);
        if ((flags & mode_bits::kTempoNeedsNumberSign) != 0 && kind != eDNumberMode)
            return c.fail(check_text::kNumberSignNeeded, 3);
    }
    if ((flags & (mode_bits::kPartName | mode_bits::kPartNumber)) != 0) {
        if ((flags & mode_bits::kPartName) != 0
            && !KindSet{eDPartName, eDSpace, eDLetter, eDNumberMode, eDNumber, eDDownNumber, eDChangeLine}.has(kind))
            return c.fail(check_text::kInPartName, 8);
        if ((flags & mode_bits::kPartName) == 0 && !KindSet{eDPartName, eDNumberMode, eDNumber}.has(kind))
            return c.fail(check_text::kInPartNumber, 8);
        // The rules are applied here because Accept would bypass their call at the end of
        // checkSyntax. The part-name word itself returns Pass and goes on to the order checks.
        if (applyDictionaryRules(c) == Outcome::Fail)
            return Outcome::Fail;
        return kind == eDPartName ? Outcome::Pass : Outcome::Accept;
    }
    if (c.leaf.inKanaMode() && (c.leaf.lineFlags() & line_bits::kLyricLine) == 0) {
        constexpr KindSet kKanaModeKinds{eDKey,        eDTime,     eDTempoNote, eDPartName, eDContinue,
                                         eDSpace,      eDPrefix,   eDKana,      eDNumberMode, eDNumber,
                                         eDBracket,    eDChangeLine, eDChordDirection, eDSpecialLine};
        if (!kKanaModeKinds.has(kind))
            return c.fail(check_text::kInKana, 8);
    }
    return Outcome::Pass;
}

// ---- the order and context check of music lines ----

// The nearest earlier word that is not a joiner, space, measure number,
// bracket or line change.
int previousOrderKind(const TrLeaf& leaf)
{
    return leaf.previousKindSkipping({eDContinue, eDSpace, eDMeasureNo, eDBracket, eDChangeLine, eDChangeBlock});
}

// Called only while measureRepeatState is nonzero. The state collects the signs read so far as
// hexadecimal digits; a closing word turns it into kMeasureRepeatDone, and a following bar line,
// end line, joiner or space resets it to 0.
Outcome checkMeasureRepeat(Check& c)
{
    std::uint32_t& repeat = c.leaf.state.measureRepeatState;
    const int kind = c.kind();
    // State 3 can also be the start of a part chord, in which case the repeat is dropped
    // altogether. This must come before the final refusal, which would reject eDPartChord.
    if (kind == eDPartChord && repeat == 3) {
        repeat = 0;
        c.leaf.modeFlags() &= ~mode_bits::kMeasureRepeatOpen;
        return Outcome::Pass;
    }
    if (kind == eDContinue && c.col() != 1)
        return c.fail(check_text::kBadMeasureRepeat, 8);
    // Must precede the general closing case below: a space after state 0x41 gets its own message
    // instead of being treated as the end of a notation.
    if (kind == eDSpace && repeat == 0x41)
        return c.fail(check_text::kMeasureNumberNotRepeat, 8);
    if (KindSet{eDBarLine, eDEndLine, eDContinue, eDSpace}.has(kind) && repeat == kMeasureRepeatDone) {
        repeat = 0;
        return Outcome::Pass;
    }
    if ((KindSet::range(eDSlur, eDBreath) | KindSet{eDBarLine, eDEndLine, eDJumpStart, eDJumpEnd, eDContinue, eDSpace})
            .has(kind)) {
        // A closing word is accepted only when the digits read so far form a complete notation;
        // those that still need a sign are refused at level 3.
        const auto needsMore = measureRepeatNeedsMore();
        if (std::find(needsMore.begin(), needsMore.end(), repeat) != needsMore.end())
            return c.fail(check_text::kMeasureRepeatUnfinished, 3);
        repeat = kMeasureRepeatDone;
        if (!c.leaf.hasEarlierPartChord())
            c.leaf.modeFlags() |= mode_bits::kMeasureRepeatOpen;
        return Outcome::Pass;
    }
    if (kind == eDMeasureRepeat)
        return Outcome::Pass;
    return c.fail(check_text::kBadMeasureRepeat, 8);
}

// Rules that depend on the directly preceding word, spaces included, unlike checkSignOrder, which
// looks past spaces and joiners. The callers' null case is harmless because before is read only
// once its kind has matched.
Outcome checkAfterPreviousWord(Check& c)
{
    const TrLeaf* before = c.prev();
    const int kind = c.kind();
    const int beforeKind = kindOf(before);
    if (beforeKind == eDEndLine)
        return c.fail(check_text::kEndLineKeys, 1);
    if (beforeKind == eDContinue && before->wordColumn() == 0
        && !KindSet{eDRest, eDKey, eDTime, eDSpace, eDChangeLine, eDChangeBlock}.has(kind))
        return c.fail(check_text::kNeedlessJoiner, 8);
    // A blank after a note is its bar line: within a measure no note, rest
    // or octave mark follows a space that follows a note (so the coda mark
    // after the bar is not read as an octave mark and a note).
    if (KindSet{eDNote, eDRest, eDOctave}.has(kind) && beforeKind == eDSpace
        && (c.leaf.lineFlags() & (line_bits::kCodeLine | line_bits::kLyricLine)) == 0) {
        const int noteKind = kindOf(before->previous);
        if (noteKind == eDNote || noteKind == eDRest || isSuffixKind(noteKind))
            return c.fail(check_text::kBlankBetweenNotes, 8);
    }
    // Rests of columns 0 and 7 fill the measure, so only a bar or end line may follow. For column
    // 7 the number in front is checked here as well, one word late, when the bar arrives.
    if (beforeKind == eDRest && (before->wordColumn() == 0 || before->wordColumn() == 7)) {
        if (kind != eDBarLine && kind != eDEndLine)
            return c.fail(check_text::kAfterWholeRest, 3);
        if (before->wordColumn() == 7 && kindOf(before->previous) != eDNumber)
            return c.fail(check_text::kMultiMeasureRest, 8);
    }
    // (The prefix of column 2 is refused by its own handler, so this rule
    // only speaks for dictionaries that give the word sign another reading.)
    if (beforeKind == eDPrefix && before->wordColumn() == 2 && kind != eDLetter)
        return c.fail(check_text::kAfterWordSign, 8);
    if (beforeKind == eDFinger && before->wordColumn() == 0 && !(kind == eDFinger && c.col() != 0))
        return c.fail(check_text::kAfterFingerChange, 8);
    // After a key of rows 0 to 2 even a space is refused; only another key, a time, or a line or
    // block change may follow directly.
    if (beforeKind == eDKey && before->wordRow() <= 2
        && !KindSet{eDChangeLine, eDChangeBlock, eDKey, eDTime}.has(kind))
        return c.fail(check_text::kKeyChangeWithSpace, 8);
    return Outcome::Pass;
}

// Dot 3 separates a sign from a next word whose first cell has one of dots 1 to 3. While the
// separator is awaited, such a word is refused; once the flags say it was written, a word without
// those dots is refused because the separator was needless.
Outcome checkDot3(Check& c)
{
    using namespace mode_bits;
    std::uint32_t& flags = c.leaf.modeFlags();
    const int kind = c.kind();
    const bool dynamic = kind >= eDDynamics && kind <= eDCresStart;
    const bool upperDots = firstCellHasUpperDots(c.leaf);
    if ((flags & kDot3Needed) != 0) {
        if ((flags & kDot3NeededPair) != 0 && dynamic) {
            flags &= ~kDot3A;
            return Outcome::Pass;
        }
        if (kind == eDDelimiter)
            return Outcome::Pass;
        // Without an upper dot the next cell cannot be misread, so the need lapses and no
        // separator is required.
        if (!upperDots) {
            flags &= ~kDot3Needed;
            return Outcome::Pass;
        }
        if (kind == eDJumpStart && kindOf(c.prev()) == eDJumpStart) {
            flags &= ~kDot3A;
            return Outcome::Pass;
        }
        return c.fail(check_text::kDot3Needed);
    }
    // Counts only when the whole mask is set, unlike the neighbouring tests, where one bit is
    // enough.
    if ((flags & kDot3B) == kDot3B) {
        if (dynamic)
            return c.fail(check_text::kDot3BetweenDynamics);
        if (!upperDots)
            return c.fail(check_text::kDot3NotNeeded);
        flags &= ~kDot3B;
        return Outcome::Pass;
    }
    if ((flags & kDot3Only) != 0 && kind != eDDelimiter) {
        if (!upperDots)
            return c.fail(check_text::kDot3NotNeeded);
        flags &= ~kDot3Only;
    }
    return Outcome::Pass;
}

// Follows a run of doubled intervals through two bits. While it is starting, note columns 9 and 10
// are refused; while it is ending, columns 11 and 12 are. Accidentals and octave marks interrupt
// neither phase.
Outcome checkDoubledIntervals(Check& c, bool& orderRules)
{
    std::uint32_t& on = c.leaf.onBits();
    const int kind = c.kind();
    const bool note = kind == eDNote;
    if ((on & on_bits::kDoubledStarted) != 0) {
        if (note && (c.col() == 9 || c.col() == 10))
            return c.fail(check_text::kDoubledStartAll);
        if (!(note && (c.col() == 11 || c.col() == 12)) && kind != eDKeysign && kind != eDOctave && kind != eDFinger)
            on &= ~on_bits::kDoubledStarted;
    }
    if ((on & on_bits::kDoubledEnding) != 0) {
        if (kind == eDKeysign || kind == eDOctave) {
            // An accidental or octave mark here belongs to an interval still to come, so the usual
            // order after the previous note must not be applied to it.
            orderRules = false;
            return Outcome::Pass;
        }
        if (note && (c.col() == 11 || c.col() == 12))
            return c.fail(check_text::kDoubledEndAll);
        if (note && (c.col() == 9 || c.col() == 10))
            return Outcome::Pass;
        // Any other word ends the run. That is allowed only when m_on_words no longer holds a
        // note, and a null voice counts as holding none. The chord bit is then cleared along with
        // the ending bit.
        SNoteAttrMode* voice = c.leaf.voice();
        const bool notesLeft = voice != nullptr
                               && std::any_of(voice->m_on_words.begin(), voice->m_on_words.end(),
                                              [](const DiWord* w) { return w != nullptr && w->kind() == eDNote; });
        if (notesLeft)
            return c.fail(check_text::kDoubledMismatch);
        on &= ~on_bits::kDoubledEnding;
        c.leaf.clearVoiceBits(N::ChordContinues);
    }
    return Outcome::Pass;
}

Outcome checkDelimiterPlace(Check& c)
{
    const TrLeaf* before = c.prev();
    if (before == nullptr)
        return c.fail(check_text::kDelimiterPlace);
    // Among the jump starts, only columns 1 to 4 of row 0 take a separator.
    const bool jumpStart = kindOf(before) == eDJumpStart && before->wordRow() == 0 && before->wordColumn() >= 1
                           && before->wordColumn() <= 4;
    if (before->is(eDPartName, 0, 0) || before->is(eDPartName, 0, 1) || before->is(eDPartName, 0, 4)
        || before->is(eDPartName, 2, 0) || kindOf(before) == eDMeasureNo || jumpStart || before->is(eDHarmony, 0, 33)
        || kindOf(before) == eDHand)
        return Outcome::Pass;
    return c.fail(check_text::kDelimiterPlace);
}

// Here t is the kind of the nearest earlier word that matters for order. It selects one of four
// cases: after a prefix, after a note or rest, after a suffix, or after anything else. Where ranks
// are compared, equal ones pass, so ranks 3 then 3 are accepted and 5 then 3 refused.
Outcome checkSignOrder(Check& c, int t)
{
    const int kind = c.kind();
    const bool suffix = isSuffixKind(kind);
    const TrLeaf* before = c.prev();
    const bool afterMeasureRepeatSign = before != nullptr && before->is(eDMeasureRepeat, 2, 0);
    if (isPrefixKind(t)) {
        if (kindOrder(t) > kindOrder(kind))
            return c.fail(check_text::kPrefixOrder);
        if (suffix)
            return c.fail(check_text::kNoNoteBetweenSigns);
        // Depends on enum order again: what is numbered below eDBarLine may follow a prefix, as
        // may a measure repeat. Everything else would leave the prefix without a note.
        if (kind < eDBarLine || kind == eDMeasureRepeat)
            return Outcome::Pass;
        return c.fail(check_text::kNoNoteAfterPrefix);
    }
    if (t == eDNote || t == eDRest) {
        // The group stays open through suffixes and neutral words, since more signs for the same
        // note may follow; any other word closes it.
        if (!suffix && !isOrderNeutralKind(kind))
            c.leaf.closeNoteGroup();
        return Outcome::Pass;
    }
    if (isSuffixKind(t)) {
        if (c.leaf.findNoteOrRest() != nullptr) {
            if (!suffix && !isOrderNeutralKind(kind)) {
                c.leaf.closeNoteGroup();
                return Outcome::Pass;
            }
            if (kindOrder(t) > kindOrder(kind))
                return c.fail(check_text::kSuffixOrder);
            return Outcome::Pass;
        }
        // A measure-repeat sign at (2,0) can carry a suffix although there is no note. The suffix
        // itself passes in the later branch, and the word after it passes here, because the repeat
        // sign is then two words back.
        const TrLeaf* twoBack = before != nullptr ? before->previous : nullptr;
        if (twoBack != nullptr && twoBack->is(eDMeasureRepeat, 2, 0))
            return Outcome::Pass;
        return c.fail(check_text::kNoNoteBeforeAfterSign);
    }
    if (suffix)
        return afterMeasureRepeatSign ? Outcome::Pass : c.fail(check_text::kNoNoteBeforeAfterSign);
    if ((isPrefixKind(kind) || kind == eDNote || kind == eDRest) && !c.leaf.inExpression())
        c.leaf.closeNoteGroup();
    return Outcome::Pass;
}

// Lines of global settings stand at the head of the first part, from the
// fifth or seventh cell, and hold no music.
Outcome checkGlobalSettingLines(Check& c)
{
    // A line can be judged only when its words are complete, so the work waits for the bar or end
    // line. Parts of kind 5 and 6 are exempt.
    if (c.kind() != eDBarLine && c.kind() != eDEndLine)
        return Outcome::Pass;
    const int part = c.leaf.partKind();
    if (part == 5 || part == 6)
        return Outcome::Pass;
    const std::vector<TrLeaf::PathLine> lines = c.leaf.splitIntoLines();
    const KindSet musicKinds = KindSet::range(eDExpress, eDBarLine) | KindSet::range(eDEndLine, eDPartChord)
                               | KindSet{eDMeasureNo, eDJumpMark, eDMeasureRepeat};
    for (const TrLeaf::PathLine& line : lines) {
        if (c.leaf.partIndex != 0 && line.holdsText)
            return c.fail(check_text::kTextOutsideWords);
        const auto has = [&line](const KindSet& kinds) {
            return std::any_of(line.words.begin(), line.words.end(),
                               [&kinds](const DiWord* w) { return w != nullptr && kinds.has(w->kind()); });
        };
        // A practice number makes its line a line of global settings.
        if (!has({eDPracticeNumber}))
            continue;
        if (has({eDLyric}))
            return c.fail(check_text::kLyricInSettings);
        if (has(musicKinds))
            return c.fail(check_text::kMusicInSettings);
        std::size_t spaces = 0;
        while (spaces < line.words.size() && line.words[spaces] != nullptr && line.words[spaces]->kind() == eDSpace)
            ++spaces;
        // Four leading spaces put the text in the fifth cell and six in the seventh; any other
        // indent is refused.
        if (spaces != line.words.size() && spaces != 4 && spaces != 6)
            return c.fail(check_text::kSettingsIndent);
    }
    // The last line is the one that the bar line closes, so text has to be followed by a line
    // change before the bar.
    if (!lines.empty() && lines.back().holdsText)
        return c.fail(check_text::kLastLineSettings);
    return Outcome::Pass;
}

// Used for music lines only. The order of the tests decides which message a word gets, and some of
// them change flags that later ones read.
Outcome checkOrderAndContext(Check& c)
{
    TrLeaf& leaf = c.leaf;
    const int kind = c.kind();
    if ((leaf.modeFlags() & (mode_bits::kPartName | mode_bits::kInExpression | mode_bits::kPracticeNumber)) != 0) {
        if (leaf.inKanaMode()) {
            if (!KindSet{eDSpace, eDKana, eDNumberMode, eDNumber, eDChangeLine}.has(kind))
                return c.fail(check_text::kInKanaWords, 8);
        } else if (!KindSet{eDExpress, eDAbbrev, eDPartName, eDContinue, eDSpace, eDLetter, eDKana, eDNumberMode,
                            eDNumber, eDPracticeNumber, eDChangeLine}
                        .has(kind)) {
            return c.fail(check_text::kInWords, 8);
        }
        if (applyDictionaryRules(c) == Outcome::Fail)
            return Outcome::Fail;
        // Words within an expression are finished here, but eDExpress continues, because the
        // expression sign also has a place in the order of signs before a note.
        if (kind != eDExpress)
            return Outcome::Pass;
    }
    // Passing does not end the checks: the bar line that closes a repeat still goes through the
    // rules below.
    if (leaf.state.measureRepeatState != 0 && checkMeasureRepeat(c) == Outcome::Fail)
        return Outcome::Fail;
    if (c.prev() == nullptr) {
        if (isSuffixKind(kind))
            return c.fail(check_text::kNoNoteBeforeAfterSign);
        leaf.closeNoteGroup();
    }
    if (checkAfterPreviousWord(c) == Outcome::Fail)
        return Outcome::Fail;
    // Returns before checkDot3, so a separator written after a measure number leaves the dot-3
    // flags untouched.
    if (kindOf(c.prev()) == eDMeasureNo) {
        if (!KindSet{eDSpace, eDDelimiter, eDMeasureNo}.has(kind))
            return c.fail(check_text::kAfterMeasureNumber, 3);
        return Outcome::Pass;
    }
    if (checkDot3(c) == Outcome::Fail)
        return Outcome::Fail;
    if ((leaf.modeFlags() & mode_bits::kSpaceMustFollow) != 0
        && !KindSet{eDSpace, eDChangeLine, eDChangeBlock}.has(kind))
        return c.fail(check_text::kSpaceNeeded);
    if (const TrLeaf* note = leaf.findNoteOrRest()) {
        // A note word at (7,1) takes no suffix at all, while a rest refuses only the listed kinds.
        if (isSuffixKind(kind) && note->is(eDNote, 7, 1))
            return c.fail(check_text::kSignAfterNoteRepeat);
        if (kindOf(note) == eDRest
            && (KindSet::range(eDOpenString, eDTremolo) | KindSet{eDGliss, eDTie, eDPhraseSlurEnd}).has(kind))
            return c.fail(check_text::kSignNotOnRest);
    }
    // These are the kinds that previousOrderKind skips. The two lists must stay equal, or a word
    // would be judged for order and yet be invisible to the word after it.
    if (!KindSet{eDContinue, eDSpace, eDMeasureNo, eDBracket, eDChangeLine, eDChangeBlock}.has(kind)) {
        bool orderRules = true;
        if (checkDoubledIntervals(c, orderRules) == Outcome::Fail)
            return Outcome::Fail;
        if (orderRules) {
            const Outcome order =
                kind == eDDelimiter ? checkDelimiterPlace(c) : checkSignOrder(c, previousOrderKind(leaf));
            if (order == Outcome::Fail)
                return Outcome::Fail;
        }
    }
    return checkGlobalSettingLines(c);
}

} // namespace

// Returns 1 when the word may go on to its handler. On 0 it has already set result to Rejected and
// reported the message of the first check that failed.
int TrLeaf::checkSyntax()
{
    std::string message;
    Check c{*this, message};
    using Step = Outcome (*)(Check&);
    // The sequence matters: earlier steps clear line flags and choose the message, and
    // checkRunsInProgress stands last so that its Accept cannot skip another step.
    static constexpr Step kSteps[] = {checkScoreContext,   checkCapitalAndForeignSigns,   checkKatakanaStart,
                                      checkLineKind,       checkNumberMode,               checkKanaStops,
                                      checkKanaCommaAndEndLineSpace, checkRunsInProgress};
    for (Step step : kSteps) {
        const Outcome outcome = step(c);
        if (outcome == Outcome::Accept)
            return 1;
        if (outcome == Outcome::Fail) {
            result = Rejected;
            report(message);
            return 0;
        }
    }
    Outcome outcome = inMusicLine() ? checkOrderAndContext(c) : Outcome::Pass;
    if (outcome == Outcome::Pass)
        outcome = applyDictionaryRules(c);
    if (outcome == Outcome::Fail) {
        result = Rejected;
        report(message);
        return 0;
    }
    return 1;
}

bool TrLeaf::isIndentedHeaderLine() const
{
    // Every line after a line change opens with 4 or 6 blanks, and the first
    // line of the first part's header with 4 or 6, or the line after the
    // first change with 4.
    const LineIndents& indents = lineIndents();
    auto indented = [](int blanks) { return blanks == 4 || blanks == 6; };
    // From the second line on, the current line and every finished line after the first must have
    // 4 or 6 blanks. With 4 blanks on line two and 2 on line three, line three fails.
    if (indents.lineIndex >= 1 && (!indented(indents.current) || !indents.laterLinesIndented))
        return false;
    // A line's count moves into firstLine or secondLine only at its line change, so while that
    // line is still being read its count must be taken from current.
    const int firstLine = indents.lineIndex == 0 ? indents.current : indents.firstLine;
    if (partIndex == 0 && measureIndex == 0 && indented(firstLine))
        return true;
    const int secondLine = indents.lineIndex == 1 ? indents.current : indents.secondLine;
    return indents.lineIndex >= 1 && secondLine == 4;
}

// Derives the counts after one word from those before it. Blanks count until the first signature
// word of the line: four spaces, a key and another space give 4, not 5. A line or block change
// files the count and starts again at 0.
TrLeaf::LineIndents TrLeaf::nextIndents(const LineIndents& before, int kind)
{
    constexpr KindSet kSignatureKinds{eDKey, eDTime, eDTempoNote, eDLetter, eDKana, eDNumberMode, eDNumber,
                                      eDPracticeNumber};
    LineIndents after = before;
    after.known = true;
    if (kind == eDSpace) {
        if (!after.signatureSeen)
            ++after.current;
    } else if (kind == eDChangeLine || kind == eDChangeBlock) {
        // The first line is stored but never clears laterLinesIndented, because its indent is
        // judged separately.
        if (after.lineIndex == 0)
            after.firstLine = after.current;
        else if (after.current != 4 && after.current != 6)
            after.laterLinesIndented = false;
        if (after.lineIndex == 1)
            after.secondLine = after.current;
        ++after.lineIndex;
        after.current = 0;
        after.signatureSeen = false;
    } else if (kSignatureKinds.has(kind)) {
        after.signatureSeen = true;
    }
    return after;
}

// Counts are cached in each leaf, although the method is const. A cached value includes the leaf's
// own word and stays right only while that word and the chain before it are unchanged.
const TrLeaf::LineIndents& TrLeaf::lineIndents() const
{
    if (m_indents.known)
        return m_indents;
    // The leaves before that have not counted yet, counted from the first on.
    std::vector<const TrLeaf*> uncounted;
    // Stops at the nearest leaf already counted, so a chain checked word by word adds one step at
    // a time. Using a list instead of recursion keeps the stack flat on long chains.
    for (const TrLeaf* leaf = this; leaf != nullptr && !leaf->m_indents.known; leaf = leaf->previous)
        uncounted.push_back(leaf);
    for (auto it = uncounted.rbegin(); it != uncounted.rend(); ++it) {
        const TrLeaf* leaf = *it;
        // Going from the oldest leaf forward ensures that the previous leaf is already counted
        // here; the very first one starts from empty counts.
        const LineIndents before = leaf->previous != nullptr ? leaf->previous->m_indents : LineIndents{};
        leaf->m_indents = nextIndents(before, kindOf(leaf));
    }
    return m_indents;
}
