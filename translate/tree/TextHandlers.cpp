// Handlers of the text mixed into braille music: letters, kana, number signs
// and numbers, chord symbols, lyric signs and beat groups (kinds 53-56, 63,
// 66, 67).

#include "translate/tree/TrLeaf.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "translate/tree/HandlerTables.h"
#include "translate/tree/TrBits.h"
#include "translate/tree/TreeMessages.h"

namespace {

using Handler = int (*)(TrLeaf&, int&);

// Compares cells, not kinds: a leaf matches when its word is written with the same braille as the
// dictionary entry at kind, row and column, even if the leaf was read as another kind. The run and
// look-back tests rely on this, since one cell pattern can stand for several signs.
bool hasBraille(const TrLeaf* leaf, int kind, int row, int column)
{
    const DiWord* entry = SymbolDictionary::instance().getEntry(kind, row, column);
    // A null leaf, a leaf without a word, a missing entry and an entry with empty braille all give
    // false. Loops that walk back through `previous` therefore stop at the start of the chain
    // without a null test of their own.
    return leaf != nullptr && leaf->word != nullptr && entry != nullptr && !entry->braille.empty()
           && leaf->word->braille == entry->braille;
}

// The display names of the letters of the run that ends at `last`, joined
// from `last` backwards; `beforeRun` gets the word before the run.
std::string lettersBackwards(const TrLeaf* last, const TrLeaf*& beforeRun)
{
    // Because the walk starts at `last`, the text comes out reversed: the letters d, i, m give
    // "mid". Callers must compare with the reversed spelling.
    std::string joined;
    const TrLeaf* leaf = last;
    for (; kindOf(leaf) == eDLetter; leaf = leaf->previous)
        joined += leaf->word->displayName;
    // This is null when the run reaches back to the first leaf, so callers test it before use.
    beforeRun = leaf;
    return joined;
}

// For letters, letterTests has already refused most music lines, so what passes here is a letter
// in a practice number or on an indented header line.
bool inWordsOfMusic(TrLeaf& leaf)
{
    return leaf.inMusicLine()
           && ((leaf.modeFlags() & (mode_bits::kPartName | mode_bits::kInExpression)) == 0
               && (leaf.lineFlags() & line_bits::kLyricLine) == 0);
}

// Letters and kana in a music line outside part names, expressions and lyric
// lines, or inside a practice number, make the line a line of text.
void markLineHoldsText(TrLeaf& leaf)
{
    if (inWordsOfMusic(leaf) || (leaf.modeFlags() & mode_bits::kPracticeNumber) != 0)
        leaf.onBits() |= on_bits::kLineHoldsText;
}

// ---- letters ----

int letterTests(TrLeaf& leaf, int& message)
{
    // The first test that fails decides the message, so the order matters: narrow cases with their
    // own message come before broad ones such as kana mode. handleLetter changes the mode flags
    // only after all of these have passed.
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    const std::uint32_t flags = leaf.modeFlags();
    const std::uint32_t on = leaf.onBits();
    const bool japanese = leaf.scoreLanguage() == 1;
    const TrLeaf* before = leaf.previous;
    // The same quotation cells are split by language: column 16 is refused unless the score
    // language is 1, columns 8 and 9 are refused when it is.
    if (leaf.is(eDLetter, 2, 16) && !japanese)
        return leaf.reject(message, msg::kQuotationMarkCannotBeUsedIn);
    if ((leaf.is(eDLetter, 2, 8) || leaf.is(eDLetter, 2, 9)) && japanese)
        return leaf.reject(message, msg::kQuotationMarkCannotBeUsedIn3014);
    if (leaf.is(eDLetter, 2, 18))
        return leaf.reject(message, msg::kThisSignIsNotSupported);
    if (kindOf(before) == eDContinue && before->wordColumn() == 1)
        return leaf.reject(message, msg::kDot6BeforeAlpahbetMeansCapital);
    // This is a range test on kind codes, so it depends on the pedal-to-jump kinds being numbered
    // consecutively. kanaTest2 uses the same range.
    if (kindOf(before) >= eDPedalStart && kindOf(before) <= eDJumpEnd)
        return leaf.reject(message, msg::kAlphabetCanBeWrittenOnlyIn);
    // Lyric lines are tested before the general kana-mode test below, so that a letter met there
    // in kana mode gets the lyric message.
    if ((leaf.lineFlags() & line_bits::kLyricLine) != 0) {
        if (leaf.inKanaMode())
            return leaf.reject(message, msg::kOnlyKANALyricsCanBeWritten);
        if (row == 2 && (col == 3 || col == 4 || col == 5 || col == 8 || col == 9 || col == 12))
            return leaf.reject(message, msg::kCannotUseThisMarkInLyric);
    }
    // Braille digits use the cells of the letters a to j, so while numeric text is on, the first
    // ten columns of both letter rows must be read as digits.
    if ((flags & mode_bits::kNumericText) != 0 && row <= 1 && col <= 9)
        return leaf.reject(message, msg::kInNumericMode);
    if (leaf.is(eDLetter, 2, 1) && kindOf(before) == eDNumber) {
        // Walks back over the whole number to its number sign. With space, number sign, 1, 2 in
        // front, the walk skips both digits, finds the sign, sees the space before it and refuses
        // the letter. A number sign after anything but a key or a space lets it through to the
        // later tests.
        const TrLeaf* l = before;
        while (kindOf(l) == eDNumber)
            l = l->previous;
        if (kindOf(l) == eDNumberMode && (kindOf(l->previous) == eDKey || kindOf(l->previous) == eDSpace))
            return leaf.reject(message, msg::kThisIsNotLetter);
    }
    if (leaf.is(eDLetter, 2, 5) && before != nullptr && before->is(eDLetter, 2, 5))
        return leaf.reject(message, msg::kDoubleHyphensMustBeDash);
    if (leaf.inKanaMode())
        return leaf.reject(message, msg::kKanaModeNow);
    const bool partName = (flags & mode_bits::kPartName) != 0;
    if (leaf.is(eDLetter, 2, 7) && partName)
        return leaf.reject(message, msg::kPartNameIsNotEnded3212);
    if (leaf.inMusicLine()) {
        // A music line admits letters only in a part name, an expression, a practice number or a
        // lyric line; an indented header line is the one exception.
        const bool inWords = (flags & (mode_bits::kPartName | mode_bits::kInExpression | mode_bits::kPracticeNumber)) != 0
                             || (leaf.lineFlags() & line_bits::kLyricLine) != 0;
        if (!inWords && !leaf.isIndentedHeaderLine())
            return leaf.reject(message, msg::kAlphabetCanBeWrittenOnlyIn);
        if (partName && row == 2 && col != 0 && col != 15)
            return leaf.reject(message, msg::kThisMustBePartName);
        if (row == 2 && col == 7)
            return leaf.reject(message, msg::kDot3IsPeriod);
    } else if (row == 2 && col == 14) {
        return leaf.reject(message, msg::kDot3IsApostropheInHeader);
    }
    // After a single capital sign only a row 1 letter or a second capital sign may follow. Row 0
    // and the other row 2 signs are refused until the pending capital has been used up.
    if ((on & on_bits::kCapital) != 0 && (row == 0 || (row == 2 && col != 0)))
        return leaf.reject(message, msg::kCapitalMarkExists);
    // In a capital word the row 0 letters are refused and so is a further capital sign; the word
    // lasts until column 15 of row 2 ends it.
    if ((on & on_bits::kCapitalWord) != 0) {
        if (row == 0)
            return leaf.reject(message, msg::kInCapitalModeNow);
        if (row == 2 && col == 0)
            return leaf.reject(message, msg::kInCapitalModeNow, 3);
    }
    // Row 1 needs one of the two capital states, so together with the tests above the state
    // decides which of the two letter rows can be accepted.
    if ((on & (on_bits::kCapital | on_bits::kCapitalWord)) == 0 && row == 1)
        return leaf.reject(message, msg::kInLowerAlphabetModeNow);
    if ((on & on_bits::kCapitalWord) == 0 && row == 2 && col == 15)
        return leaf.reject(message, msg::kNoNeedChangeToLowerAlphabet);
    const bool quoted = (on & on_bits::kForeignQuote) != 0;
    if (quoted && leaf.is(eDLetter, 2, 8))
        return leaf.reject(message, msg::kInQuotationNow);
    if (!quoted && leaf.is(eDLetter, 2, 9))
        return leaf.reject(message, msg::kNotInQuotation);
    // This test and the next but one, for column 8, are exact opposites: column 10 needs a word
    // other than a space before it, column 8 needs a space or nothing. At a given position at most
    // one of the two readings can pass.
    if (leaf.is(eDLetter, 2, 10) && (before == nullptr || isSpace(before)))
        return leaf.reject(message, msg::kQuestionMarkAlwaysFollowsAfterSome);
    if (leaf.is(eDLetter, 2, 8) && before != nullptr && !isSpace(before))
        return leaf.reject(message, msg::kThisIsRegardedAsQuestionMark);
    if (leaf.partKind() == 6 && leaf.inMusicLine()) {
        // The joined text includes this letter and is reversed: "mid" is d, i, m, and "ja" is a,
        // j. The second counts only directly after chord sign 0, 0, where sign and letters
        // together read as maj.
        const TrLeaf* beforeRun = nullptr;
        const std::string joined = lettersBackwards(&leaf, beforeRun);
        if (joined == "mid")
            return leaf.reject(message, msg::kThisIsRegardedAsDim);
        if (joined == "ja" && beforeRun != nullptr && beforeRun->is(eDHarmony, 0, 0))
            return leaf.reject(message, msg::kThisIsRegardedAsMaj);
    }
    if (leaf.looksLikeSpecialLine())
        return leaf.reject(message, msg::kThisIsSpecialLine);
    return 1;
}

int handleLetter(TrLeaf& leaf, int& message)
{
    // All tests come first, so a refused letter leaves the flags below as they were.
    if (letterTests(leaf, message) == 0)
        return 0;
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    std::uint32_t& on = leaf.onBits();
    // A single capital covers one letter and is used up here. A capital word is kept: sign, sign,
    // A, B leaves kCapitalWord set after both letters.
    if (row == 1)
        on &= ~on_bits::kCapital;
    if (row == 2) {
        if (col == 13 || col == 16)
            on |= on_bits::kKana;
        if (col == 0) {
            // A second capital sign makes a capital word.
            if ((on & on_bits::kCapital) != 0)
                on = (on & ~on_bits::kCapital) | on_bits::kCapitalWord;
            else
                on |= on_bits::kCapital;
        }
        if (col == 15)
            on &= ~on_bits::kCapitalWord;
        if (col == 8)
            on |= on_bits::kForeignQuote;
        if (col == 9)
            on &= ~on_bits::kForeignQuote;
    }
    if (leaf.inMusicLine() && leaf.inExpression())
        leaf.appendWord();
    // Outside music lines this sign ends numeric text, after which the cells shared with digits
    // can be read as letters again.
    if (!leaf.inMusicLine() && leaf.is(eDLetter, 2, 2))
        leaf.modeFlags() &= ~mode_bits::kNumericText;
    markLineHoldsText(leaf);
    // Kana column 77 leaves kana mode but raises kKanaRequest; this sign is the point at which
    // such a request is taken up.
    if (leaf.is(eDLetter, 2, 5))
        leaf.applyKanaRequest();
    return 1;
}

// ---- kana ----

bool isKanaVowelOrRa(int row, int col)
{
    // These ten columns, vowels and the ra group, share their cells with the ten digits in
    // Japanese braille. Rows 0 and 2 are the two kana rows in which they occur, and kanaTest1 uses
    // this to tell kana from digits.
    return (row == 0 || row == 2) && (col <= 4 || (col >= 38 && col <= 42));
}

// Used when kana mode is off. One kana sign is still accepted, column 77 of row 1 directly after a
// number; handleKana then raises the kana request for it.
int kanaStartTest(TrLeaf& leaf, int& message)
{
    if (leaf.is(eDKana, 1, 77) && kindOf(leaf.previous) == eDNumber)
        return 1;
    return leaf.reject(message, msg::kInAlphabetModeNow);
}

int kanaTest1(TrLeaf& leaf, int& message)
{
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    const TrLeaf* before = leaf.previous;
    // The two joiners announce a voiced or similar sound, so what may follow depends on them: the
    // plain kana of row 0 up to column 29 are refused after a joiner, as is column 76 of row 1.
    const bool afterJoiner = before != nullptr && (before->is(eDContinue, 0, 0) || before->is(eDContinue, 0, 1));
    if ((leaf.is(eDKana, 0, 43) || leaf.is(eDKana, 2, 43)) && kindOf(before) == eDBracket && before->wordColumn() == 4)
        return leaf.reject(message, msg::kThisIsEndOfKANA);
    if (kindOf(before) == eDKey || kindOf(before) == eDTime)
        return leaf.reject(message, msg::kInNumericModeNow);
    if ((leaf.modeFlags() & mode_bits::kNumericText) != 0 && isKanaVowelOrRa(row, col))
        return leaf.reject(message, msg::kInNumericModeNow);
    if (before != nullptr && before->is(eDPrefix, 0, 2))
        return leaf.reject(message, msg::kCannotWriteKanaAfterWordSign);
    if (!afterJoiner) {
        // A digit, then a sign with the cells of kana 0, 43 or 1, 69, then a vowel or ra cell
        // reads as a number with a comma or decimal point, so the third sign is refused as kana.
        // The middle sign is compared by braille because it may have been read as another kind.
        if (isKanaVowelOrRa(row, col) && (hasBraille(before, eDKana, 0, 43) || hasBraille(before, eDKana, 1, 69))
            && kindOf(before->previous) == eDNumber)
            return leaf.reject(message, msg::kCommaAndDecimalPointCanBe);
    } else if ((row == 0 && col <= 29) || leaf.is(eDKana, 1, 76)) {
        return leaf.reject(message, msg::kThisMustBeDakuon);
    }
    const std::uint32_t on = leaf.onBits();
    // The katakana flag selects the rows: with it set, row 0 and row 1 below column 70 are
    // refused; without it, rows from 2 up are refused except sign 2, 71. Row 1 from column 70
    // holds signs common to both.
    if ((on & on_bits::kKatakana) != 0) {
        if (leaf.is(eDKana, 1, 78))
            return leaf.reject(message, msg::kInKatakanaModeNow);
        if (row == 0 || (row == 1 && col < 70))
            return leaf.reject(message, msg::kOnlyKatakanaCanBeWritten);
        // With kKatakanaEnd cleared, a multi-syllable bracket was opened inside katakana and must
        // close first. handleLyric makes the matching test, so only one of the two end signs fits
        // at a time.
        if (leaf.is(eDKana, 1, 79) && (on & on_bits::kKatakanaEnd) == 0)
            return leaf.reject(message, msg::kThisIsEndOfMultipleSyllables);
        if (before != nullptr && before->is(eDContinue, 0, 0))
            return leaf.reject(message, msg::kThisIsDakuten);
    } else {
        if (row >= 2 && !leaf.is(eDKana, 2, 71))
            return leaf.reject(message, msg::kInHiraganaModeNow);
        if (leaf.is(eDKana, 1, 79))
            return leaf.reject(message, msg::kKatakanaStartIsNotFound);
    }
    return 1;
}

int kanaTest2(TrLeaf& leaf, int& message)
{
    // Applies to music lines only; kanaTest3 covers the other lines, so each kana passes the rules
    // of just one of the two.
    if (!leaf.inMusicLine())
        return 1;
    if ((leaf.lineFlags() & line_bits::kLyricLine) != 0) {
        if (!leaf.inKanaMode())
            return leaf.reject(message, msg::kNeedToWriteAlphabetSignOr);
        if (leaf.is(eDKana, 1, 77) && kindOf(leaf.previous) == eDKana)
            return leaf.reject(message, msg::kNeedToWriteSpaceBeforeAlphabet);
    } else if ((leaf.modeFlags() & (mode_bits::kInExpression | mode_bits::kPracticeNumber)) == 0) {
        return leaf.reject(message, msg::kKanaCanBeWrittenOnlyIn);
    }
    const int before = kindOf(leaf.previous);
    if (before >= eDPedalStart && before <= eDJumpEnd)
        return leaf.reject(message, msg::kKanaCanBeWrittenOnlyIn);
    if (leaf.looksLikeSpecialLine())
        return leaf.reject(message, msg::kThisIsSpecialLine);
    return 1;
}

// Three dot-5 joiners end the header line of the part before.
bool previousHeaderEndsWithJoiners(const TrLeaf& leaf)
{
    // The part before is found by index in the header measure. The first part has none, and
    // without a score or with fewer than three symbols the answer is false.
    const Score* score = TrLeaf::score();
    const ScPart* header = score != nullptr && leaf.partIndex > 0
                               ? score->getPart(Score::HeaderMeasure, leaf.partIndex - 1)
                               : nullptr;
    if (header == nullptr || header->getSymbolCount() < 3)
        return false;
    for (int i = header->getSymbolCount() - 3; i < header->getSymbolCount(); ++i) {
        const Symbol* symbol = header->getSymbol(i);
        if (symbol->code() != makeSymbolCode(eDContinue, 0, 0))
            return false;
    }
    return true;
}

int kanaTest3(TrLeaf& leaf, int& message)
{
    if (leaf.inMusicLine())
        return 1;
    if (leaf.endsWithFixedSequence())
        return leaf.reject(message, msg::kThisMeansDirectionOfIntervals);
    const TrLeaf* before = leaf.previous;
    // Column 37 of row 0 starts a part name in two places: after a joiner and a space, or as the
    // first word when the previous part's header ended in joiners. The second case has to look
    // into the other part because this leaf has no `previous`.
    if (leaf.is(eDKana, 0, 37)) {
        const bool afterJoinedSpace = isSpace(before) && before->previous != nullptr
                                      && before->previous->is(eDContinue, 0, 0);
        if (afterJoinedSpace || (before == nullptr && previousHeaderEndsWithJoiners(leaf)))
            return leaf.reject(message, msg::kThisIsPartName);
    }
    // Only the third sign of the run is refused. After a space, the first two pass this test,
    // since at that point the run is still too short to be the tether mark.
    if (leaf.is(eDKana, 1, 69) && before != nullptr && before->is(eDKana, 1, 69) && before->previous != nullptr
        && before->previous->is(eDKana, 1, 69) && isSpace(before->previous->previous))
        return leaf.reject(message, msg::kDot2x3IsTetherMark);
    return 1;
}

int handleKana(TrLeaf& leaf, int& message)
{
    // In kana mode all three tests must pass, and the first failure skips the rest. Outside it
    // only the start test applies. The flags below change only after that.
    if (leaf.inKanaMode()) {
        if (kanaTest1(leaf, message) == 0 || kanaTest2(leaf, message) == 0 || kanaTest3(leaf, message) == 0)
            return 0;
    } else if (kanaStartTest(leaf, message) == 0) {
        return 0;
    }
    if (leaf.inMusicLine() && leaf.inExpression())
        leaf.appendWord();
    std::uint32_t& on = leaf.onBits();
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    if (row == 1) {
        // Columns 70, 71 and 77 all leave kana and katakana. Column 71 also opens a foreign
        // quotation, which letter 2, 9 later closes, and column 77 leaves a kana request for
        // letter 2, 5.
        switch (col) {
        case 70:
            on &= ~(on_bits::kKana | on_bits::kKatakana);
            break;
        case 71:
            on = (on & ~(on_bits::kKana | on_bits::kKatakana)) | on_bits::kForeignQuote;
            break;
        case 77:
            on = (on & ~(on_bits::kKana | on_bits::kKatakana)) | on_bits::kKanaRequest;
            break;
        case 78:
            // Both flags are raised together, so that column 79 can end katakana at once unless a
            // multi-syllable bracket opened in between has cleared kKatakanaEnd.
            on |= on_bits::kKatakana | on_bits::kKatakanaEnd;
            break;
        case 79:
            on &= ~(on_bits::kKatakana | on_bits::kKatakanaEnd);
            break;
        default:
            break;
        }
    }
    markLineHoldsText(leaf);
    // Odd rows hold the punctuation. The line flags only accumulate here and record that such a
    // sign occurred somewhere in the line.
    if ((row & 1) != 0) {
        std::uint32_t& lines = leaf.lineFlags();
        if (col == 74 || col == 75)
            lines |= line_bits::kKanaStop;
        else if (col == 72)
            lines |= line_bits::kKanaPeriod;
        else if (col == 73 || col == 76)
            lines |= line_bits::kKanaComma;
    }
    return 1;
}

// ---- numbers ----

int handleNumberSign(TrLeaf& leaf, int& message)
{
    const std::uint32_t flags = leaf.modeFlags();
    const int tempo = leaf.state.tempoState;
    // A number sign right after a change of line or block skips this test. Otherwise a music line
    // needs the first word of the score, a number-bearing mode, a tempo in progress, or a code or
    // lyric line.
    if (leaf.inMusicLine() && kindOf(leaf.previous) != eDChangeLine && kindOf(leaf.previous) != eDChangeBlock) {
        const bool firstWordOfScore = (flags & mode_bits::kFirstMeasure) != 0 && leaf.previous == nullptr;
        constexpr std::uint32_t kNumbersAllowed =
            mode_bits::kPartNumber | mode_bits::kInExpression | mode_bits::kPracticeNumber;
        if (!firstWordOfScore && (flags & kNumbersAllowed) == 0 && tempo == 0
            && (leaf.lineFlags() & (line_bits::kCodeLine | line_bits::kLyricLine)) == 0)
            return leaf.reject(message, msg::kGeneralNumberCanBeWrittenOnly);
    }
    // The tempo state can refuse a number sign but is not advanced here; handleNumber moves it on
    // when the digits arrive.
    const TempoStep step = tempoNumberSignStep(tempo);
    if (step.action == TempoAction::Refuse)
        return leaf.reject(message, step.message, step.level);
    if (leaf.isMetronomeNumber())
        return leaf.reject(message, msg::kThisMayBeTempoMark);
    // kNumberMustFollow stays set until a row 0 digit clears it, and kNumericText makes letters
    // and kana with digit cells be refused from now on.
    leaf.modeFlags() = (leaf.modeFlags() | mode_bits::kNumberMustFollow | mode_bits::kNumericText)
                       & ~mode_bits::kTempoNeedsNumberSign;
    if (leaf.inMusicLine() && leaf.inExpression())
        leaf.appendWord();
    return 1;
}

int handleNumber(TrLeaf& leaf, int& message)
{
    const int tempo = leaf.state.tempoState;
    // Outside a tempo mark the line and mode decide whether a number may stand here. Within one,
    // the step table decides instead and may also give the next state.
    if (tempo == 0) {
        if (leaf.inMusicLine() && (leaf.modeFlags() & mode_bits::kInWords) == 0
            && (leaf.lineFlags() & (line_bits::kCodeLine | line_bits::kLyricLine)) == 0)
            return leaf.reject(message, msg::kCannotUseNuber);
    } else {
        const TempoStep step = tempoNumberStep(tempo);
        if (step.action == TempoAction::Refuse)
            return leaf.reject(message, step.message, step.level);
        if (step.action == TempoAction::Next)
            leaf.state.tempoState = static_cast<std::uint16_t>(step.next);
    }
    const int col = leaf.wordColumn();
    // Row 1 holds the separators: columns 0 and 1 belong to alphabet text, the higher ones to kana
    // text, and each is refused in the other mode.
    if (leaf.wordRow() == 1) {
        if (leaf.inKanaMode() && col <= 1)
            return leaf.reject(message, msg::kCannotUseCommaInKanaMode);
        if (!leaf.inKanaMode() && col > 1)
            return leaf.reject(message, msg::kCommaCannotBeWrittenInAlphabet);
    }
    if (leaf.inMusicLine() && leaf.inExpression())
        leaf.appendWord();
    // A separator needs another digit after it. For digit, comma, digit the flag goes off, on,
    // off, so a number that stops at the comma leaves it set.
    if (leaf.wordRow() == 1)
        leaf.modeFlags() |= mode_bits::kNumberMustFollow;
    else
        leaf.modeFlags() &= ~mode_bits::kNumberMustFollow;
    return 1;
}

// ---- chord symbols, lyrics and beat groups ----

bool isRootColumn(int col)
{
    return col >= 15 && col <= 31;
}

int handleHarmony(TrLeaf& leaf, int& message)
{
    const std::uint32_t lines = leaf.lineFlags();
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    if ((lines & line_bits::kCodeLine) == 0)
        return leaf.reject(message, msg::kThisSymbolCanBeUsedOnly3205, 2);
    // The dictionary keeps two rows of chord signs: row 0 for lines flagged kHarmonyLine, row 1
    // for other code lines. A sign from the wrong row is refused.
    if (row != ((lines & line_bits::kHarmonyLine) != 0 ? 0 : 1))
        return leaf.reject(message, msg::kDictionaryError);
    const bool bracket = (lines & line_bits::kChordBracket) != 0;
    // Column 11 opens a bracket and column 12 closes it. Brackets do not nest, and inside one
    // neither a repeat sign nor a root letter is accepted.
    if (bracket) {
        if (col == 11 || col == 14)
            return leaf.reject(message, msg::kAlreadyInBracket);
        if (isRootColumn(col))
            return leaf.reject(message, msg::kCapitalLetterCannotBeWrittenIn);
    } else if (col == 12) {
        return leaf.reject(message, msg::kBracketIsAlreadyClosed);
    }
    const TrLeaf* before = leaf.previous;
    if (col == 0) {
        const TrLeaf* beforeRun = nullptr;
        // The letters before this sign are read backwards, so "id" means d, i; with this sign as m
        // the three spell dim and not a minor chord.
        if (kindOf(before) == eDLetter && lettersBackwards(before, beforeRun) == "id")
            return leaf.reject(message, msg::kThisIsDim);
        // A minor sign must follow a root or column 4 or 5. Line changes are skipped, so a chord
        // broken across two lines still counts as adjacent.
        const TrLeaf* chord = leaf.previousSkipping({eDChangeLine});
        const int chordCol = chord != nullptr ? chord->wordColumn() : -1;
        if (kindOf(chord) != eDHarmony || !(chordCol == 4 || chordCol == 5 || isRootColumn(chordCol)))
            return leaf.reject(message, msg::kMinorCannotBeWrittenInThis);
    }
    if (bracket && isRootColumn(col))
        return leaf.reject(message, msg::kBracketIsNotClosed);
    if ((col == 11 || col == 12 || col == 14) && before != nullptr && before->is(eDHarmony, 0, 5))
        return leaf.reject(message, msg::kDictionaryError);
    std::uint32_t& flags = leaf.lineFlags();
    if (col == 11)
        flags |= line_bits::kChordBracket;
    else if (col == 12)
        flags &= ~line_bits::kChordBracket;
    else if (col == 14)
        flags |= line_bits::kChordRepeat;
    else if (col == 33)
        leaf.modeFlags() |= mode_bits::kDot3Needed;
    // Column 13 is itself not above 13, so it clears kChordRoot, and the sign straight after it
    // clears the flag as well. A later sign above 13 sets it again.
    const bool afterColumn13 = kindOf(before) == eDHarmony && before->wordColumn() == 13;
    if (col > 13 && !afterColumn13)
        flags |= line_bits::kChordRoot;
    else
        flags &= ~line_bits::kChordRoot;
    return 1;
}

int handleLyric(TrLeaf& leaf, int& message)
{
    const std::uint32_t lines = leaf.lineFlags();
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    if ((lines & line_bits::kLyricLine) == 0)
        return leaf.reject(message, msg::kThisSymbolCanUseOnlyIn3202, 3);
    // Sign 2, 0 is accepted in either input mode and changes no flags, so it returns before the
    // mode tests.
    if (row == 2) {
        if (col == 0)
            return 1;
        if (col == 2)
            return leaf.reject(message, msg::kThisSymbolIsnTUsedIn);
    }
    // Open means started and with no lyric sign seen since on this line, so a lyric sign blocks
    // the closing sign of row 0.
    const bool bracketOpen = (lines & line_bits::kMultiSyllable) != 0 && (lines & line_bits::kLyricSign) == 0;
    if (leaf.inKanaMode()) {
        if (row == 1)
            return leaf.reject(message, msg::kJapaneseInputModeNow, 3);
        if (col == 1) {
            if (!bracketOpen)
                return leaf.reject(message, msg::kMultiLettersBracketIsNotStarted, 3);
            if (leaf.previous != nullptr && leaf.previous->is(eDLyric, 0, 0))
                return leaf.reject(message, msg::kNoLettersIncludedInMultiLetters);
            // Katakana begun inside the bracket raises kKatakanaEnd and has to end before the
            // bracket may close. Katakana begun before the bracket does not block it, because
            // opening the bracket cleared the flag.
            if ((leaf.onBits() & on_bits::kKatakanaEnd) != 0)
                return leaf.reject(message, msg::kThisIsEndOfKATAKANA);
        }
        if (col == 2 || (col == 0 && (lines & (line_bits::kMultiSyllable | line_bits::kLyricSign)) != 0))
            return leaf.reject(message, msg::kAlreadyInMultiLettersBracket, 3);
    } else {
        if (row == 0)
            return leaf.reject(message, msg::kAlphabetInputModeNow, 3);
        // In alphabet mode column 0 needs a letter directly before it, while column 3 may also
        // follow lyric sign 1, 2.
        const TrLeaf* before = leaf.previous;
        const bool afterLetter = kindOf(before) == eDLetter;
        if ((col == 0 && !afterLetter)
            || (col == 3 && !afterLetter && !(before != nullptr && before->is(eDLyric, 1, 2))))
            return leaf.reject(message, msg::kLetterMustBeWrittenBeforeThis, 3);
    }
    // Opening clears kKatakanaEnd and closing raises it, which is what kanaTest1 and the test
    // above use to order the two end signs. The last branch is reached only for row 1, as row 0
    // was handled and sign 2, 0 has returned.
    if (row == 0 && col == 0) {
        leaf.lineFlags() |= line_bits::kMultiSyllable;
        leaf.onBits() &= ~on_bits::kKatakanaEnd;
    } else if (row == 0 && col == 1) {
        leaf.lineFlags() &= ~line_bits::kMultiSyllable;
        leaf.onBits() |= on_bits::kKatakanaEnd;
    } else if (col == 0) {
        leaf.lineFlags() |= line_bits::kLyricSign;
    }
    return 1;
}

int handleBeatGroup(TrLeaf& leaf, int& message)
{
    // One of the two line flags is enough; beat groups carry no state of their own, so nothing is
    // changed on success.
    if ((leaf.lineFlags() & (line_bits::kCodeLine | line_bits::kLyricLine)) == 0)
        return leaf.reject(message, msg::kThisSymbolCanBeUsedOnly3206, 3);
    return 1;
}

struct KindHandler {
    int kind;
    Handler handler;
};

// A kind listed here is routed by TrLeaf::handleText. The array size is fixed, so adding a handler
// means raising it too.
constexpr std::array<KindHandler, 7> kHandlers{{
    {eDLetter, handleLetter},
    {eDKana, handleKana},
    {eDNumberMode, handleNumberSign},
    {eDNumber, handleNumber},
    {eDHarmony, handleHarmony},
    {eDLyric, handleLyric},
    {eDBeatGroup, handleBeatGroup},
}};

} // namespace

int TrLeaf::handleText(int kind, int& message)
{
    // The first entry with the kind wins. A kind without an entry gives 0, the result used for a
    // refusal, but leaves `message` as the caller set it.
    for (const KindHandler& entry : kHandlers)
        if (entry.kind == kind)
            return entry.handler(*this, message);
    return 0;
}

// Recognises note, dots, bracket sign, number, as in a tempo mark, looking back from a number
// sign. handleNumberSign refuses a plain number sign when this holds.
bool TrLeaf::isMetronomeNumber() const
{
    const TrLeaf* before = previous;
    if (kindOf(before) != eDBracket || before->wordColumn() != 4)
        return false;
    const TrLeaf* leaf = before->previous;
    // Any number of dots is skipped, so a note with two dots is found as well as a plain one.
    // Braille is compared because these cells may have been read as another kind.
    while (hasBraille(leaf, eDDot, 0, 0))
        leaf = leaf->previous;
    // Four note columns are tried; the pitch cells of other columns do not count.
    for (int col = 0; col <= 3; ++col)
        if (hasBraille(leaf, eDNote, 0, col))
            return true;
    return false;
}

bool TrLeaf::looksLikeSpecialLine() const
{
    // Dividing lines are written as a long run of one sign.
    constexpr int kLongRun = 11;
    static constexpr std::array<std::array<int, 3>, 3> kLineSigns{{{eDExpress, 0, 1}, {eDLetter, 2, 4}, {eDLetter, 2, 2}}};
    for (const auto& sign : kLineSigns) {
        int run = 0;
        // The run is counted backwards and includes this leaf, so the answer can change only as
        // the line grows.
        for (const TrLeaf* leaf = this; hasBraille(leaf, sign[0], sign[1], sign[2]); leaf = leaf->previous)
            ++run;
        // The limit is exclusive: eleven equal signs are still text, and the twelfth gives run =
        // 12 and is the first that letterTests or kanaTest2 refuses.
        if (run > kLongRun)
            return true;
    }
    return false;
}
