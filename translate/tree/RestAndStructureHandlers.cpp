// Handlers of rests, bar lines and end lines, key, time and clef signs,
// metronome marks, repeats and jumps, part names and part chords, spaces,
// prefixes and delimiters, measure numbers, measure repeats, brackets,
// practice numbers, line and block changes, chord-direction signs and special
// lines (kinds 38-52, 57-62, 64, 65, 68, 69).

#include "translate/tree/TrLeaf.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/Symbol.h"
#include "translate/tree/HandlerTables.h"
#include "translate/tree/TrBits.h"
#include "translate/tree/TreeMessages.h"

#include <algorithm>

namespace {

using N = SNoteAttrMode;
using Handler = int (*)(TrLeaf&, int&);

// Line and block changes count alike here. Callers hand in leaf.previous without a null test, so a
// missing leaf has to give false.
bool isChange(const TrLeaf* leaf)
{
    return kindOf(leaf) == eDChangeLine || kindOf(leaf) == eDChangeBlock;
}

// The walk starts before the leaf itself and runs to the start of the path. It does not stop at a
// part chord or a line change, so a note in an earlier voice section counts too.
bool hasNoteOrRestBefore(const TrLeaf& leaf)
{
    for (const TrLeaf* before = leaf.previous; before != nullptr; before = before->previous)
        if (kindOf(before) == eDNote || kindOf(before) == eDRest)
            return true;
    return false;
}

// A sixteenth rest in a chord-symbol part can be misread as "minor" after
// some chord symbols; dot 5 before it tells them apart.
bool passesRestAfterChord(const TrLeaf* before)
{
    // Nothing before the rest, or the eDContinue word of row 0, column 1, settles the matter at
    // once; so does any word that is not a chord symbol.
    if (before == nullptr || before->is(eDContinue, 0, 1))
        return true;
    if (kindOf(before) != eDHarmony)
        return true;
    // The chord symbols that cause the confusion sit in columns 4, 5 and 15 to 31. A symbol of
    // column 14 or 32 passes, one of column 15 or 31 does not.
    const int col = before->wordColumn();
    return !(col == 4 || col == 5 || (col >= 15 && col <= 31));
}

// Turns a step of the metronome-mark tables into its effect on the leaf. Next is the action that
// moves tempoState; Allowed accepts the sign and keeps the state, and Refuse reports the message
// and level carried by the step.
int applyTempoStep(TrLeaf& leaf, const TempoStep& step, int& message)
{
    switch (step.action) {
    case TempoAction::Refuse:
        return leaf.reject(message, step.message, step.level);
    case TempoAction::Next:
        leaf.state.tempoState = static_cast<std::uint16_t>(step.next);
        // Entering state 3 or 5 leaves a note for the next space: handleSpace reads this flag,
        // passes it to tempoSpaceStep and then clears it.
        if (step.next == 3 || step.next == 5)
            leaf.modeFlags() |= mode_bits::kTempoNeedsNumberSign;
        return 1;
    case TempoAction::Allowed:
        return 1;
    }
    return 1;
}

// ---- rests and bar lines ----

int handleRest(TrLeaf& leaf, int& message)
{
    // Some pending signs cannot be taken up by a rest; the mask and the lowest bit of the second
    // word pick them out. The refusals in this handler come before the voice is written, so a
    // refused rest does not change its note type.
    if ((leaf.pendingSigns() & 0x7b00) != 0 || (leaf.pendingSigns2() & 0x1) != 0)
        return leaf.reject(message, msg::kThisSignCannotBeAddedTo, 2);
    // A pending octave sign is tolerated before a rest if the nearest eDOctave word on the path is
    // of row 1. Finding no such word at all counts as a refusal.
    if ((leaf.pendingSigns() & pending_bits::kOctaveSign) != 0) {
        const TrLeaf* octave = TrLeaf::findPreviousOfKind(leaf.previous, eDOctave);
        if (octave == nullptr || octave->wordRow() != 1)
            return leaf.reject(message, msg::kThisSignCannotBeAddedTo, 2);
    }
    // A rest earlier on the path passed this same check, so the walk back
    // ends there: a run of rests costs one step each, not the whole measure.
    for (const TrLeaf* before = leaf.previous;
         before != nullptr && !before->is(eDPartChord, 0, 0) && kindOf(before) != eDRest; before = before->previous)
        if (kindOf(before) == eDMeasureRepeat)
            return leaf.reject(message, msg::kRestCannotBeWrittenWithRepeat);
    // The walk above can stop early at a part chord or a rest. A non-zero state shows that
    // handleMeasureRepeat has accepted a sign whose code is still held, and that refuses the rest
    // as well.
    if (leaf.state.measureRepeatState != 0)
        return leaf.reject(message, msg::kRestCannotBeWrittenWithRepeat);
    if (leaf.measureIndex < 0)
        return leaf.reject(message, msg::kRestCanBeWrittenOnlyIn);
    const bool chordPart = leaf.partKind() == 6;
    // In a chord-symbol part the word before the rest matters. Columns 2 and 6 are refused
    // directly after the chord word of row 0, column 22, and column 4 goes through
    // passesRestAfterChord, so column 4 after a chord of column 20 is refused.
    if (chordPart) {
        const int col = leaf.wordColumn();
        if ((col == 2 || col == 6) && leaf.previous != nullptr && leaf.previous->is(eDHarmony, 0, 22))
            return leaf.reject(message, msg::k4thRestMustBeWrittenAfter);
        if (col == 4 && !passesRestAfterChord(leaf.previous))
            return leaf.refuse(message, msg::kPutDot5Before16thRest);
        if ((leaf.lineFlags() & line_bits::kChordBracket) != 0)
            return leaf.reject(message, msg::kBracketIsNotClosed);
    }
    // When the guard takes the word, the rest is accepted without touching the voice or the line
    // flags.
    if (leaf.textGuard())
        return 1;
    // There may be no current voice, hence the test. Writing 2 also replaces a note type of 6,
    // which checkBarLineContext refuses when signs are still pending.
    if (SNoteAttrMode* voice = leaf.voice())
        voice->m_note_type = 2;
    if (chordPart)
        leaf.lineFlags() |= line_bits::kChordPartRest;
    return 1;
}

// A bar line passes in two stages, with the voice lookup between them. Unlike handleEndLine it
// does not ask for closed groups, so a group may run on across a bar line.
int handleBarLine(TrLeaf& leaf, int& message)
{
    if (leaf.checkBarLineContext(message) == 0)
        return 0;
    // The result is dropped, so the call matters for what it does to partMode. It stands after the
    // context check, and a bar line refused there does not reach it.
    leaf.state.partMode.findAttrMode(leaf.state.voiceKey1(), leaf.state.voiceKey2(), true);
    return leaf.checkBarLinePlacement(message);
}

// An end line must satisfy everything a bar line does and, in addition, leave no group open in the
// current voice. The octave is closed and the voices are marked after the last check has passed.
int handleEndLine(TrLeaf& leaf, int& message)
{
    // The order decides which message the user sees: the group check runs after the context check
    // has succeeded. By then the context check may already have closed the octave, and it has
    // cleared the lyric sign flag.
    if (leaf.checkBarLineContext(message) == 0 || leaf.checkGroupsClosed(message) == 0)
        return 0;
    leaf.state.partMode.findAttrMode(leaf.state.voiceKey1(), leaf.state.voiceKey2(), true);
    if (leaf.checkBarLinePlacement(message) == 0)
        return 0;
    leaf.closeOctave();
    // The voices of this in-accord and the ones before it in the same part
    // division end here.
    if (SNoteAttrMode* voice = leaf.voice()) {
        // With voice keys 3 and 2, the current entry is marked here and the loop marks the entry
        // with keys 3 and 1. The loop starts at 1, so the entry whose second key is 0 is left as
        // it is. The mark later keeps switchVoice from dropping an entry when it leaves it.
        voice->m_state_bits |= N::InPartDivision;
        const int key1 = voice->m_voice_key1;
        const int key2 = voice->m_voice_key2;
        for (int k = 1; k < key2; ++k)
            if (SNoteAttrMode* earlier = leaf.state.partMode.findAttrMode(key1, k, false))
                earlier->m_state_bits |= N::InPartDivision;
    }
    return 1;
}

// ---- signatures ----

int checkKeyAfterKey(TrLeaf& leaf, int& message)
{
    // The caller has already found an eDKey word before this one, so previous is not null. Row 2
    // followed by row 0 passes; row 0 followed by row 1 fails here, and row 2 followed by row 2
    // fails at the next test.
    if (leaf.previous->wordRow() != 2)
        return leaf.reject(message, msg::kOnlyNaturalCanBeWrittenBefore);
    if (leaf.wordRow() == 2 || leaf.wordRow() == 5)
        return leaf.reject(message, msg::kNaturalCannotBeWrittenHere, 2);
    return 1;
}

// In a music line the rules for what may stand before the key depend on whether a note or rest
// came earlier; outside one, the key needs two spaces and may occur once. The key is stored in
// partMode for music lines, while the kKeyRead bit is set in both cases.
int handleKey(TrLeaf& leaf, int& message)
{
    const int row = leaf.wordRow();
    const bool noteBefore = hasNoteOrRestBefore(leaf);
    const int before = kindOf(leaf.previous);
    if (leaf.inMusicLine()) {
        if (before == eDKey) {
            if (checkKeyAfterKey(leaf, message) == 0)
                return 0;
        } else if (noteBefore) {
            // After a note, a space before the key is accepted if the joiner of row 0, column 0
            // stands before that space, or if spaces and delimiters lead back to a measure number.
            // Without a space, a clef, a jump sign or a line or block change must come directly
            // before.
            if (before == eDSpace) {
                const TrLeaf* beforeSpace = leaf.previous->previous;
                const bool joined = beforeSpace != nullptr && beforeSpace->is(eDContinue, 0, 0);
                const bool afterNumber = kindOf(leaf.previousSkipping({eDSpace, eDDelimiter})) == eDMeasureNo;
                if (beforeSpace == nullptr || !(joined || afterNumber))
                    return leaf.reject(message, msg::kInsertDot5AndSpaceBefore, 2);
            } else if (!KindSet{eDClef, eDJumpStart, eDJumpEnd, eDChangeLine, eDChangeBlock}.has(before)) {
                return leaf.reject(message, msg::kSpaceIsNeededBeforeChangeOf, 2);
            }
        } else if (!leaf.atMeasureStart()
                   && !KindSet{eDExpress, eDHand, eDClef, eDJumpStart, eDPartName, eDSpace, eDDelimiter, eDMeasureNo,
                               eDChangeLine, eDChangeBlock, Tree::kNoKind}
                           .has(before)) {
            return leaf.reject(message, msg::kThisSignCannotBeWrittenBefore, 2);
        }
    } else {
        // isSpace is tested on the nearer leaf first, so the second look back happens when there
        // is a leaf to look back from. Rows above 1 are refused here whatever the spacing.
        const bool twoSpaces = isSpace(leaf.previous) && isSpace(leaf.previous->previous);
        if (row > 1 || !twoSpaces)
            return leaf.reject(message, msg::k2SpacesAreNeededBeforeKey, 2);
        // The bit is tested outside music lines alone; within a music line a later key may replace
        // an earlier one.
        if ((leaf.onBits() & on_bits::kKeyRead) != 0)
            return leaf.reject(message, msg::kKeySignsAreDuplicated, 2);
    }
    leaf.onBits() |= on_bits::kKeyRead;
    if (leaf.inMusicLine()) {
        // A key change after a note or rest does not close the octave here; a key standing before
        // the first of them does.
        if (!noteBefore)
            leaf.closeOctave();
        ScPartMode& mode = leaf.state.partMode;
        // Rows 2, 5, 8 and 9 stand for a key without a count. Other rows repeat in threes: row 4,
        // column 2 gives kind 4 % 3 = 1 and count 3, and row 3, column 0 gives kind 0 and count 1.
        if (row % 3 == 2 || row == 9) {
            mode.m_key_kind = 2;
            mode.m_key_count = 0;
        } else {
            mode.m_key_kind = static_cast<std::uint16_t>(row % 3);
            mode.m_key_count = static_cast<std::uint16_t>(leaf.wordColumn() + 1);
        }
    }
    return 1;
}

// Position is checked by separate rules for header and music lines, but the measure length is
// stored for both, so a time signature in a header also sets partMode. Refusals come before the
// first write.
int handleTime(TrLeaf& leaf, int& message)
{
    const int before = kindOf(leaf.previous);
    if (!leaf.inMusicLine()) {
        if (leaf.wordRow() == 1)
            return leaf.reject(message, msg::kThereIsNoNeedToAdd);
        if (leaf.previous == nullptr)
            return leaf.reject(message, msg::kSpaceMustBeWrittenBeforeTime, 2);
        if (before != eDKey && before != eDSpace) {
            // Both branches send the same message; these two kana words get an explicit level of 2
            // instead of the default.
            if (leaf.previous->is(eDKana, 0, 6) || leaf.previous->is(eDKana, 0, 7))
                return leaf.reject(message, msg::kOnlyKeySignCanBeWritten, 2);
            return leaf.reject(message, msg::kOnlyKeySignCanBeWritten);
        }
    } else {
        if (hasNoteOrRestBefore(leaf))
            return leaf.reject(message, msg::kBarLineIsNeededBeforeTime);
        // In a music line a key word of row 0 to 2 may come directly before the time signature,
        // but one of row 3 or above may not. handleSpace draws the same border when it refuses a
        // plain space after rows 0 to 2.
        if (before == eDKey) {
            if (leaf.previous->wordRow() >= 3)
                return leaf.reject(message, msg::kDonTInsertSpaceBetweenKey, 2);
        } else if (!KindSet{eDExpress, eDHand, eDClef, eDJumpStart, eDPartName, eDSpace, eDDelimiter, eDMeasureNo,
                            eDChangeLine, eDChangeBlock, Tree::kNoKind}
                        .has(before)) {
            return leaf.reject(message, msg::kBeforeTimeSignKeepThisOrder, 2);
        }
    }
    if (before == eDNumber)
        return leaf.reject(message, msg::kDonTWriteNumberAfterTime);
    ScPartMode& mode = leaf.state.partMode;
    // The steps and the pair of beat values are derived separately from the same word, so they
    // have to be replaced together to stay in agreement.
    mode.m_measure_steps = static_cast<std::uint16_t>(timeSignatureSteps(leaf.word));
    getTimeSignatureValues(leaf.word, mode.m_beats, mode.m_beat_type);
    leaf.closeOctave();
    return 1;
}

// A metronome mark begins after two spaces, or at the start of a music line.
bool mayStartTempo(const TrLeaf& leaf)
{
    // The second blank need not be a space word of its own. Any word that ends with a blank will
    // do, such as a sign written together with its space.
    const TrLeaf* before = leaf.previous;
    if (isSpace(before) && before->previous != nullptr && before->previous->word->endsWithBlank())
        return true;
    return leaf.inMusicLine() && isChange(before);
}

// The spacing is checked when a mark is about to begin, that is in state 0 with a step that moves
// on. Notes inside a running mark skip the check, and a step that refuses keeps its own message.
int handleTempoNote(TrLeaf& leaf, int& message)
{
    const int state = leaf.state.tempoState;
    const TempoStep step = tempoNoteStep(state, leaf.wordColumn());
    if (state == 0 && step.action == TempoAction::Next && !mayStartTempo(leaf))
        return leaf.reject(message, msg::k2SpacesAreNeededBeforeMetronome, 2);
    return applyTempoStep(leaf, step, message);
}

// A clef is accepted wherever it stands, which is why the message parameter has no name. Row 0
// demands a dot 3 afterwards, while other rows merely permit it, and the column becomes the clef
// number of the part.
int handleClef(TrLeaf& leaf, int&)
{
    leaf.modeFlags() |= leaf.wordRow() != 0 ? mode_bits::kDot3Only : mode_bits::kDot3Needed;
    leaf.closeOctave();
    leaf.state.partMode.m_clef = static_cast<std::uint16_t>(leaf.wordColumn());
    return 1;
}

// ---- repeats and jumps ----

int handleJumpStart(TrLeaf& leaf, int& message)
{
    const int before = kindOf(leaf.previous);
    // Column 0 may stand anywhere. Other columns need the measure start, one of the listed kinds,
    // a space, or a delimiter that itself follows a chord symbol. The second look back is guarded
    // by the delimiter test, which proves that previous exists.
    if (!KindSet{eDKey, eDTime, eDJumpStart, eDPartName, eDChangeLine}.has(before) && leaf.wordColumn() != 0
        && !leaf.atMeasureStart()) {
        const bool afterChordDelimiter = before == eDDelimiter && kindOf(leaf.previous->previous) == eDHarmony;
        if (before != eDSpace && !afterChordDelimiter)
            return leaf.reject(message, msg::kJumpStartMarkCanBeWritten, 2);
    }
    leaf.closeOctave();
    if (leaf.wordColumn() != 0)
        leaf.modeFlags() |= mode_bits::kDot3Needed;
    return 1;
}

// A jump end needs something in the measure to end, so the start of a measure is the one place
// where it is refused.
int handleJumpEnd(TrLeaf& leaf, int& message)
{
    if (leaf.atMeasureStart())
        return leaf.reject(message, msg::kJumpEndMarkMustBeWritten, 2);
    leaf.closeOctave();
    return 1;
}

// Column 0 must not directly follow a joiner. Columns 4, 5 and 7 need no space before them; the
// others need the measure start, a line change, or a previous word that ends with a blank.
int handleJumpMark(TrLeaf& leaf, int& message)
{
    const int col = leaf.wordColumn();
    if (col == 0 && kindOf(leaf.previous) == eDContinue)
        return leaf.reject(message, msg::kThisIsDS);
    if (col != 4 && col != 5 && col != 7 && !leaf.atMeasureStart() && kindOf(leaf.previous) != eDChangeLine
        && leaf.previous != nullptr && !leaf.previous->word->endsWithBlank())
        return leaf.reject(message, msg::kInsertSpaceBeforeRepeatMarkIn, 1);
    leaf.closeOctave();
    // The demand for a space holds until handleSpace or handleLineChange clears the flag. Column 7
    // is the exception that may be followed directly.
    if (col != 7)
        leaf.modeFlags() |= mode_bits::kSpaceMustFollow;
    return 1;
}

// Each sign of a measure-repeat notation is one hexadecimal digit of its code.
int measureRepeatDigit(const TrLeaf& leaf)
{
    // Rows 0 and 1 give digits 1 and 2 whatever the column. From row 2 on, columns 0 to 2 share
    // digit 3, column 3 gives 4 and column 5 gives 6. A digit must stay below 16, because
    // handleMeasureRepeat packs each into four bits.
    const int row = leaf.wordRow();
    if (row < 2)
        return row + 1;
    return leaf.wordColumn() > 2 ? leaf.wordColumn() + 1 : 3;
}

// Rests of up to three measures are written as rests, not with a count.
bool isShortRestCount(const TrLeaf& leaf)
{
    // Matches three signs in a row: row 2, column 3; then one row 0 sign of column 1 to 3; then
    // row 2, column 5. With two count signs the word before the last one is not the opening sign,
    // so longer counts pass.
    const TrLeaf* before = leaf.previous;
    return leaf.is(eDMeasureRepeat, 2, 5) && kindOf(before) == eDMeasureRepeat && before->wordRow() == 0
           && before->wordColumn() >= 1 && before->wordColumn() <= 3 && before->previous != nullptr
           && before->previous->is(eDMeasureRepeat, 2, 3);
}

// Builds a code from the signs read so far and checks at each sign that it is still a known
// sequence. The new code is stored after the last refusal, so a refused sign leaves the sequence
// as it was.
int handleMeasureRepeat(TrLeaf& leaf, int& message)
{
    if (leaf.findNoteOrRest() != nullptr)
        return leaf.reject(message, msg::kThisIsNotMeasureRepeat);
    // The measure-repeat sign and its form for the second lower-note chord
    // method share their braille: each is read only under its own method.
    const bool method2 = (leaf.modeFlags() & mode_bits::kLowerNoteMethod2) != 0;
    if (leaf.is(eDMeasureRepeat, 2, 2) && !method2)
        return leaf.reject(message, msg::kThisSignIsForLowerNote2972);
    if (leaf.is(eDMeasureRepeat, 2, 0) && method2)
        return leaf.reject(message, msg::kThisIsNotSignOfLower);
    const std::uint32_t digit = static_cast<std::uint32_t>(measureRepeatDigit(leaf));
    const std::uint32_t current = leaf.state.measureRepeatState;
    // A run of equal digits 1 or 2 is folded into one. With state 0x41, another row 0 sign returns
    // here and the state stays 0x41, so a count of several figures needs a single entry in the
    // sequence table.
    if ((digit == 1 || digit == 2) && current != 0 && (current & 0xf) == digit)
        return 1;
    // The new digit enters at the low end: state 0x4 with digit 1 gives 0x41, and digit 6 after
    // that gives 0x416. Since the code is looked up at each sign, the table has to contain the
    // unfinished beginnings as well as the complete forms.
    const std::uint32_t code = current << 4 | digit;
    const auto sequences = measureRepeatSequences();
    // A code below 15 is a first sign that cannot begin a sequence, and it is reported at level 8.
    // A sign that breaks a sequence already begun gets level 2.
    if (std::find(sequences.begin(), sequences.end(), code) == sequences.end())
        return leaf.reject(message, msg::kFormatOfMeasureRepeatIsIncorrect, code < 15 ? 8 : 2);
    if (kindOf(leaf.previous) == eDKeysign || kindOf(leaf.previous) == eDLongShortNote)
        return leaf.reject(message, msg::kThisSignCannotBeAddedTo3156);
    if (isShortRestCount(leaf))
        return leaf.reject(message, msg::kLessThan4MeasuresRestShould, 3);
    leaf.state.measureRepeatState = code;
    // This sign has digit 4 and opens a counted form, so a count is now expected.
    if (leaf.is(eDMeasureRepeat, 2, 3)) {
        leaf.modeFlags() |= mode_bits::kRepeatCountFollows;
        leaf.closeOctave();
    }
    if (SNoteAttrMode* voice = leaf.voice())
        voice->m_note_type = 5;
    return 1;
}

// ---- part names and part chords ----

int partNameOutsideMusic(TrLeaf& leaf, int& message)
{
    // Column 6 closes a part name and may therefore follow its text. The others must be the first
    // thing in the line once spaces and prefixes are skipped, or follow the eDContinue word of row
    // 0, column 3.
    if (leaf.wordColumn() != 6) {
        const TrLeaf* reached = leaf.previousSkipping({eDSpace, eDPrefix});
        if (reached != nullptr && !reached->is(eDContinue, 0, 3))
            return leaf.reject(message, msg::kCannotWritePartNameInHeader);
    }
    // Inside quoted music all names but row 2, column 1 pass. Outside it, columns 0 to 4 and 8 are
    // refused, which leaves the words that open or close a name or number, columns 5 to 7, and
    // those above 8.
    if (leaf.inQuotedRun()) {
        if (leaf.is(eDPartName, 2, 1))
            return leaf.reject(message, msg::kErrorMessageForDeveloper, 9);
    } else if (leaf.wordColumn() <= 4 || leaf.wordColumn() == 8) {
        return leaf.reject(message, msg::kPartNameCanBeWrittenIn);
    }
    return 1;
}

// Checks where a part name may stand in a music line: first whether a hand name fits the kind of
// part, then whether music comes before it, and last whether an opening word is at the head of the
// line.
int partNameInMusic(TrLeaf& leaf, int& message)
{
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    const int part = leaf.partKind();
    // Columns 0 and 1 are the hand names. Part kind 2 takes column 0, part kind 3 takes column 1
    // except in row 2, and other parts take them from row 2 upwards.
    if (col <= 1) {
        if (part == 2 && col != 0)
            return leaf.reject(message, msg::kPianoRightHandPartNameIs);
        if (part == 3 && (col != 1 || row == 2))
            return leaf.reject(message, msg::kPianoLeftHandPartNameIs);
        if (part != 2 && part != 3 && row <= 1)
            return leaf.reject(message, msg::kCannotUseHandPartNameExcept);
    }
    if (leaf.measureIndex != 0 || leaf.previous != nullptr) {
        if (leaf.previous == nullptr)
            return leaf.reject(message, msg::kCannotWritePartNameInMiddle);
        bool ended = false;
        // The walk back ends at a measure number, a practice number or a block change, and what
        // lies before that does not matter. The test against eDRest depends on the numbering of
        // the kinds: everything numbered up to it counts as music.
        for (const TrLeaf* before = leaf.previous; before != nullptr && !ended; before = before->previous) {
            const int kind = kindOf(before);
            if (kind <= eDRest || kind == eDTempoNote || kind == eDClef || kind == eDJumpStart || kind == eDJumpMark)
                return leaf.reject(message, msg::kPartNameMustBeWrittenAt);
            if (kind == eDPartName && col <= 1)
                return leaf.reject(message, msg::kPartNameMustBeWrittenAt);
            ended = kind == eDMeasureNo || kind == eDPracticeNumber || kind == eDChangeBlock;
        }
        // In measure 0 the path may run out without meeting such a mark; later measures must have
        // one before the name.
        if (!ended && leaf.measureIndex != 0)
            return leaf.reject(message, msg::kCannotWritePartNameInMiddle3059);
    }
    const bool partNumberRunning = (leaf.modeFlags() & mode_bits::kPartNumber) != 0;
    // Column 7 both opens and closes a part number, so it is checked as an opening word when no
    // number is running.
    if ((row == 0 && col == 5) || (col == 7 && !partNumberRunning)) {
        const bool firstOfScore = (leaf.modeFlags() & mode_bits::kFirstMeasure) != 0 && leaf.previous == nullptr;
        const bool afterNumberSpace = isSpace(leaf.previous) && kindOf(leaf.previous->previous) == eDMeasureNo;
        if (!firstOfScore && kindOf(leaf.previous) != eDChangeBlock && !afterNumberSpace) {
            // Spaces and line changes are stepped over. The first other word decides: a kind below
            // eDNote refuses the name, and anything else ends the search in its favour.
            for (const TrLeaf* before = leaf.previous; before != nullptr; before = before->previous) {
                const int kind = kindOf(before);
                if (kind < eDNote)
                    return leaf.reject(message, msg::kCannotWritePartNameAfterPrev);
                if (kind != eDSpace && kind != eDChangeLine)
                    break;
            }
        }
    }
    // The two closing words, columns 6 and 7 of row 0, may touch a number, since the number can be
    // part of the name they close.
    if (kindOf(leaf.previous) == eDNumber && !leaf.is(eDPartName, 0, 6) && !leaf.is(eDPartName, 0, 7))
        return leaf.reject(message, msg::kOneSpaceIsNeededBetweenMeasure);
    return 1;
}

// The braille of the words from the part-name start to this leaf, joined.
std::string partNameBraille(const TrLeaf& leaf)
{
    // The path runs backwards, so the words are collected from the end and joined in reverse. The
    // opening word is included; if there is none, the whole path is joined.
    std::vector<const TrLeaf*> words;
    for (const TrLeaf* l = &leaf; l != nullptr; l = l->previous) {
        words.push_back(l);
        if (l->is(eDPartName, 0, 5))
            break;
    }
    std::string braille;
    for (auto it = words.rbegin(); it != words.rend(); ++it)
        braille += (*it)->word->braille;
    return braille;
}

// Checks the name against what is already open. An open name accepts its closing word alone, an
// open number likewise, and with neither open a closing word of column 6 is refused.
int partNameSequence(TrLeaf& leaf, int& message)
{
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    if (kindOf(leaf.previous) == eDPartName)
        return leaf.reject(message, msg::kPartNamesDuplicated);
    if (leaf.state.tempoState != 0)
        return leaf.reject(message, msg::kFormatOfMetronomeMarkIsInconnect);
    if ((leaf.modeFlags() & mode_bits::kPartName) != 0) {
        if (!leaf.is(eDPartName, 0, 6))
            return leaf.reject(message, msg::kFormatOfPartNameIsIncorrect);
        // The braille from the opening word up to and including this closing word must not be the
        // same as that of a word sign, since the cells could then be read either way.
        if (SymbolDictionary::instance().isWordSignBraille(partNameBraille(leaf)))
            return leaf.reject(message, msg::kThisMustNotBePartName);
        return 1;
    }
    if ((leaf.modeFlags() & mode_bits::kPartNumber) != 0)
        return leaf.is(eDPartName, 0, 7) ? 1 : leaf.reject(message, msg::kFormatOfPartNumberIsIncorrect);
    if (row == 0) {
        if (col == 6)
            return leaf.reject(message, msg::kThisMustNotBePartName);
        if ((col == 5 || col == 7)
            && !KindSet{eDMeasureNo, eDSpace, eDPartName, eDChangeBlock, eDChangeLine, eDContinue, Tree::kNoKind}.has(
                kindOf(leaf.previous)))
            return leaf.reject(message, msg::kPartNameMustBePlacedAt);
        // An indented column 7 word in the first part is not taken as a part number.
        // isIndentedHeaderItem decides what counts as indented.
        if (col == 7 && leaf.partIndex == 0 && leaf.isIndentedHeaderItem())
            return leaf.reject(message, msg::kThisMustNotBePartName);
    }
    return 1;
}

// The flags change after both checks have passed, so a refused name leaves no name or number half
// open.
int handlePartName(TrLeaf& leaf, int& message)
{
    const int check = leaf.inMusicLine() ? partNameInMusic(leaf, message) : partNameOutsideMusic(leaf, message);
    if (check == 0 || partNameSequence(leaf, message) == 0)
        return 0;
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    if ((row == 0 || row == 2) && (col == 0 || col == 1 || col == 4))
        leaf.modeFlags() |= mode_bits::kDot3Needed;
    if (row == 1)
        leaf.modeFlags() |= mode_bits::kSpaceMustFollow;
    if (col == 5) {
        leaf.modeFlags() |= mode_bits::kPartName;
        // Kana is switched off while the name is being read. The closing word switches it on again
        // in a header line when the score language is 1.
        leaf.onBits() &= ~on_bits::kKana;
    } else if (col == 6) {
        leaf.modeFlags() &= ~mode_bits::kPartName;
        if (leaf.inHeaderLine() && leaf.scoreLanguage() == 1)
            leaf.onBits() |= on_bits::kKana;
    } else if (col == 7) {
        // The first column 7 sets the bit and the second clears it. A clear bit after the flip
        // thus means that the number has just been closed and a space must follow.
        leaf.modeFlags() ^= mode_bits::kPartNumber;
        if ((leaf.modeFlags() & mode_bits::kPartNumber) == 0)
            leaf.modeFlags() |= mode_bits::kSpaceMustFollow;
    }
    return 1;
}

// Ends one voice section and starts the next. The sign must touch the word before it, and
// switchVoice comes last because it replaces the voice that later signs work on.
int handlePartChord(TrLeaf& leaf, int& message)
{
    if (leaf.textGuard())
        return 1;
    if (leaf.previous == nullptr || isSpace(leaf.previous))
        return leaf.reject(message, msg::kDonTInsertSpaceBeforeIn, 2);
    leaf.closeOctave();
    leaf.switchVoice();
    return 1;
}

// ---- joiners, spaces, prefixes and delimiters ----

int handleContinue(TrLeaf& leaf, int& message)
{
    const int col = leaf.wordColumn();
    if (leaf.measureIndex >= 0 && leaf.partKind() == 5)
        return leaf.reject(message, msg::kDonTInsertSpaceAfterAbbrev, 2);
    // Outside measures and quoted music, the hyphen of column 2 and the word of column 3 are the
    // two joiners in use.
    if (leaf.measureIndex < 0 && !leaf.inQuotedRun() && col != 2 && col != 3)
        return leaf.reject(message, msg::kDonTUseDot5Dot, 2);
    // Column 1 needs a space before it, or another word like itself, so it can stand doubled.
    if (col == 1 && !isSpace(leaf.previous) && !(leaf.previous != nullptr && leaf.previous->is(eDContinue, 0, 1)))
        return leaf.reject(message, msg::kDonTUseDot6Here, 2);
    if (col == 2 && !leaf.inKanaMode())
        return leaf.reject(message, msg::kDot36IsHyphenInAlphabet);
    leaf.modeFlags() &= ~mode_bits::kNumericText;
    return 1;
}

// A space is refused after signs that must touch the next one and after words that exist in a form
// with its own space. If accepted, it moves or ends the metronome mark and settles what was
// waiting for a space.
int handleSpace(TrLeaf& leaf, int& message)
{
    const int before = kindOf(leaf.previous);
    switch (before) {
    case eDAbbrev:
        return leaf.reject(message, msg::kDonTInsertSpaceAfterAbbrev);
    case eDDynamics:
        return leaf.reject(message, msg::kDonTInsertSpaceAfterDynamic);
    case eDPrevSlur:
        return leaf.reject(message, msg::kDonTInsertSpaceAfterPrev);
    case eDKeysign:
        return leaf.reject(message, msg::kDonTInsertSpaceAfterAccidental);
    case eDOctave:
        return leaf.reject(message, msg::kDonTInsertSpaceAfterOctave);
    default:
        break;
    }
    if (leaf.inMusicLine()) {
        // Rows 0 to 2 have counterparts that include the space, and the message points the user to
        // them. Key rows from 3 upwards may be followed by a space word.
        if (before == eDKey && leaf.previous->wordRow() <= 2)
            return leaf.reject(message, msg::kUseKeySignWithSpace);
        if (before == eDTime)
            return leaf.reject(message, msg::kUseTimeWithSpace);
    }
    if (leaf.previous != nullptr && leaf.previous->is(eDContinue, 0, 0) && leaf.previous->previous != nullptr
        && leaf.previous->previous->is(eDJumpEnd, 0, 0))
        return leaf.reject(message, msg::kUseSighWithEndRepeatDot);
    // The flag must be read before it is cleared below, because tempoSpaceStep needs to know
    // whether a number sign was still awaited.
    const bool awaited = (leaf.modeFlags() & mode_bits::kTempoNeedsNumberSign) != 0;
    if (applyTempoStep(leaf, tempoSpaceStep(leaf.state.tempoState, awaited), message) == 0)
        return 0;
    leaf.modeFlags() &= ~(mode_bits::kTempoNeedsNumberSign | mode_bits::kSpaceMustFollow);
    // Inside an expression on a music line the space belongs to the text, and the tempo state
    // stays as the step left it. Elsewhere the state returns to 0, whatever the step chose.
    if (leaf.inExpression() && leaf.inMusicLine())
        leaf.appendWord();
    else
        leaf.state.tempoState = 0;
    leaf.applyKanaRequest();
    leaf.lineFlags() &= ~line_bits::kLyricSign;
    return 1;
}

// Column 0 begins quoted music and column 1 ends it. Neither can be repeated, and handleLineChange
// clears the same flag, so a quotation does not run on into the next line.
int handlePrefix(TrLeaf& leaf, int& message)
{
    if (leaf.inMusicLine())
        return leaf.reject(message, msg::kThisSymbolCannotBeUsedIn, 2);
    switch (leaf.wordColumn()) {
    case 0:
        if (leaf.inQuotedRun())
            return leaf.reject(message, msg::kAlreadyInMusicInputMode);
        leaf.modeFlags() |= mode_bits::kQuotedMusic;
        return 1;
    case 1:
        if (!leaf.inQuotedRun())
            return leaf.reject(message, msg::kNotInMusicInputMode);
        leaf.modeFlags() &= ~mode_bits::kQuotedMusic;
        return 1;
    default:
        return leaf.reject(message, msg::kThisSymbolCanBeUsedOnly);
    }
}

// A delimiter is accepted after the few words whose end would otherwise be unclear. The columns of
// the previous word are read after its kind has matched, so an empty path fails without a null
// access.
int handleDelimiter(TrLeaf& leaf, int& message)
{
    const TrLeaf* before = leaf.previous;
    const int kind = kindOf(before);
    const bool allowed =
        (kind == eDJumpStart && before->wordColumn() != 0) || kind == eDMeasureNo
        || (kind == eDPartName && (before->wordColumn() <= 1 || before->wordColumn() == 4)) || kind == eDHand
        || (before != nullptr && before->is(eDHarmony, 0, 33));
    if (!allowed)
        return leaf.reject(message, msg::kDot3CannotBeWrittenHere);
    // After a measure number the delimiter leaves the dot 3 flag alone.
    if (kind != eDMeasureNo)
        leaf.modeFlags() |= mode_bits::kDot3Only;
    return 1;
}

// ---- numbers ----

int handleMeasureNumber(TrLeaf& leaf, int& message)
{
    if ((leaf.lineFlags() & line_bits::kLyricLine) != 0)
        return leaf.reject(message, msg::kMeasureNumberCannotBeWrittenIn, 3);
    // The position is checked for the first figure. Later figures directly follow another
    // eDMeasureNo word and go straight to the end.
    if (kindOf(leaf.previous) != eDMeasureNo) {
        const bool firstMeasure = (leaf.modeFlags() & mode_bits::kFirstMeasure) != 0;
        if (firstMeasure) {
            const TrLeaf* before = leaf.previous;
            const int kind = kindOf(before);
            // The text bit is read from the leaf before the change, because handleLineChange
            // clears it when it accepts the change.
            const bool lineWithText = kind == eDChangeLine && before->previous != nullptr
                                      && (before->previous->state.diMode().m_on_bits & on_bits::kLineHoldsText) != 0;
            if (!(before == nullptr || kind == eDSpace || kind == eDNumberMode || kind == eDChangeBlock || lineWithText))
                return leaf.reject(message, msg::kMeasureNumberMustBeWrittenFirst, 1);
        }
        // Going back from the figures, the order must be a number sign, then spaces, then a line
        // or block change. A sign written before the spaces is met after them here, when spaces is
        // already above 0, and is refused.
        int spaces = 0;
        bool numberSign = false;
        bool reachedChange = false;
        for (const TrLeaf* before = leaf.previous; before != nullptr && !reachedChange; before = before->previous) {
            const int kind = kindOf(before);
            if (kind == eDSpace) {
                ++spaces;
            } else if (kind == eDNumberMode) {
                if (numberSign || spaces > 0)
                    return leaf.reject(message, msg::kMeasureNumberMustBeWrittenWith, 3);
                numberSign = true;
            } else if (isChange(before)) {
                reachedChange = true;
            } else {
                return leaf.reject(message, msg::kMeasureNumberMustBeWrittenFirst, 1);
            }
        }
        // In the first measure the path may begin with the number itself; elsewhere a change must
        // have been reached.
        if (!reachedChange && !firstMeasure)
            return leaf.reject(message, msg::kMeasureNumberMustBeWrittenFirst, 1);
        // An indent of 4 or 6 spaces is the one that practice numbers and header items use, so a
        // measure number may not have it.
        if (spaces == 4 || spaces == 6)
            return leaf.reject(message, msg::kMeasureNumberMustBeWrittenFirst, 1);
    }
    leaf.modeFlags() &= ~mode_bits::kNumberMustFollow;
    return 1;
}

// Lowered figures are free in the top line. In a code line they must follow a number sign or
// another lowered figure, and elsewhere they need an open part name.
int handleDownNumber(TrLeaf& leaf, int& message)
{
    if ((leaf.modeFlags() & mode_bits::kTopLine) == 0) {
        if ((leaf.lineFlags() & line_bits::kCodeLine) != 0) {
            const int before = kindOf(leaf.previous);
            if (before != eDNumberMode && before != eDDownNumber)
                return leaf.reject(message, msg::kLowerNumberCannotBeUsedHere);
        } else if ((leaf.modeFlags() & mode_bits::kPartName) == 0) {
            return leaf.reject(message, msg::kLowerNumberCannotBeUsedHere);
        }
    }
    leaf.modeFlags() &= ~mode_bits::kNumberMustFollow;
    return 1;
}

// ---- brackets and practice numbers ----

int handleBracket(TrLeaf& leaf, int& message)
{
    const int col = leaf.wordColumn();
    // Row 0 opens and other rows close, while the column selects the kind of bracket and with it
    // the bit in m_on_bits.
    const bool opening = leaf.wordRow() == 0;
    if (leaf.inMusicLine()) {
        if ((col == 4 || col == 5) && !leaf.inExpression())
            return leaf.reject(message, msg::kParenthesesCanUseOnlyInExpress);
    } else if (col == 0) {
        return leaf.reject(message, msg::kThisIsSymbolOfScoreMode);
    }
    const auto bits = bracketBits();
    // A column outside the table gives bit 0, which never counts as open: opening such a bracket
    // records nothing, and closing one is refused.
    const std::uint32_t bit = col >= 0 && col < static_cast<int>(bits.size()) ? bits[static_cast<std::size_t>(col)] : 0;
    const bool open = (leaf.onBits() & bit) != 0;
    if (opening && open)
        return leaf.reject(message, msg::kBracketsAreDuplicated, 2);
    if (!opening && !open)
        return leaf.reject(message, msg::kThereIsNoLeftBracket, 2);
    // Two brackets may not touch even if they are of different kinds, and a practice number sign
    // counts as a bracket here.
    if (kindOf(leaf.previous) == eDBracket || kindOf(leaf.previous) == eDPracticeNumber)
        return leaf.reject(message, msg::kBracketsAreDuplicated, 2);
    if (col == 3 && !leaf.inKanaMode())
        return leaf.reject(message, msg::kKeyBracketIsUsedForJpapanese, 2);
    if (opening)
        leaf.onBits() |= bit;
    else
        leaf.onBits() &= ~bit;
    return 1;
}

// Column 0 opens a practice number, column 1 closes it, and column 2 may occur between them. Once
// inside, each further sign has the path back to the opening sign checked by
// practiceNumberPattern.
int handlePracticeNumber(TrLeaf& leaf, int& message)
{
    const int col = leaf.wordColumn();
    const bool inside = (leaf.modeFlags() & mode_bits::kPracticeNumber) != 0;
    if (inside) {
        if (col == 0)
            return leaf.reject(message, msg::kAlreadyInPracticeNumber);
        if (leaf.practiceNumberPattern(message) == 0)
            return 0;
    }
    if (leaf.inExpression())
        return leaf.reject(message, msg::kAlreadyInExpressBracket);
    if ((leaf.modeFlags() & mode_bits::kPartNumber) != 0)
        return leaf.reject(message, msg::kFormatOfPartNumberIsIncorrect3161);
    if ((col == 1 || col == 2) && !inside)
        return leaf.reject(message, msg::kThereIsNoLeftBracket);
    // In music lines practice numbers belong to the first part, which has index 0.
    if (leaf.inMusicLine() && leaf.partIndex != 0)
        return leaf.reject(message, msg::kPracticeNumberCanBeWrittenOnly);
    if (col == 0 && !isSpace(leaf.previous))
        return leaf.reject(message, msg::kInsertSpaceBeforePracticeNumber);
    if (col == 0 && !inside) {
        // The loop leaves before at the first word that is not a space. The opening sign needs
        // exactly 4 or 6 spaces counted from the line start or the last change; with 5 it is
        // refused.
        int spaces = 0;
        const TrLeaf* before = leaf.previous;
        for (; isSpace(before); before = before->previous)
            ++spaces;
        if ((before != nullptr && !isChange(before)) || (spaces != 4 && spaces != 6))
            return leaf.reject(message, msg::kPracticeNumberMustBeWrittenAfter, 2);
    }
    if (col != 0 && !inside)
        return leaf.reject(message, msg::kStartBracketCannotBeFound);
    leaf.closeOctave();
    if (col == 0) {
        leaf.modeFlags() |= mode_bits::kPracticeNumber;
    } else if (col == 1) {
        leaf.modeFlags() &= ~mode_bits::kPracticeNumber;
        // The bit tells handleLineChange that this line may end without a dot 5, and
        // handleMeasureNumber that a number may begin the line after it.
        leaf.onBits() |= on_bits::kLineHoldsText;
    }
    return 1;
}

// ---- line and block changes ----

// Global settings written from the fifth or seventh cell of the lines above
// a music line concern every part of the measure; an expression among them
// needs no brackets.
int scanHeaderSettings(TrLeaf& leaf, int& message, bool& marksLaterParts)
{
    // Going backwards, spaces gathers the blanks met since the last word that reset it. When the
    // walk reaches a change, it therefore holds the indent of the line that begins there.
    bool sawExpression = false;
    bool foundIndentedChange = false;
    int spaces = 0;
    const TrLeaf* before = leaf.previous;
    for (; before != nullptr; before = before->previous) {
        const int kind = kindOf(before);
        if (kind == eDKey || kind == eDTime) {
            spaces = 0;
        } else if (kind == eDExpress) {
            sawExpression = true;
        } else if (kind == eDSpace) {
            ++spaces;
        } else if (KindSet{eDTempoNote, eDLetter, eDKana, eDNumberMode, eDNumber, eDPracticeNumber}.has(kind)) {
            spaces = 0;
        } else if (isChange(before) && (spaces == 4 || spaces == 6)) {
            // An indent of 4 or 6 marks the line as global settings, and the walk goes on into the
            // line above. A change with another indent ends it, as does a word of a kind not
            // listed.
            marksLaterParts = true;
            foundIndentedChange = true;
            spaces = 0;
        } else {
            break;
        }
    }
    const bool reachedStart = before == nullptr;
    // The first line of measure 0 has no change before it, so its own indent is judged: four
    // spaces, an expression and then the line end lead to the refusal. Later measures must have
    // passed an indented change on the way.
    const bool indented = leaf.measureIndex == 0 ? (spaces == 4 || spaces == 6) : foundIndentedChange;
    if (sawExpression && reachedStart && indented)
        return leaf.reject(message, msg::kExpressionFrom5thColHasNo);
    return 1;
}

// Serves line and block changes alike. It refuses a line that ends in the middle of something and
// then resets what belongs to a single line, so the next line starts with its spacing, quotation
// and text flags clear.
int handleLineChange(TrLeaf& leaf, int& message)
{
    const TrLeaf* before = leaf.previous;
    if (before != nullptr && before->is(eDLetter, 1, 2) && before->previous != nullptr
        && before->previous->is(eDLetter, 2, 18))
        return leaf.reject(message, msg::kThisIsCutC);
    if (leaf.inMusicLine() && leaf.partKind() <= 3) {
        // Looks past spaces and earlier changes to the last real word of the line. An empty line,
        // a joiner or one of the listed kinds needs no dot 5 at the end, nor does a line inside an
        // expression or a metronome mark.
        const TrLeaf* reached = leaf.previousSkipping({eDSpace, eDChangeLine, eDChangeBlock});
        const bool continues = reached == nullptr || reached->is(eDContinue, 0, 0)
                               || KindSet{eDExpress, eDKey, eDTime, eDPartChord, eDNumber, eDJumpMark,
                                          eDPracticeNumber, eDSpecialLine}
                                      .has(kindOf(reached));
        if (!leaf.inExpression() && !continues && leaf.state.tempoState == 0
            && (leaf.onBits() & on_bits::kLineHoldsText) == 0)
            return leaf.reject(message, msg::kDot5IsNeededInEnd, 2);
        // The scan for global settings is made for line changes in the first part; block changes
        // and other parts skip it. Its second result tells markLaterPartsUntranslated what to do.
        if (leaf.wordKind() == eDChangeLine && leaf.partIndex == 0) {
            bool marks = false;
            if (scanHeaderSettings(leaf, message, marks) == 0)
                return 0;
            leaf.markLaterPartsUntranslated(marks);
        }
        leaf.closeOctave();
        leaf.modeFlags() &= ~mode_bits::kSpaceMustFollow;
        leaf.state.tempoState = 0;
    } else if (kindOf(before) == eDChordDirection) {
        const int col = before->wordColumn();
        const int row = before->wordRow();
        if (col <= 2 || (col <= 9 && (row == 1 || row == 3)))
            return leaf.reject(message, msg::kOnWayToWriteDirectionFor);
    }
    leaf.modeFlags() &= ~(mode_bits::kSpaceMustFollow | mode_bits::kQuotedMusic);
    leaf.applyKanaRequest();
    leaf.onBits() &= ~on_bits::kLineHoldsText;
    return 1;
}

// ---- chord direction and special lines ----

// Follows a chord-direction chain into the header lines of the parts before
// this one; true when the signs down to column 1 are found.
bool chainContinuesInEarlierParts(const TrLeaf& leaf, int row, int needed)
{
    // Without a score there are no earlier parts to search, and the chain counts as broken.
    const Score* score = TrLeaf::score();
    if (score == nullptr)
        return false;
    // The nearest part above is searched first, and each header is read from its end. With needed
    // at 2, the signs of column 2 and then column 1 must turn up in that order, possibly in
    // different parts.
    for (int part = leaf.partIndex - 1; part >= 0; --part) {
        const ScPart* header = score->getPart(Score::HeaderMeasure, part);
        if (header == nullptr)
            continue;
        for (int i = header->getSymbolCount() - 1; i >= 0; --i) {
            const Symbol* symbol = header->getSymbol(i);
            if (symbol->kind() == eDChangeLine)
                continue;
            if (symbol->kind() != eDChordDirection)
                break;
            // A sign of the wrong row or column breaks the chain for good, whereas a word of
            // another kind just sends the search on to the next part above.
            if (symbol->row() != row || symbol->column() != needed)
                return false;
            if (--needed < 1)
                return true;
            // A space to the right of an accepted sign means that this sign began the piece of the
            // chain in this part, so the rest must be in a part further up. The last symbol has
            // nothing after it, hence the null test.
            const Symbol* after = header->getSymbol(i + 1);
            if (after != nullptr && after->kind() == eDSpace)
                break;
        }
    }
    return false;
}

// A chain consists of signs of one row with rising columns, and each sign checks that those before
// it are in place. Sign by sign, the last accepted one thus vouches for the whole chain.
int handleChordDirection(TrLeaf& leaf, int& message)
{
    if (!leaf.inHeaderLine())
        return leaf.reject(message, msg::kThisSymbolCanUseOnlyIn);
    const int row = leaf.wordRow();
    const int col = leaf.wordColumn();
    const Score* score = TrLeaf::score();
    const int method = score != nullptr ? score->getChordWritingMethod() : 0;
    // Writing method 0 goes with rows 0 and 1, and any other method with the rows from 2 up. With
    // method 1, a word of row 1 makes the two sides differ and is refused.
    if ((method == 0) != (row <= 1))
        return leaf.reject(message, msg::kFormatOfDirectionForIntervalsIs);
    if (col == 0) {
        if (leaf.previousKindSkipping({eDSpace}) == eDPartName || kindOf(leaf.previous) == eDChordDirection)
            return leaf.reject(message, msg::kFormatOfDirectionForIntervalsIs);
        return 1;
    }
    // Column 3 expects columns 2, 1 and 0 directly before it. If all are found, needed ends at -1
    // and the chain is complete in this line.
    int needed = col - 1;
    const TrLeaf* before = leaf.previous;
    while (needed >= 0 && before != nullptr && before->is(eDChordDirection, row, needed)) {
        --needed;
        before = before->previous;
    }
    if (needed < 0)
        return 1;
    // A chain may continue from an earlier part if just spaces, at least one, remain before it.
    // The missing sign may not be column 3 or 6, so a chain that starts again at column 4 or 7 is
    // refused.
    bool onlySpaces = isSpace(before);
    for (const TrLeaf* l = before; l != nullptr && onlySpaces; l = l->previous)
        onlySpaces = isSpace(l);
    if (onlySpaces && needed != 3 && needed != 6 && chainContinuesInEarlierParts(leaf, row, needed))
        return 1;
    return leaf.reject(message, msg::kFormatOfDirectionForIntervalsIs);
}

// Accepts the word as the very first one in the header or in measure 0, or directly after a change
// inside the measures. After a change in a header it is refused.
int handleSpecialLine(TrLeaf& leaf, int& message)
{
    if (leaf.previous == nullptr && leaf.measureIndex <= 0)
        return 1;
    if (leaf.measureIndex >= 0 && isChange(leaf.previous))
        return 1;
    return leaf.reject(message, msg::kSpecialLineIsFrom1stColumn, 2);
}

// The handlers share one signature: the leaf to check and update, and the message to fill. Callers
// in this tree read 0 as a refusal.
struct KindHandler {
    int kind;
    Handler handler;
};

// The size must equal the number of entries. If it were larger, the spare entries would be filled
// with kind 0 and a null handler, which handleStructure would call for that kind.
constexpr std::array<KindHandler, 25> kHandlers{{
    {eDRest, handleRest},
    {eDBarLine, handleBarLine},
    {eDKey, handleKey},
    {eDTime, handleTime},
    {eDTempoNote, handleTempoNote},
    {eDClef, handleClef},
    {eDEndLine, handleEndLine},
    {eDJumpStart, handleJumpStart},
    {eDJumpEnd, handleJumpEnd},
    {eDPartName, handlePartName},
    {eDPartChord, handlePartChord},
    {eDContinue, handleContinue},
    {eDSpace, handleSpace},
    {eDPrefix, handlePrefix},
    {eDDelimiter, handleDelimiter},
    {eDMeasureNo, handleMeasureNumber},
    {eDDownNumber, handleDownNumber},
    {eDJumpMark, handleJumpMark},
    {eDMeasureRepeat, handleMeasureRepeat},
    {eDBracket, handleBracket},
    {eDPracticeNumber, handlePracticeNumber},
    {eDChangeLine, handleLineChange},
    {eDChangeBlock, handleLineChange},
    {eDChordDirection, handleChordDirection},
    {eDSpecialLine, handleSpecialLine},
}};

} // namespace

int TrLeaf::handleStructure(int kind, int& message)
{
    for (const KindHandler& entry : kHandlers)
        if (entry.kind == kind)
            return entry.handler(*this, message);
    // A kind without an entry gives 0, the same value that callers read as a refusal, but no
    // message is set.
    return 0;
}

// Checks that the measure before the bar line is complete, by several walks back over the path.
// State is changed after the last refusal, so a refused bar line leaves the octave and the lyric
// flag alone.
int TrLeaf::checkBarLineContext(int& message)
{
    if (inQuotedRun())
        return reject(message, msg::kBarLineCanBeWrittenOnly, 2);
    // The path is read backwards. A part-division start of column 1 needs a column 2 sign
    // somewhere in the measure. The octave is closed if a column 0 sign occurs, or a column 2 sign
    // with no column 1 sign after it in reading order.
    bool inPart = false;
    bool nextInPart = false;
    bool restateOctave = false;
    for (const TrLeaf* before = previous; before != nullptr; before = before->previous) {
        if (kindOf(before) != eDPartChord)
            continue;
        const int col = before->wordColumn();
        if (col == 1)
            inPart = true;
        if (col == 0 || (col == 2 && !inPart))
            restateOctave = true;
        if (col == 2)
            nextInPart = true;
    }
    if (inPart && !nextInPart)
        return reject(message, msg::kThereIsNoMeasureDivisionFor, 2);
    const SNoteAttrMode* current = voice();
    // Pending signs are refused here while the note type is still 6. handleRest and
    // handleMeasureRepeat write other types, so a measure holding a rest or a repeat gets past
    // this test.
    if (((pendingSigns() & 0xffdf) != 0 || (pendingSigns2() & 0x3) != 0) && current != nullptr
        && current->m_note_type == 6)
        return reject(message, msg::kThereIsNoNoteOrRest);
    if ((onBits() & allBracketBits()) != 0)
        return reject(message, msg::kBracketIsNotClosed);
    // Refuses a measure that has a number but otherwise nothing but names, text and marks. An
    // empty path passes, since no measure number is found in it.
    bool onlyNumbersAndText = true;
    bool measureNumber = false;
    for (const TrLeaf* before = previous; before != nullptr && onlyNumbersAndText; before = before->previous) {
        onlyNumbersAndText = KindSet{eDPartName, eDSpace, eDLetter, eDNumberMode, eDNumber, eDMeasureNo, eDJumpMark,
                                     eDChangeLine, eDChangeBlock}
                                 .has(kindOf(before));
        measureNumber = measureNumber || kindOf(before) == eDMeasureNo;
    }
    if (onlyNumbersAndText && measureNumber)
        return reject(message, msg::kAtLeastOneStaffPartMust);
    if ((lineFlags() & line_bits::kMultiSyllable) != 0)
        return reject(message, msg::kDonTInsertSpaceAfterDynamic);
    bool noteInSection = false;
    bool repeatInSection = false;
    for (const TrLeaf* before = previous; before != nullptr; before = before->previous) {
        // A full in-accord sign separates voices, so both flags start again there. A note in one
        // voice and a measure repeat in another may share the measure; within one voice they may
        // not.
        if (before->is(eDPartChord, 0, 0)) {
            noteInSection = repeatInSection = false;
            continue;
        }
        noteInSection = noteInSection || kindOf(before) == eDNote || kindOf(before) == eDRest;
        repeatInSection = repeatInSection || kindOf(before) == eDMeasureRepeat;
        if (noteInSection && repeatInSection)
            return reject(message, msg::kDonTWriteMeasureRepeatAnd);
    }
    if (restateOctave)
        closeOctave();
    lineFlags() &= ~line_bits::kLyricSign;
    return 1;
}

// The masks pick bits from the two state words of the current voice, and one set bit is enough to
// refuse. Without a current voice, or inside quoted music, there is nothing to check.
int TrLeaf::checkGroupsClosed(int& message)
{
    if (inQuotedRun())
        return 1;
    const SNoteAttrMode* current = voice();
    if (current != nullptr && ((current->m_state_bits & 0x155500) != 0 || (current->m_state_bits2 & 0x2aa) != 0))
        return reject(message, msg::kGroupIsNotEnded, 1);
    return 1;
}

int TrLeaf::checkBarLinePlacement(int& message)
{
    if (measureIndex < 0)
        return reject(message, msg::kBarLineCannotUseAtTop);
    // In string parts a natural harmonic may not be combined with a chord. The walk ends at the
    // nearest note of a column below 8. On the way, note words of a column above 8 count as
    // intervals, and the finger word of row 1, column 5 is passed over.
    if (partKind() == 0 && partHasStrings()) {
        bool harmonics = false;
        bool interval = voiceHas(N::ChordContinues);
        bool doubledVoice = interval;
        for (const TrLeaf* before = previous; before != nullptr; before = before->previous) {
            if (before->is(eDFinger, 1, 5))
                continue;
            if (kindOf(before) == eDNote && before->wordColumn() < 8)
                break;
            interval = interval || (kindOf(before) == eDNote && before->wordColumn() > 8);
            harmonics = harmonics || before->is(eDNaturalHarmonics, 0, 0);
        }
        if (harmonics && (interval || doubledVoice))
            return reject(message, msg::kCannotSetChordToNaturalHarmonics, 2);
    }
    // Sixteenth rests at the end of the measure are skipped as a group, so that the word before
    // the whole run is tested by the rule that handleRest uses for a single rest.
    if (partKind() == 6 && previous != nullptr && previous->is(eDRest, 0, 4)) {
        const TrLeaf* before = previous;
        while (before != nullptr && before->is(eDRest, 0, 4))
            before = before->previous;
        if (!passesRestAfterChord(before))
            return refuse(message, msg::kPutDot5Before16thRest);
    }
    const int before = kindOf(previous);
    // Kinds numbered below eDNote are signs that still need something after them, as are the
    // listed ones. The null test keeps an empty path out of the comparison of kinds.
    if (previous != nullptr
        && (before < eDNote || KindSet{eDJumpStart, eDPartName, eDPartChord, eDContinue, eDPrefix, eDNumberMode}.has(before)))
        return reject(message, msg::kCannotWriteThisWordBeforeBar);
    return 1;
}

// Moves the state to the voice section that this part-chord sign opens. The new entry is a copy of
// the current one with new keys and division code; it replaces an entry that already has those
// keys.
void TrLeaf::switchVoice()
{
    int earlierChords = 0;
    for (const TrLeaf* before = previous; before != nullptr; before = before->previous)
        if (kindOf(before) == eDPartChord)
            ++earlierChords;
    const std::size_t n = static_cast<std::size_t>(earlierChords) + 1;
    std::uint32_t code = 0;
    // The section before the first sign has index 0, so the first sign takes index 1. The index is
    // held at the last code: with three codes, the third and later signs all use index 2.
    if (!state.divisionCodes.empty())
        code = state.divisionCodes[std::min(n, state.divisionCodes.size() - 1)].code;

    SNoteAttrMode* current = state.currentAttrMode();
    const int k1 = state.voiceKey1();
    const int k2 = state.voiceKey2();
    int newKey1 = k1;
    int newKey2 = k2;
    // Column 0 starts a new voice: keys 0 and 2 become 1 and 0. Column 1 enters a part division or
    // leaves it: 1 and 0 become 1 and 1, and 1 and 2 go back to 1 and 0. Column 2 moves on inside
    // it, from 1 and 1 to 1 and 2.
    switch (wordColumn()) {
    case 0:
        newKey1 = k1 + 1;
        newKey2 = 0;
        break;
    case 1:
        newKey2 = k2 == 0 ? 1 : 0;
        break;
    case 2:
        newKey2 = k2 + 1;
        break;
    default:
        break;
    }
    // The copy is taken by value before any entry is removed, because current may point at one of
    // the entries that go.
    SNoteAttrMode fresh = current != nullptr ? *current : SNoteAttrMode{};
    fresh.setVoice(code);
    fresh.m_voice_key1 = static_cast<std::uint16_t>(newKey1);
    fresh.m_voice_key2 = static_cast<std::uint16_t>(newKey2);
    // inheritFrom has to run before the removal, while the old entry can still be read. It is
    // called with null when the keys are new.
    SNoteAttrMode* existing = state.partMode.findAttrMode(newKey1, newKey2, false);
    fresh.inheritFrom(existing);
    // This is decided before the removals because it reads the current entry. Comparing with
    // existing avoids removing the same entry twice, and an entry marked InPartDivision is kept.
    const bool dropCurrent = current != nullptr && current != existing && (current->m_state_bits & N::InPartDivision) == 0;
    if (existing != nullptr)
        state.partMode.removeAttrMode(existing);
    if (dropCurrent)
        state.partMode.removeAttrMode(current);
    state.partMode.addAttrModeCopy(fresh);
    state.voiceKey = TrState::makeVoiceKey(newKey1, newKey2);
}

// Walks back to the opening sign and checks each word on the way. The variable after trails one
// step behind, which gives the right-hand neighbour of each word without a second search.
int TrLeaf::practiceNumberPattern(int& message)
{
    const TrLeaf* after = this;
    for (const TrLeaf* before = previous; before != nullptr; after = before, before = before->previous) {
        const int kind = kindOf(before);
        const bool afterIsNumber = after != this && kindOf(after) == eDNumber;
        if (before->is(eDPracticeNumber, 0, 0) || (kind == eDPracticeNumber && before->wordColumn() == 0)) {
            if (before->isIndentedHeaderItem())
                return 1;
            return reject(message, msg::kInsert4SpacesBeforePracticeNumber, 3);
        }
        const bool letter = (kind == eDLetter && before->wordRow() <= 1) || before->is(eDLetter, 2, 0)
                            || before->is(eDKana, 1, 77);
        // A letter may be followed by another letter or a number sign, but not directly by a
        // figure: without the sign between them, the figure could be read as a letter.
        if (letter && !afterIsNumber)
            continue;
        // A number sign needs a figure directly after it. If the current leaf is its neighbour,
        // the sign has no figure and the pattern fails.
        if (kind == eDNumberMode && (after != this && kindOf(after) == eDNumber))
            continue;
        if ((kind == eDPracticeNumber && before->wordColumn() == 2) || kind == eDNumber || kind == eDSpace)
            continue;
        break;
    }
    // Reached after a word that does not fit, or when the path runs out without an opening sign.
    return reject(message, msg::kFormatOfPracticeNumberIsIncorrect, 3);
}

// Tells whether this word stands in a line indented by 4 or 6 spaces whose preceding lines look
// like header lines too. The page top and the top line are excluded at once.
bool TrLeaf::isIndentedHeaderItem() const
{
    if (measureIndex == Score::PageTopMeasure || (state.modeFlags & mode_bits::kTopLine) != 0)
        return false;
    int spaces = 0;
    const TrLeaf* change = previous;
    // Any other word sets the count back to 0, so what remains at the end is the number of spaces
    // at the very start of the line.
    for (; change != nullptr && !isChange(change); change = change->previous)
        spaces = isSpace(change) ? spaces + 1 : 0;
    if (spaces != 4 && spaces != 6)
        return false;
    if (change != nullptr && change->previous != nullptr) {
        // The ranges depend on the numbering of the kinds, so a new kind inserted between their
        // ends becomes allowed in header lines.
        const KindSet lineKinds = KindSet::range(eDBarLine, eDJumpEnd) | KindSet::range(eDPartChord, eDNumber)
                                  | KindSet::range(eDDownNumber, eDUndef);
        const TrLeaf* earliest = change;
        int count = 0;
        for (const TrLeaf* l = change->previous; l != nullptr; l = l->previous) {
            if (isSpace(l)) {
                ++count;
            } else if (isChange(l)) {
                // On reaching a change, count holds the indent of the line that follows it, which
                // must also be 4 or 6.
                if (count != 4 && count != 6)
                    return false;
                earliest = l;
                count = 0;
            } else if (lineKinds.has(kindOf(l))) {
                count = 0;
            } else {
                return false;
            }
        }
        // The earliest change found must be a block change; lines that start from a mere line
        // change are part of running music.
        if (kindOf(earliest) == eDChangeLine)
            return false;
    }
    // The header accepts its first line alone. Measure 0 accepts both cases, and later measures
    // need a change before the item.
    if (measureIndex == Score::HeaderMeasure)
        return change == nullptr;
    if (measureIndex == 0)
        return true;
    return change != nullptr;
}
