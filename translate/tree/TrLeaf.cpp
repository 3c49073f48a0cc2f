/*
 * Judges one dictionary word as the next step of a braille music reading. analyse() takes over the
 * state left by the preceding leaf, checks the syntax, passes the word to the handler for its
 * kind, and records and reports the verdict. Handlers change that state in place, so a leaf can be
 * analysed only after its predecessor. The searches walk backwards along the previous pointers,
 * which hold a single reading although the tree branches forwards.
 */
#include "translate/tree/TrLeaf.h"

#include "model/dictionary/DiWord.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "translate/tree/TrBits.h"
#include "translate/tree/TreeMessages.h"
#include "translate/TranslateServices.h"

TrLeaf::TrLeaf(const DiWord* entry, int firstColumn, int part, int measure, TrLeaf* previousLeaf)
    : partIndex(part), measureIndex(measure), previous(previousLeaf), word(entry), column(firstColumn)
{
}

// The copy still points at the original's predecessor. TrBranch::cloneBranch() redirects the
// leaves that follow a copied leaf.
TrLeaf::TrLeaf(const TrLeaf& other)
    : Tree(other),
      Leaf(other),
      partIndex(other.partIndex),
      measureIndex(other.measureIndex),
      previous(other.previous),
      word(other.word),
      state(other.state),
      result(other.result),
      column(other.column)
{
}

TrLeaf::~TrLeaf() = default;

std::unique_ptr<TrLeaf> TrLeaf::cloneLeaf() const
{
    return std::make_unique<TrLeaf>(*this);
}

int TrLeaf::getPreviousKind() const
{
    return kindOf(previous);
}

// A refused leaf or one without a word never ends a reading.
bool TrLeaf::isAtEnd(int endColumn) const
{
    if ((result != Accepted && result != Chosen) || word == nullptr)
        return false;
    // The end is the column just past the word: a braille string of length 2 at column 5 ends at
    // 7.
    return endColumn == column + static_cast<int>(word->braille.size());
}

// Only line changes are skipped; a block change is returned like any other word.
TrLeaf* TrLeaf::getPrevious(bool skipLineChanges) const
{
    TrLeaf* leaf = previous;
    if (skipLineChanges)
        while (leaf != nullptr && kindOf(leaf) == eDChangeLine)
            leaf = leaf->previous;
    return leaf;
}

// Looks strictly before this leaf and gives up at a part chord, so a note on the far side of one
// is not found.
TrLeaf* TrLeaf::findNoteOrRest() const
{
    for (TrLeaf* leaf = previous; leaf != nullptr; leaf = leaf->previous) {
        const int kind = kindOf(leaf);
        if (kind == eDPartChord)
            return nullptr;
        if (kind == eDNote || kind == eDRest)
            return leaf;
    }
    return nullptr;
}

// Returns 1 for an accepted word and 0 otherwise. State and rest modes are replaced first, so
// nothing from an earlier analysis of this leaf carries over.
int TrLeaf::analyse(TrLeaf* previousLeaf, const TrState& start)
{
    setPrevious(previousLeaf);
    restModes.clear();
    if (previous != nullptr) {
        state.copyFrom(previous->state);
        restModes = previous->restModes;
    } else {
        state.copyFrom(start);
    }
    // Zero ends the analysis here, ahead of the handler, the verdict and the report.
    if (checkSyntax() == 0)
        return 0;

    // Stays 0 unless a handler names a reason, and 0 is reported as empty text.
    int message = 0;
    const int accepted = applyKindHandler(message);
    result = static_cast<std::int8_t>(accepted != 0 ? Accepted : Rejected);
    if (accepted != 0)
        afterAcceptance();
    report(message != 0 ? treeMessageText(message) : std::string());
    return accepted != 0 ? 1 : 0;
}

// Leaves word, column and result for the report, but the state is blank afterwards: no later leaf
// may be analysed against this one.
void TrLeaf::releaseState()
{
    state = TrState();
    // Emptied containers can keep their capacity, so the memory is asked back explicitly.
    state.partMode.m_attr_modes.shrink_to_fit();
    state.partMode.m_start_symbols.shrink_to_fit();
    state.divisionCodes.shrink_to_fit();
    restModes.clear();
}

// Dispatch relies on the order of the kind enumerators: those up to eDBreath are note signs, and
// those from eDOldVersion on are refused without a message. A kind inserted between them changes
// handler according to its position.
int TrLeaf::applyKindHandler(int& message)
{
    const int kind = wordKind();
    if (kind < 0 || kind >= eDOldVersion)
        return 0;
    if (kind <= eDBreath)
        return handleNoteSign(kind, message);
    switch (kind) {
    case eDLetter:
    case eDKana:
    case eDNumberMode:
    case eDNumber:
    case eDHarmony:
    case eDLyric:
    case eDBeatGroup:
        return handleText(kind, message);
    default:
        return handleStructure(kind, message);
    }
}

// Ends flags that the accepted word does not continue. It runs after the handler, so a flag the
// handler has just set is dropped too if the word's own kind is one that ends it.
void TrLeaf::afterAcceptance()
{
    const int kind = wordKind();
    using namespace mode_bits;
    using namespace line_bits;
    if ((modeFlags() & (kNumericText | kRepeatCountFollows)) != 0
        && !KindSet{eDTempoNote, eDNumberMode, eDNumber, eDMeasureNo, eDDownNumber, eDMeasureRepeat}.has(kind))
        modeFlags() &= ~(kNumericText | kRepeatCountFollows);
    constexpr KindSet kEndsRepeatOrRest{eDBarLine,   eDEndLine,        eDPartName,   eDPrefix,
                                        eDMeasureNo, eDPracticeNumber, eDChangeLine, eDChangeBlock};
    // A harmony word from column 14 keeps the chord repeat alive; one from column 3, say, ends it.
    if ((lineFlags() & kChordRepeat) != 0
        && (kEndsRepeatOrRest.has(kind) || (kind == eDHarmony && wordColumn() != 14)))
        lineFlags() &= ~kChordRepeat;
    if ((lineFlags() & kChordPartRest) != 0 && (kEndsRepeatOrRest.has(kind) || kind == eDHarmony))
        lineFlags() &= ~kChordPartRest;
}

void TrLeaf::report(const std::string& message)
{
    // A leaf whose level is above the current message level is left out of the report.
    if (translationMessageLevel() < level || word == nullptr)
        return;
    // Columns count from 0 internally and from 1 in the report.
    std::string line = std::to_string(column + 1) + "[" + word->getKindName() + "：" + word->displayName + "] ";
    line += result == Accepted ? " ○" : " ×:" + message;
    addTranslationInfoItem(previous, this, line, level);
    describe();
}

// Marks this measure as changed in every part but part 0, whatever this leaf's own partIndex is.
void TrLeaf::applyChosenReadingEffects() const
{
    Score* current = score();
    if (!m_marksLaterParts || current == nullptr || measureIndex < 0)
        return;
    for (int part = 1; part < current->getPartCount(); ++part)
        current->setPartChanged(measureIndex, part, true);
}

// ---- navigation ----

TrLeaf* TrLeaf::previousSkipping(const KindSet& skipped) const
{
    // Null when the skipped kinds reach back to the start of the reading.
    TrLeaf* leaf = previous;
    while (leaf != nullptr && skipped.has(kindOf(leaf)))
        leaf = leaf->previous;
    return leaf;
}

int TrLeaf::previousKindSkipping(const KindSet& skipped) const
{
    return kindOf(previousSkipping(skipped));
}

// True as well when nothing precedes this leaf; its own word is not examined.
bool TrLeaf::atMeasureStart() const
{
    constexpr KindSet kStartKinds{eDPartName, eDContinue,  eDSpace,        eDDelimiter,   eDLetter,     eDNumberMode,
                                  eDNumber,   eDMeasureNo, eDDownNumber,   eDJumpMark,    eDChangeLine, eDChangeBlock};
    for (TrLeaf* leaf = previous; leaf != nullptr; leaf = leaf->previous)
        if (!kStartKinds.has(kindOf(leaf)))
            return false;
    return true;
}

// The search begins at this leaf, so its own word counts if it is a part chord.
bool TrLeaf::hasEarlierPartChord() const
{
    for (const TrLeaf* leaf = this; leaf != nullptr; leaf = leaf->previous)
        if (kindOf(leaf) == eDPartChord)
            return true;
    return false;
}

// Like findNoteOrRest(), but passes over rests.
TrLeaf* TrLeaf::findPreviousNote() const
{
    for (TrLeaf* leaf = previous; leaf != nullptr; leaf = leaf->previous) {
        const int kind = kindOf(leaf);
        if (kind == eDPartChord)
            return nullptr;
        if (kind == eDNote)
            return leaf;
    }
    return nullptr;
}

// Tests `from` itself first and does not stop at part chords.
TrLeaf* TrLeaf::findPreviousOfKind(TrLeaf* from, int kind)
{
    for (TrLeaf* leaf = from; leaf != nullptr; leaf = leaf->previous)
        if (kindOf(leaf) == kind)
            return leaf;
    return nullptr;
}

// Unlike findPreviousNote(), this search crosses part chords.
TrLeaf* TrLeaf::findPreviousShortNote() const
{
    for (TrLeaf* leaf = previous; leaf != nullptr; leaf = leaf->previous)
        if (kindOf(leaf) == eDNote && leaf->wordRow() < 8 && leaf->wordColumn() <= 8)
            return leaf;
    return nullptr;
}

// Records the part mode for the latest note or rest, at most once per note. A repeated call for
// the same note returns before afterGroupClosed(); with no note in reach, that step still runs.
void TrLeaf::closeNoteGroup()
{
    TrLeaf* note = findNoteOrRest();
    if (note != nullptr) {
        // The entries name the notes of the reading in its order, and the
        // note found is the reading's latest: when it has an entry, that
        // entry is the newest.
        const TrRestLeafMode* newest = restModes.newest();
        if (newest != nullptr && newest->leaf == note)
            return;
        // Must precede afterGroupClosed(), so that the entry holds the part mode as it stood at
        // the close.
        restModes.add(note, state.partMode);
    }
    state.afterGroupClosed();
}

// The chain runs from last word to first, so it is collected and then read in reverse. The words
// A, line change, B give two lines, {A} and {B}; the change word belongs to neither, and two
// changes in a row leave an empty line between them.
std::vector<TrLeaf::PathLine> TrLeaf::splitIntoLines() const
{
    std::vector<const TrLeaf*> path;
    for (const TrLeaf* leaf = this; leaf != nullptr; leaf = leaf->previous)
        path.push_back(leaf);
    std::vector<PathLine> lines(1);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const TrLeaf* leaf = *it;
        const int kind = kindOf(leaf);
        if (kind == eDChangeLine || kind == eDChangeBlock) {
            // The finished line's flag comes from the state of the change word, so handling that
            // word must leave the bit describing the line it ends.
            lines.back().holdsText = (leaf->state.diMode().m_on_bits & on_bits::kLineHoldsText) != 0;
            lines.emplace_back();
            continue;
        }
        lines.back().words.push_back(leaf->word);
    }
    lines.back().holdsText = (state.diMode().m_on_bits & on_bits::kLineHoldsText) != 0;
    return lines;
}

// ---- small helpers ----

int TrLeaf::wordKind() const
{
    return word != nullptr ? word->kind() : kNoKind;
}

int TrLeaf::wordRow() const
{
    return word != nullptr ? word->row() : 0;
}

int TrLeaf::wordColumn() const
{
    return word != nullptr ? word->column() : 0;
}

// Kind, row and column must all match, since they are compared as one combined code.
bool TrLeaf::is(int kind, int row, int col) const
{
    return word != nullptr && word->code == makeSymbolCode(kind, row, col);
}

bool TrLeaf::inMusicLine() const
{
    return (state.modeFlags & mode_bits::kMusicLine) != 0;
}

bool TrLeaf::inHeaderLine() const
{
    return (state.modeFlags & mode_bits::kHeaderLine) != 0;
}

bool TrLeaf::inQuotedRun() const
{
    return (state.modeFlags & mode_bits::kQuotedMusic) != 0;
}

bool TrLeaf::inExpression() const
{
    return (state.modeFlags & mode_bits::kInExpression) != 0;
}

bool TrLeaf::inKanaMode() const
{
    return (state.diMode().m_on_bits & on_bits::kKana) != 0;
}

bool TrLeaf::voiceHas(std::uint32_t bitValue)
{
    const SNoteAttrMode* current = voice();
    return current != nullptr && current->isOn(bitValue);
}

// Bit 31 selects the second state word. Without a current voice the call does nothing, as in
// clearVoiceBits() and appendWord().
void TrLeaf::setVoiceBits(std::uint32_t bitValue)
{
    if (SNoteAttrMode* current = voice()) {
        if ((bitValue & SNoteAttrMode::kSecondWordBit) != 0)
            current->m_state_bits2 |= bitValue;
        else
            current->m_state_bits |= bitValue;
    }
}

void TrLeaf::clearVoiceBits(std::uint32_t bitValue)
{
    if (SNoteAttrMode* current = voice()) {
        // The selector is masked out, so clearing a sign leaves bit 31 of the second word as it
        // is.
        if ((bitValue & SNoteAttrMode::kSecondWordBit) != 0)
            current->m_state_bits2 &= ~(bitValue & 0x7fffffffU);
        else
            current->m_state_bits &= ~bitValue;
    }
}

void TrLeaf::appendWord()
{
    if (SNoteAttrMode* current = voice())
        current->m_on_words.push_back(word);
}

void TrLeaf::setPending(std::uint32_t bitValue)
{
    // The selector is not stored here: 0x80000020 sets 0x20 in pendingSigns2.
    if ((bitValue & SNoteAttrMode::kSecondWordBit) != 0)
        pendingSigns2() |= bitValue & 0x7fffffffU;
    else
        pendingSigns() |= bitValue;
}

void TrLeaf::closeOctave()
{
    onBits() &= ~on_bits::kOctave;
}

// Returns 0 so that a handler can refuse and leave in one statement. The level given decides in
// report() whether the refusal is shown; refuse() keeps the level already set.
int TrLeaf::reject(int& message, int id, int messageLevel)
{
    message = id;
    setLevel(messageLevel);
    return 0;
}

int TrLeaf::refuse(int& message, int id)
{
    message = id;
    return 0;
}

Score* TrLeaf::score()
{
    return CurrentScore::score();
}

ScPartType* TrLeaf::partType() const
{
    const Score* current = score();
    return current != nullptr ? current->getPartType(partIndex) : nullptr;
}

// 0 also stands for a missing score or part type, so callers cannot tell these from a kind of 0.
int TrLeaf::partKind() const
{
    const ScPartType* type = partType();
    return type != nullptr ? type->m_kind : 0;
}

bool TrLeaf::partHasStrings() const
{
    const ScPartType* type = partType();
    return type != nullptr && type->m_strings != 0;
}

int TrLeaf::scoreLanguage() const
{
    const Score* current = score();
    return current != nullptr ? current->getLanguage() : 0;
}

// With language 1, bits 0x101 become 0x8001. In another language, or with kana already on, the
// word is left untouched and the request stays set.
void TrLeaf::applyKanaRequest()
{
    std::uint32_t& on = onBits();
    if ((on & on_bits::kKanaRequest) != 0 && scoreLanguage() == 1 && (on & on_bits::kKana) == 0)
        on = (on & ~on_bits::kKanaRequest) | on_bits::kKana;
}
