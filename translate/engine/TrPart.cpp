// The translation of one part-measure: preparation, the steps of translate,
// the choice of the one complete reading, the symbols made for it, and the
// rollback that leaves a part-measure that cannot be translated as it was.

#include "translate/engine/TrPart.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/SyRest.h"
#include "model/symbols/Symbol.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/TranslateServices.h"
#include "translate/engine/TrPartTexts.h"
#include "translate/tree/TrBits.h"
#include "translate/tree/TrLeaf.h"

#include <algorithm>

namespace {

// Cuts spaces and tabs only, so a text that ends in a line break keeps it and any blanks before
// it.
std::string trimTrailingBlanks(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

bool isNoteOrRest(const Symbol& symbol)
{
    return symbol.kind() == eDNote || symbol.kind() == eDRest;
}

// Visits every path end of the tree (children before brothers): the kind-1
// branches whose path has no continuation. The walk keeps its own list of
// the branches still to see, as a reading may be thousands of words long.
template <typename Visit>
void visitPathEnds(TrBranch* first, Visit&& visit)
{
    // The list is used as a stack: what is pushed last is seen next.
    std::vector<TrBranch*> toSee;
    if (first != nullptr)
        toSee.push_back(first);
    while (!toSee.empty()) {
        TrBranch* branch = toSee.back();
        toSee.pop_back();
        // The brother goes in before the continuation pushed below, so the continuation is popped
        // first and the walk finishes a reading's children before it turns to its brothers.
        if (branch->getBrother() != nullptr)
            toSee.push_back(branch->getBrother());
        // A branch holds its path as child, the path holds the leaf as child, and the candidates
        // for what follows hang on the path as its brother. A path without a brother is therefore
        // an end.
        auto* path = dynamic_cast<TrBranch*>(branch->getChild());
        if (path == nullptr)
            continue;
        auto* leaf = dynamic_cast<TrLeaf*>(path->getChild());
        if (leaf == nullptr)
            continue;
        if (path->getBrother() == nullptr)
            visit(*branch, *leaf);
        else
            toSee.push_back(path->getBrother());
    }
}

// Counts the given branch and the brothers after it, not their children; null gives 0.
std::size_t chainLength(const TrBranch* first)
{
    std::size_t length = 0;
    for (const TrBranch* branch = first; branch != nullptr; branch = branch->getBrother())
        ++length;
    return length;
}

// The cell of a leaf's last braille character.
int lastCellOf(const TrLeaf& leaf)
{
    // A word of 3 cells at column 4 covers cells 4 to 6, so the result is 6. The leaf must have a
    // word, which callers check first or know from keepAcceptedEnds.
    return leaf.column + static_cast<int>(leaf.word->braille.size()) - 1;
}

} // namespace

TrPart::~TrPart() = default;

// ---- preparation ----

void TrPart::prepare(Score* scorePtr, ScPart* partPtr, int translateMode)
{
    // The fields are reset before the null check, so a call without score or part leaves nothing
    // of the part-measure handled before, and translate then returns false at once.
    mode = translateMode;
    score = scorePtr;
    part = partPtr;
    oldSymbols.clear();
    braille.clear();
    cellTags.clear();
    m_leaves.clear();
    if (score == nullptr || part == nullptr)
        return;

    const int measure = part->getMeasureIndex();
    std::uint32_t modes = 0;
    std::uint32_t lines = 0;
    if (measure == Score::PageTopMeasure) {
        modes = mode_bits::kTopLine;
    } else if (measure == Score::HeaderMeasure) {
        modes = mode_bits::kHeaderLine;
    } else {
        // Method 1 sets the bit 512; method 2 sets 512 and 1024 together, as 1536 is their sum.
        if (score->getChordWritingMethod() == 1)
            modes |= 512;
        else if (score->getChordWritingMethod() == 2)
            modes |= 1536;
        modes |= measure != 0 ? mode_bits::kMusicLine : mode_bits::kMusicLine | mode_bits::kFirstMeasure;
        const ScPartType* type = score->getPartType(part->getPartIndex());
        // Chords read from the top note are described so, whatever the part kind.
        if (type != nullptr && type->m_chord_direction == 1)
            modes |= mode_bits::kChordsTopDown;
        if (score->getPickupFlag() != 0)
            modes |= mode_bits::kUpbeat;
        if (score->getPartCount() == 1)
            modes |= mode_bits::kPartScore;
        if (type != nullptr && (type->m_kind == kPianoRightHand || type->m_kind == kPianoLeftHand))
            modes |= mode_bits::kPianoScore;
        // A chord name part with a nonzero direction has the code line alone; with direction 0 it
        // has the harmony line as well.
        if (type != nullptr && type->m_kind == kChordNamePart)
            lines = type->m_chord_direction != 0 ? line_bits::kCodeLine
                                                 : line_bits::kCodeLine | line_bits::kHarmonyLine;
        else if (type != nullptr && type->m_kind == kLyricPart)
            lines = line_bits::kLyricLine;
    }
    // This is the state the first cell's candidates are attached with. countInterpretations later
    // overwrites it with the state at the end of a complete reading.
    state.init(part->getStartMode(), 0, modes, lines, 0);

    // Symbols with m_translate 0 add no cells here, so offsets in braille count translated symbols
    // only. cellTags runs parallel to braille: a symbol of 2 cells with tag 5 adds 5, 5, and
    // buildSymbols can look a tag up by column.
    for (const auto& symbol : part->getSymbols()) {
        if (symbol->m_translate == 0)
            continue;
        const std::string& cells = symbol->braille();
        braille += cells;
        cellTags.insert(cellTags.end(), cells.size(), symbol->m_tag);
    }
    // The id is kept for rollBack. From the next line on, oldSymbols owns the symbols, and the
    // part-measure gets symbols again only through the new reading, restoreUntranslatedSymbols or
    // rollBack.
    m_savedId = part->getId();
    oldSymbols = part->takeAllSymbols();
}

// ---- translate ----

bool TrPart::translate()
{
    // In this case prepare took no symbols, so there is nothing to roll back. The other exits that
    // return false go through rollBack, directly or by refuseOversized.
    if (score == nullptr || part == nullptr)
        return false;
    // Exactly kMaxCells cells still pass.
    if (braille.size() > kMaxCells) {
        refuseOversized(tr_texts::format(tr_texts::kTooLongToTranslate,
                                         {std::to_string(braille.size()), std::to_string(kMaxCells)}));
        return false;
    }
    if (!checkSpaceAfterEndLine()) {
        rollBack();
        return false;
    }
    // One mark for each cell, made afresh before the fixed words are marked; buildTree indexes the
    // marks by cell without a further check.
    cellMarks.assign(braille.size(), TrCellMark{});
    markFixedWords();
    if (!continueVoiceModes()) {
        rollBack();
        return false;
    }
    if (TransInfoSink* info = TranslateServices::translationInfo.get())
        info->clear();
    // m_liveEnds holds plain pointers into the tree, so it is emptied before the tree is
    // destroyed.
    m_liveEnds.clear();
    root.reset();
    m_resultItems.clear();
    // The tree starts as a branch with an empty path. The candidates of cell 0 become the brother
    // of that path, and attachCandidates takes a missing brother as the sign that no reading has
    // begun.
    root = std::make_unique<TrBranch>(TrBranch::Branch,
                                      std::make_unique<TrBranch>(TrBranch::EmptyPath, nullptr, nullptr), nullptr);
    // False here means that the leaf limit was passed, not that the braille has no reading; that
    // is found out by interpret.
    if (!buildTree()) {
        cellMarks.clear();
        refuseOversized(tr_texts::load(tr_texts::kTooManyReadings));
        return false;
    }
    if (!interpret()) {
        cellMarks.clear();
        rollBack();
        return false;
    }
    // Must come before oldSymbols is cleared below. It pairs by index, which works in this mode
    // because interpret puts untranslated symbols back only in kNormalMode once a reading is
    // chosen.
    if (mode == kKeepMode)
        carryOverPlayData();
    for (const auto& symbol : part->getSymbols())
        if (symbol->m_translate != 0 && isNoteOrRest(*symbol))
            computePlayLength(*symbol);
    // The old symbols end here; after this line the part-measure can no longer be rolled back.
    oldSymbols.clear();
    cellMarks.clear();
    return true;
}

// Refuses a measure that directly follows an end line sign unless it begins with a space, a
// continuation, a line change or a block change. Measure 0 and the lines with negative index have
// no measure before them to check.
bool TrPart::checkSpaceAfterEndLine()
{
    const int measure = part->getMeasureIndex();
    if (measure <= 0 || braille.empty())
        return true;
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    for (const SymbolCode code : {makeSymbolCode(eDSpace, 0, 0), makeSymbolCode(eDContinue, 0, 0),
                                  makeSymbolCode(eDChangeLine, 0, 0), makeSymbolCode(eDChangeBlock, 0, 0)}) {
        // Only the first cell is compared, so an entry of several cells cannot count as a match.
        const DiWord* entry = dictionary.entryForCode(code);
        if (entry != nullptr && entry->braille.size() == 1 && entry->braille[0] == braille[0])
            return true;
    }
    const ScPart* previous = score->getPart(measure - 1, part->getPartIndex());
    if (previous == nullptr || previous->getSymbolCount() == 0)
        return true;
    // Only the last symbol of the previous measure matters; an end line with another sign after it
    // does not demand a space.
    if (previous->getSymbol(previous->getSymbolCount() - 1)->kind() != eDEndLine)
        return true;
    reportError(tr_texts::formatInts(tr_texts::kSpaceAfterEndLine.text(),
                                     {displayMeasure(measure), part->getPartIndex() + 1}));
    // The part-measure is given up whatever the user answers in the box; the answer is kept in
    // goAhead alone.
    return false;
}

// Ends a translation that passed one of the two limits: drops the tree, leaves one result item
// with the text, and restores the old symbols.
void TrPart::refuseOversized(const std::string& text)
{
    if (TransInfoSink* info = TranslateServices::translationInfo.get())
        info->clear();
    m_liveEnds.clear();
    root.reset();
    m_resultItems.clear();
    // Added after m_resultItems was cleared, or it would be thrown away with the older items.
    reportResultItem(text);
    // Without a user the value stays 0. reportError must not be called then, as it would set
    // goAhead to 1; with a user it replaces this 0 by the answer.
    goAhead = 0;
    if (interactive != 0)
        reportError(locationLine() + text);
    rollBack();
}

bool TrPart::buildTree()
{
    m_leafCount = 0;
    const int cells = static_cast<int>(braille.size());
    // Where the run of cells open to a word ends, seen from each cell: the
    // next cell of a pre-recognised word, or the end.
    m_runEnds.assign(braille.size(), cells);
    // Runs backwards because each open cell copies the value of the cell after it. With 5 cells
    // and a fixed word on cells 2 and 3 the ends are 2, 2, 2, 3, 5, so a word tried at cell 0 may
    // take 2 cells at most.
    for (int i = cells - 1; i >= 0; --i) {
        const auto mark = cellMarks[static_cast<std::size_t>(i)].mark;
        if (mark == TrCellMark::WordStart || mark == TrCellMark::WordRest)
            m_runEnds[static_cast<std::size_t>(i)] = i;
        else if (i + 1 < cells)
            m_runEnds[static_cast<std::size_t>(i)] = m_runEnds[static_cast<std::size_t>(i + 1)];
    }
    // Goes from left to right, since the readings that a cell's candidates continue must already
    // have been attached at earlier cells.
    for (int i = 0; i < cells; ++i) {
        const TrCellMark& mark = cellMarks[static_cast<std::size_t>(i)];
        // The inner cells of a fixed word offer nothing, and its first cell offers that word
        // alone; so no reading can divide it or read it otherwise.
        if (mark.mark == TrCellMark::WordRest)
            continue;
        std::unique_ptr<TrBranch> chain;
        if (mark.mark == TrCellMark::WordStart) {
            auto leaf = std::make_unique<TrLeaf>(mark.word, i, part->getPartIndex(), part->getMeasureIndex(), nullptr);
            chain = std::make_unique<TrBranch>(
                TrBranch::Branch, std::make_unique<TrBranch>(TrBranch::Path, std::move(leaf), nullptr), nullptr);
        } else {
            chain = candidatesAt(i);
        }
        // Where no word fits, the readings that end just before this cell are not continued. They
        // stay in the tree as path ends that do not reach the end of the braille.
        if (chain)
            attachCandidates(std::move(chain), i);
        // Checked after each cell, so the count may pass kMaxLeaves by what one cell added before
        // the build stops.
        if (m_leafCount > kMaxLeaves)
            return false;
    }
    return true;
}

std::unique_ptr<TrBranch> TrPart::candidatesAt(int cell)
{
    // The cells a word may cover from here without running into a fixed word or past the end.
    const int available = m_runEnds[static_cast<std::size_t>(cell)] - cell;

    std::unique_ptr<TrBranch> first;
    TrBranch* last = nullptr;
    for (const DiWord* entry : SymbolDictionary::instance().entriesForBrailleChar(braille[static_cast<std::size_t>(cell)])) {
        if (entry == nullptr || entry->braille.empty())
            continue;
        const int kind = entry->kind();
        const int row = entry->row();
        const int column = entry->column();
        if (kind == eDBarLine)
            continue;
        // Each ambiguous value class is offered once; the note values decide the column.
        if ((kind == eDNote || kind == eDRest) && row != 8 && (column == 0 || (column >= 5 && column <= 7)))
            continue;
        // Together with the test above, a note outside row 8 loses columns 0 and 5 to 8, while a
        // note in row 8 loses column 8 only. A rest keeps column 8.
        if (kind == eDNote && column == 8)
            continue;
        const int length = static_cast<int>(entry->braille.size());
        // The length is tested against the open run, not just the text: a word of 3 cells is
        // dropped where 2 are open, even if its third cell matches the fixed word behind them.
        if (length > available || braille.compare(static_cast<std::size_t>(cell), entry->braille.size(), entry->braille) != 0)
            continue;
        auto leaf = std::make_unique<TrLeaf>(entry, cell, part->getPartIndex(), part->getMeasureIndex(), nullptr);
        auto branch = std::make_unique<TrBranch>(
            TrBranch::Branch, std::make_unique<TrBranch>(TrBranch::Path, std::move(leaf), nullptr), nullptr);
        // The plain pointer is taken before the branch is moved away. It marks the tail, so each
        // word is added in one step and the chain keeps the order of the dictionary's list.
        TrBranch* made = branch.get();
        if (last == nullptr)
            first = std::move(branch);
        else
            last->setBrother(std::move(branch));
        last = made;
    }
    return first;
}

void TrPart::attachCandidates(std::unique_ptr<TrBranch> chain, int cell)
{
    auto* emptyPath = dynamic_cast<TrBranch*>(root->getChild());
    if (emptyPath->getBrother() == nullptr) {
        // Only the first cell starts a reading; a reading never skips cells.
        if (cell == 0) {
            // Candidates are counted as they are attached, before the state has accepted or
            // rejected them, because rejected leaves take up room in the tree too.
            m_leafCount += chainLength(chain.get());
            root->attachContinuations(chain->cloneBranch(), state);
            m_liveEnds.clear();
            // Only accepted leaves can be continued. The rejected ones stay in the tree, where
            // countInterpretations and collectFailureReasons use them to say where the reading
            // failed.
            keepAcceptedEnds(emptyPath->getBrother(), m_liveEnds);
        }
        return;
    }
    // The readings that end just before the cell take the candidates; those
    // that end further on wait for their cell, and those that end earlier
    // can never go on. The list stays in the tree's order.
    std::vector<TrBranch*> waiting;
    waiting.reserve(m_liveEnds.size());
    const std::size_t candidates = chainLength(chain.get());
    for (TrBranch* end : m_liveEnds) {
        // For cell 5, a reading whose last word ends at cell 4 takes the candidates, one that ends
        // at 6 waits for cell 7, and one that ends at 3 is dropped from the list but not from the
        // tree.
        const int last = lastCellOf(*end->pathLeaf());
        if (last == cell - 1) {
            m_leafCount += candidates;
            // Each reading gets its own copy of the chain, as the same word can be accepted after
            // one reading and rejected after another.
            end->attachContinuations(chain->cloneBranch(), state);
            // The new ends go into the list at the place of the reading they continue, which keeps
            // the order of the tree.
            keepAcceptedEnds(dynamic_cast<TrBranch*>(end->getChild())->getBrother(), waiting);
        } else if (last >= cell) {
            waiting.push_back(end);
        }
    }
    m_liveEnds = std::move(waiting);
}

void TrPart::keepAcceptedEnds(TrBranch* first, std::vector<TrBranch*>& ends)
{
    for (TrBranch* branch = first; branch != nullptr; branch = branch->getBrother()) {
        const TrLeaf* leaf = branch->pathLeaf();
        // The word is required as well, since attachCandidates measures these leaves with
        // lastCellOf.
        if (leaf != nullptr && leaf->getResult() == TrLeaf::Accepted && leaf->word != nullptr)
            ends.push_back(branch);
    }
}

// ---- the reading ----

int TrPart::countInterpretations(TrLeaf*& chosenEnd)
{
    // Counts the complete readings and leaves the results of the walk in fields: state, the Chosen
    // marks and furthestCell. If there are several, chosenEnd and state belong to the last one
    // visited; interpret uses chosenEnd only when the count is 1.
    furthestCell = 0;
    int count = 0;
    chosenEnd = nullptr;
    auto* emptyPath = dynamic_cast<TrBranch*>(root->getChild());
    const int end = static_cast<int>(braille.size());
    visitPathEnds(emptyPath->getBrother(), [&](TrBranch&, TrLeaf& leaf) {
        if (leaf.isAtEnd(end)) {
            ++count;
            chosenEnd = &leaf;
            state.copyFrom(leaf.state);
            // Writes the part mode stored for a rest back into that rest's own leaf, so that
            // buildSymbols finds the voice's mode there.
            leaf.restModes.forEach([](const TrRestLeafMode& restMode) {
                if (restMode.leaf != nullptr)
                    restMode.leaf->state.partMode.assign(*restMode.partMode);
            });
            // Marks the whole reading from its end back to its first word; buildSymbols makes
            // symbols for Chosen leaves only.
            for (TrLeaf* l = &leaf; l != nullptr; l = l->previous)
                l->setResult(TrLeaf::Chosen);
            return;
        }
        // Among the incomplete paths only a rejected word moves furthestCell. A rejected word on
        // cells 7 and 8 gives 8, shown to the user as column 9.
        if (leaf.getResult() == TrLeaf::Rejected && leaf.word != nullptr)
            furthestCell = std::max(furthestCell, lastCellOf(leaf));
    });
    return count;
}

bool TrPart::interpret()
{
    TrLeaf* chosenEnd = nullptr;
    // Without cells no candidates were attached, so there is no reading to count.
    const int count = braille.empty() ? 0 : countInterpretations(chosenEnd);
    if (count == 1) {
        buildSymbols(chosenEnd);
        // Needs the symbols just built. On failure translate rolls back, which removes them again.
        if (part->getMeasureIndex() >= 0 && !finishMeasure(part->getMeasureIndex()))
            return false;
        // Must come before restoreUntranslatedSymbols, which empties oldSymbols and inserts signs
        // whose cells are not part of the offsets compared here.
        carryCellOutputMask();
        if (mode == kNormalMode)
            restoreUntranslatedSymbols();
        // Measures were described when they were finished.
        const bool describe = part->getMeasureIndex() < 0 && translationMessageLevel() > 0;
        for (TrLeaf* leaf : m_leaves) {
            if (describe)
                leaf->describe();
            leaf->applyChosenReadingEffects();
        }
        return true;
    }
    if (braille.empty() && part->getMeasureIndex() < 0) {
        // A line of untranslated signs only: nothing to read.
        restoreUntranslatedSymbols();
        return true;
    }

    reportResultItem(count > 1 ? tr_texts::format(tr_texts::kSeveralMeaningsItem, {std::to_string(count)})
                               : tr_texts::load(tr_texts::kCannotTranslateItem));
    // Stays 0 for a run without a user, who gets no box. Otherwise reportError at the end sets it
    // from the answer, but the part-measure still counts as not translated.
    goAhead = 0;
    if (interactive == 0)
        return false;
    std::string text = locationLine();
    const int level = translationMessageLevel();
    const std::string column = std::to_string(furthestCell + 1);
    if (count > 1) {
        text += tr_texts::format(tr_texts::kSeveralMeanings, {std::to_string(count)});
    } else {
        text += tr_texts::load(tr_texts::kCannotTranslate);
        // Above level 1 the text lists the reasons found at the furthest cell, or names just the
        // column if there are none; at lower levels it gives the column only.
        if (level > 1) {
            text = trimTrailingBlanks(text);
            const std::string reasons = collectFailureReasons();
            if (reasons.empty())
                text += tr_texts::format(tr_texts::kCannotTranslateFromColumn, {column});
            else
                text += trimTrailingBlanks(tr_texts::format(tr_texts::kReasonFromColumn, {column})) + "\r\n" + reasons;
        } else {
            text += trimTrailingBlanks(tr_texts::format(tr_texts::kMistakeAtColumn, {column}));
        }
        text = trimTrailingBlanks(text);
        if (level > 1)
            text += tr_texts::load(tr_texts::kOrEarlierMistaken);
    }
    reportError(text);
    return false;
}

// The numbers shown count from 1. For part index 0 the header text takes 2 and then 1; the measure
// text takes the part before the measure.
std::string TrPart::locationLine() const
{
    const int measure = part->getMeasureIndex();
    const int index = part->getPartIndex();
    if (measure == Score::PageTopMeasure)
        return tr_texts::format(tr_texts::kTopLineLocation, {std::to_string(index + 1)});
    if (measure == Score::HeaderMeasure)
        return tr_texts::format(tr_texts::kHeaderLocation, {std::to_string(index + 2), std::to_string(index + 1)});
    return tr_texts::format(tr_texts::kMeasureLocation,
                            {std::to_string(index + 1), std::to_string(displayMeasure(measure))});
}

// Relies on furthestCell from countInterpretations. Only words rejected with their last cell
// exactly there are listed, one line for each such path end, so failures of readings that stopped
// earlier do not appear.
std::string TrPart::collectFailureReasons() const
{
    std::string reasons;
    auto* emptyPath = dynamic_cast<TrBranch*>(root->getChild());
    visitPathEnds(emptyPath->getBrother(), [&](TrBranch&, TrLeaf& leaf) {
        if (leaf.getResult() != TrLeaf::Rejected || leaf.word == nullptr)
            return;
        if (lastCellOf(leaf) == furthestCell)
            reasons += leaf.getText() + "\r\n";
    });
    return reasons;
}

void TrPart::reportResultItem(const std::string& text)
{
    if (translationMessageLevel() < 1)
        return;
    // m_resultItems keeps the item alive after this call, since only a plain pointer is handed
    // over.
    auto item = std::make_unique<Leaf>();
    addTranslationInfoItem(nullptr, item.get(), text, 1);
    m_resultItems.push_back(std::move(item));
}

void TrPart::buildSymbols(TrLeaf* chosenEnd)
{
    m_leaves.clear();
    std::vector<TrLeaf*> path;
    for (TrLeaf* leaf = chosenEnd; leaf != nullptr; leaf = leaf->previous)
        path.push_back(leaf);
    // The links run from the last word to the first, but symbols must be made in braille order.
    std::reverse(path.begin(), path.end());
    for (std::size_t i = 0; i < path.size(); ++i) {
        TrLeaf* leaf = path[i];
        if (leaf->getResult() != TrLeaf::Chosen)
            continue;
        const SNoteAttrMode* voiceMode = nullptr;
        // A voice key of 0 means that there is no voice to look up; the symbol then keeps the note
        // state it was made with.
        if (leaf->state.voiceKey != 0)
            voiceMode = leaf->state.partMode.findAttrMode(leaf->state.voiceKey1(), leaf->state.voiceKey2(), false);
        const int groupKind = chooseBeatGroupKind(*leaf, path, i);
        const std::size_t firstCell = static_cast<std::size_t>(leaf->column);
        // A word takes the tag of its first cell, even if its other cells came from old symbols
        // with other tags.
        const int tag = firstCell < cellTags.size() ? cellTags[firstCell] : 0;
        Symbol* symbol = part->createSymbol(leaf->word, -1, tag, groupKind);
        if (voiceMode != nullptr && (leaf->wordKind() == eDNote || leaf->wordKind() == eDRest))
            symbol->setNoteState(*voiceMode);
        leaf->symbol = symbol;
        m_leaves.push_back(leaf);
    }
    // Runs after the loop, as merging needs all groups of the part-measure and the symbol of each
    // leaf.
    joinLyricBeatGroups();
}

// Picks the group kind that createSymbol is given: 0 for a chord root, 1 for a note in a chord
// name part, 2 for lyrics, otherwise the ordinary kind. It is called while the symbols are being
// made, so those of the earlier leaves already exist and may be changed here.
int TrPart::chooseBeatGroupKind(const TrLeaf& leaf, const std::vector<TrLeaf*>& path, std::size_t index)
{
    constexpr int kNoGroup = SyBeatGroup::kOrdinaryGroupKind;
    const int kind = leaf.wordKind();
    const ScPartType* type = score->getPartType(part->getPartIndex());
    const int partKind = type != nullptr ? type->m_kind : 0;
    int groupKind = kNoGroup;
    if ((kind == eDHarmony || (kind == eDNote && leaf.wordRow() != 8))
        && (leaf.state.lineFlags & line_bits::kChordRoot) != 0) {
        groupKind = 0;
    } else if (kind == eDNote && leaf.wordRow() == 8 && partKind == kChordNamePart) {
        groupKind = 1;
        // Looks back to the nearest harmony sign or row 8 note. In the order harmony, note, note,
        // the first note meets the harmony and gets no group; the second meets the first note and
        // keeps 1. Reaching the start also keeps 1.
        for (std::size_t j = index; j-- > 0;) {
            const int earlier = kindOf(path[j]);
            if (earlier == eDHarmony) {
                groupKind = kNoGroup;
                break;
            }
            if (earlier == eDNote && path[j]->wordRow() == 8)
                break;
        }
    }
    // The rules below are for the measures of a lyric part only.
    if (partKind != kLyricPart || part->getMeasureIndex() < 0)
        return groupKind;

    const TrLeaf* previousLeaf = index > 0 ? path[index - 1] : nullptr;
    auto isLetter = [](const TrLeaf* l) {
        return l != nullptr && l->wordKind() == eDLetter && (l->wordRow() <= 1 || l->wordColumn() == 0);
    };
    auto is = [](const TrLeaf* l, int k, int r, int c) { return l != nullptr && l->is(k, r, c); };
    const bool letterMode = (leaf.state.diMode().m_on_bits & on_bits::kKana) != 0;
    if (kind == eDNumberMode)
        return 2;
    if (letterMode) {
        if (leaf.is(eDLetter, 2, 13))
            return 2;
        // This one sign skips the tests inside and goes on to the rules that look at the leaf
        // before it.
        if (!leaf.is(eDKana, 1, 70)) {
            if (kind == eDLyric && leaf.wordRow() == 0 && leaf.wordColumn() == 0)
                return 2;
            if (kind == eDKana && (leaf.state.lineFlags & line_bits::kMultiSyllable) == 0
                && (leaf.wordRow() == 0 || leaf.wordColumn() <= 69))
                return 2;
        }
    } else if (leaf.is(eDKana, 1, 71) || leaf.is(eDKana, 1, 77) || leaf.is(eDLyric, 1, 2)) {
        return 2;
    }
    if (isLetter(&leaf)) {
        // Outside the kana mode these signs have opened the lyric group themselves, so the letter
        // after them must not open a second one.
        if (is(previousLeaf, eDKana, 1, 71) || is(previousLeaf, eDKana, 1, 77))
            return groupKind;
        if (previousLeaf == nullptr)
            return 2;
        const int previousKind = previousLeaf->wordKind();
        // A letter opens a group at the start of a word: after a space, a line change or a block
        // change, as well as at the very beginning.
        if (previousKind == eDSpace || previousKind == eDChangeLine || previousKind == eDChangeBlock
            || previousLeaf->is(eDLyric, 2, 0))
            return 2;
        if (previousLeaf->is(eDLyric, 1, 2)) {
            const DiWord* closed = SymbolDictionary::instance().getEntry(eDLyric, 2, 2);
            // Walks back over the run of these signs at the end of the symbols made so far and
            // changes each to the entry (2, 2). Three of them before a letter are all changed; the
            // first other sign stops the walk. Without that entry they stay as they are.
            for (int s = part->getSymbolCount() - 1; s >= 0 && closed != nullptr; --s) {
                Symbol* symbol = part->getSymbol(s);
                if (symbol->code() != makeSymbolCode(eDLyric, 1, 2))
                    break;
                symbol->setEntry(closed);
            }
            return 2;
        }
    }
    if (is(previousLeaf, eDLyric, 1, 3))
        return 2;
    return groupKind;
}

// True if the symbol's own word or a word attached to it is lyric text. A number mode sign counts
// as text; kana beyond row 0 does so only below column 70.
bool TrPart::kindSetsHaveLyric(const Symbol& symbol)
{
    auto isText = [](const DiWord* w) {
        if (w == nullptr)
            return false;
        const int k = w->kind();
        if (k == eDLetter)
            return w->row() <= 1;
        if (k == eDKana)
            return !(w->row() > 0 && w->column() >= 70);
        return k == eDNumberMode || k == eDLyric;
    };
    if (isText(symbol.m_word))
        return true;
    for (const DiWord* w : symbol.getAttachedSymbols(Symbol::kAllKinds))
        if (isText(w))
            return true;
    return false;
}

void TrPart::joinLyricBeatGroups()
{
    constexpr int kLyricGroup = 2;
    // nearest is the group that loose signs are added to, of whatever kind; current is the lyric
    // group that later lyric groups are merged into. A group of another kind changes nearest but
    // leaves current.
    SyBeatGroup* nearest = nullptr;
    SyBeatGroup* current = nullptr;
    bool currentHoldsText = false;
    for (TrLeaf* leaf : m_leaves) {
        Symbol* symbol = leaf->symbol;
        auto* group = dynamic_cast<SyBeatGroup*>(symbol);
        if (group == nullptr) {
            const int kind = symbol->kind();
            // Signs that are not groups join the nearest group by id, except the kinds listed,
            // which stand alone. Signs before the first group join nothing.
            if (nearest != nullptr && kind != eDNote && kind != eDDot && kind != eDRest && kind != eDBarLine
                && kind != eDJumpStart && kind != eDContinue && kind != eDJumpMark)
                nearest->m_symbols.push_back(symbol->m_id);
            continue;
        }
        nearest = group;
        if (group->m_group_kind != kLyricGroup)
            continue;
        const bool text = kindSetsHaveLyric(*group);
        // A group may hold text once. With P for a group without text and T for one with text, P,
        // T, P, T gives two groups: the first three merge, and the last T starts anew because the
        // current one already holds text.
        if (current == nullptr || (text && currentHoldsText)) {
            current = group;
            currentHoldsText = text;
            continue;
        }
        // Merged into the current group; a plain copy of its sign takes its place.
        current->m_symbols.push_back(group->m_id);
        // The members move over before the group is replaced below, or their ids would be lost
        // with it.
        for (const SymbolID& id : group->m_symbols)
            current->m_symbols.push_back(id);
        currentHoldsText = currentHoldsText || text;
        const int at = part->indexOf(group);
        auto plain = std::make_unique<Symbol>(static_cast<const Symbol&>(*group));
        Symbol* made = plain.get();
        part->replaceSymbolAt(std::move(plain), at);
        // The leaf must point to the copy, as the group is no longer in the part-measure and later
        // steps reach the symbols through m_leaves.
        leaf->symbol = made;
        // Signs that follow must join the merged group, not the one just replaced.
        nearest = current;
    }
}

void TrPart::carryCellOutputMask()
{
    // The new symbols cover the cells one after another, as the old ones
    // did: one walk over both.
    std::vector<std::pair<int, Symbol*>> newCells;  // first cell offset of each new symbol
    int offset = 0;
    for (const auto& symbol : part->getSymbols()) {
        const int length = static_cast<int>(symbol->braille().size());
        // Symbols without cells cover nothing and would only stand in the way of the walk.
        if (length > 0)
            newCells.emplace_back(offset, symbol.get());
        offset += length;
    }
    std::size_t covering = 0;
    offset = 0;
    for (const auto& old : oldSymbols) {
        // These gave no cells to braille, so they must not move the offset.
        if (old->m_translate == 0)
            continue;
        const int length = static_cast<int>(old->braille().size());
        // Bit c of a mask stands for cell c of its symbol, and 16 bits are carried. If an old
        // symbol of 3 cells has bit 2 clear and new symbols of 1 and 2 cells replace it, cell 2 is
        // the second cell of the second symbol, whose bit 1 is cleared.
        for (int c = 0; c < length && c < 16; ++c) {
            const int cell = offset + c;
            // Cells only increase, so covering never has to go back.
            while (covering < newCells.size()
                   && cell >= newCells[covering].first + static_cast<int>(newCells[covering].second->braille().size()))
                ++covering;
            if (covering == newCells.size() || cell < newCells[covering].first)
                continue;
            const auto& [start, symbol] = newCells[covering];
            if (cell - start < 16) {
                const auto bit = static_cast<std::uint16_t>(1u << (cell - start));
                if ((old->m_output_mask & (1u << c)) != 0)
                    symbol->m_output_mask |= bit;
                else
                    symbol->m_output_mask &= static_cast<std::uint16_t>(~bit);
            }
        }
        offset += length;
    }
}

void TrPart::restoreUntranslatedSymbols()
{
    std::vector<int> newOffsets;
    int offset = 0;
    for (const auto& symbol : part->getSymbols()) {
        newOffsets.push_back(offset);
        offset += static_cast<int>(symbol->braille().size());
    }
    std::vector<std::pair<int, std::unique_ptr<Symbol>>> untranslated;
    offset = 0;
    for (auto& old : oldSymbols) {
        if (old->m_translate != 0) {
            offset += static_cast<int>(old->braille().size());
            continue;
        }
        // The offset is the number of translated cells before the sign, which can be compared with
        // newOffsets because both leave untranslated signs out.
        untranslated.emplace_back(offset, std::move(old));
    }
    oldSymbols.clear();
    // From the last to the first, each goes before the first new symbol that
    // starts at or after its cell, never after the one placed before it.
    std::size_t limit = newOffsets.size();
    // With new symbols at offsets 0, 2, 3 and two old signs both at 2, the last goes to position 1
    // and sets the limit to 1; the earlier one then goes to position 1 too and pushes it back, so
    // their order is kept. Working backwards also keeps the remaining positions valid.
    for (auto it = untranslated.rbegin(); it != untranslated.rend(); ++it) {
        std::size_t position = 0;
        while (position < limit && newOffsets[position] < it->first)
            ++position;
        // Read before the move, which leaves the pointer empty, and set again after the insertion
        // so that the sign keeps its identity.
        const SymbolID id = it->second->m_id;
        Symbol* inserted = part->insertSymbol(std::move(it->second), static_cast<int>(position));
        inserted->m_id = id;
        limit = position;
    }
}

void TrPart::carryOverPlayData()
{
    // The two lists may differ in length; what has no partner gets nothing.
    const int count = std::min(static_cast<int>(oldSymbols.size()), part->getSymbolCount());
    for (int i = 0; i < count; ++i) {
        Symbol& old = *oldSymbols[static_cast<std::size_t>(i)];
        Symbol& made = *part->getSymbol(i);
        // Old and new symbols are paired by index; a pair that is not the
        // same sign (an untranslated symbol shifted the order) carries nothing.
        if (old.m_translate == 0 || old.m_word != made.m_word)
            continue;
        auto* oldRest = dynamic_cast<SyRest*>(&old);
        auto* newRest = dynamic_cast<SyRest*>(&made);
        if (oldRest != nullptr && newRest != nullptr) {
            newRest->setPlayLength(oldRest->getPlayLength());
            // Moved rather than copied, as translate clears the old symbols right after this step.
            newRest->detail().m_mms_links = std::move(oldRest->detail().m_mms_links);
        }
        // An old value that was not set must not overwrite the one in the new symbol.
        if (old.m_mms.isSet())
            made.m_mms = old.m_mms;
        made.m_extra1 = old.m_extra1;
        made.m_extra2 = old.m_extra2;
    }
}

void TrPart::rollBack()
{
    if (part == nullptr)
        return;
    // New symbols from a reading that failed later, for instance in finishMeasure, are removed
    // first; otherwise the old ones would be appended behind them.
    part->removeAllSymbols();
    for (auto& old : oldSymbols)
        part->appendStoredSymbol(std::move(old));
    oldSymbols.clear();
    // Set last, so that the saved id stands whatever the changes to the symbols did to it.
    part->setId(m_savedId);
    // The leaves in this list point to symbols that were just removed.
    m_leaves.clear();
}

// ---- the user's answers ----

void TrPart::reportError(const std::string& text)
{
    // Boxes are shown only while the Translate command runs; conversions go
    // on as if the messages were switched off.
    if (interactive == 0 || documentSwitch(0) == 0) {
        goAhead = 1;
        return;
    }
    if (askYesNo(text + tr_texts::load(tr_texts::kGoAhead)) == platform::IDYES) {
        goAhead = 1;
        // Asked only after a yes. A second yes turns switch 0 off, and later reports then leave at
        // the test above with goAhead 1.
        if (askYesNo(tr_texts::load(tr_texts::kHideErrors)) == platform::IDYES)
            setDocumentSwitch(0, 0);
    } else {
        goAhead = 0;
    }
}

// Without a view each switch counts as on, so messages are not suppressed for want of one.
int TrPart::documentSwitch(int which) const
{
    const EditorView* view = TranslateServices::view.get();
    return view != nullptr ? view->getSwitch(static_cast<DocumentSwitch>(which)) : 1;
}

void TrPart::setDocumentSwitch(int which, int value)
{
    if (EditorView* view = TranslateServices::view.get())
        view->setSwitch(static_cast<DocumentSwitch>(which), value);
}

int TrPart::askYesNo(const std::string& text)
{
    return platform::MsgBox::show(text, platform::MbButtons::YesNo, platform::MbIcon::Question);
}

// A question that is switched off, or asked without a user, counts as answered with yes. Without
// the dialogs service it falls back to the plain box, which has no check field.
int TrPart::askYesNoWithCheck(const std::string& text, int switchWhich)
{
    if (interactive == 0 || documentSwitch(switchWhich) == 0)
        return platform::IDYES;
    EditorDialogs* dialogs = TranslateServices::dialogs.get();
    if (dialogs == nullptr)
        return askYesNo(text);
    bool checked = false;
    const int answer = dialogs->askYesNoWithCheck(text, tr_texts::load(tr_texts::kDontShowAgain), checked);
    // The check field counts whatever the answer was; from then on the question returns yes
    // unasked.
    if (checked)
        setDocumentSwitch(switchWhich, 0);
    return answer;
}

// With a pickup the measure index is shown as it is, so the pickup is measure 0; otherwise
// numbering starts at 1. Index 4 is shown as 4 with a pickup and as 5 without.
int TrPart::displayMeasure(int measure) const
{
    return score != nullptr && score->getPickupFlag() != 0 ? measure : measure + 1;
}
