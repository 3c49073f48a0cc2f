// Part assignment of lines: braille typed or imported as plain lines is
// turned into parts and measures. The user assigns a part to laid-out lines
// in a template (the rest can be guessed from indentation and the braille a
// part's lines begin with); the engine checks the template, rebuilds the
// header lines, part types, measures and part-measures from the lines, and
// puts in the bar lines that the plain braille only implied.

#include "translate/engine/Trans.h"

#include "model/symbols/SymbolAccess.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/CaretMan.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/ModelServices.h"
#include "model/symbols/Symbol.h"
#include "platform/profile/Profile.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/TranslateServices.h"
#include "translate/engine/EngineTexts.h"

#include <algorithm>
#include <map>

using symbol_access::isLineOrBlockChange;
using symbol_access::isBarOrEndLine;
using symbol_access::isStructural;

namespace {

// These kinds are compared with ScPartType::m_kind, so they have to agree with the values stored
// there.
constexpr int kStaffKind = 0;
constexpr int kStaffKind2 = 1;
constexpr int kRightHandKind = 2;
constexpr int kLeftHandKind = 3;
constexpr int kLyricKind = 5;
// Negative values of a template line's m_part mark lines outside the parts, while values from 0
// are indices into the template's part types. Many tests below rely on this and ask just for a
// sign.
constexpr int kHeaderLine = -1;
constexpr int kTopLine = -2;
constexpr int kBlankLine = -3;
// Stands for "no music line seen yet". It lies so far below 0 that adding 1 cannot give a part
// number, as it would with the header mark, where -1 + 1 is part 0.
constexpr int kNoPart = -100;
// Indentations in blank cells: the first for a line opening with a rehearsal number, the second
// for a line that carries such an opening further.
constexpr int kRehearsalIndent = 4;
constexpr int kRehearsalContinuationIndent = 6;

// The dictionary is asked first whether the entry is defined. Callers have to expect null and then
// leave the score unchanged at that point.
const DiWord* entryOf(int kind, int row, int column)
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    return dictionary.isDefined(kind, row, column) ? dictionary.getEntry(kind, row, column) : nullptr;
}

// An undefined sign gives the empty string, which the matching functions treat as no match, so a
// missing entry cannot match every place.
std::string brailleOf(int kind, int row, int column)
{
    const DiWord* entry = entryOf(kind, row, column);
    return entry ? entry->braille : std::string();
}

int partKindOf(const Score& score, int part)
{
    // A part without a type is handled as an ordinary staff.
    const ScPartType* type = score.getPartType(part);
    return type ? type->m_kind : kStaffKind;
}

// The laid-out lines in page order, as the template lists them.
std::vector<const ViewLine*> pageOrderLines(const Score& score)
{
    // The template's lines are paired with this list by index alone, so both must follow the same
    // order. Callers also check the length, since one list may be longer than the other.
    std::vector<const ViewLine*> lines;
    const ScoreView* view = score.getView();
    const ViewLayout* layout = view ? view->getPageLayout() : nullptr;
    if (!layout)
        return lines;
    for (int page = 0; page < layout->getPageCount(); ++page)
        for (int i = 0; i < layout->getPageLineCount(page); ++i)
            lines.push_back(layout->getPageLine(page, i));
    return lines;
}

// Blank cells at the start of the line; -1 when it holds no symbol.
int leadingBlankCount(const ViewLine& line)
{
    // The value -1 lies below any real indentation, so a line without symbols differs from one
    // that starts at the margin with 0.
    if (line.getSymbolCount() == 0)
        return -1;
    int cells = 0;
    for (int i = 0; i < line.getSymbolCount() && line.getSymbol(i)->getKind() == eDSpace; ++i)
        cells += line.getSymbol(i)->getCellLength();
    return cells;
}

// Empty, or blank cells only (the line or block change that ends it aside).
bool isAllBlank(const ViewLine& line)
{
    // The loop does not run for a line without symbols, which therefore counts as blank.
    for (int i = 0; i < line.getSymbolCount(); ++i) {
        const int kind = line.getSymbol(i)->getKind();
        if (kind != eDSpace && !isLineOrBlockChange(kind))
            return false;
    }
    return true;
}

// The line's braille from its first symbol after the indentation.
std::string brailleAfterIndent(const ViewLine& line)
{
    std::string braille;
    bool started = false;
    for (int i = 0; i < line.getSymbolCount(); ++i) {
        const ViewSymbol* placed = line.getSymbol(i);
        // Once set, the flag stays set, so blanks inside the line are kept and just the
        // indentation is dropped.
        started = started || placed->getKind() != eDSpace;
        if (started)
            if (const Symbol* symbol = placed->getScoreSymbol())
                braille += symbol->braille();
    }
    return braille;
}

const ViewSymbol* firstAfterIndent(const ViewLine& line)
{
    for (int i = 0; i < line.getSymbolCount(); ++i)
        if (line.getSymbol(i)->getKind() != eDSpace)
            return line.getSymbol(i);
    return nullptr;
}

// A bar or end line in a header line is kept as the signs of its cells.
std::vector<const DiWord*> divideIntoCells(const Symbol& symbol)
{
    std::vector<const DiWord*> cells;
    for (char cell : symbol.braille()) {
        const DiWord* entry = SymbolDictionary::instance().noteEntryForChar(cell, false, 0, false, 0);
        // One cell without an entry discards the whole division. The caller takes the empty result
        // as a sign to keep the symbol undivided.
        if (!entry)
            return {};
        cells.push_back(entry);
    }
    return cells;
}

// Replaces `count` symbols from `first` by one symbol of the entry.
Symbol* replaceRun(ScPart& part, int first, int count, const DiWord* entry)
{
    // The output mask is read first because the symbol it comes from is removed next.
    const std::uint16_t mask = part.getSymbol(first)->m_output_mask;
    // Each removal shifts the rest down, so the same index is used every time: with first 4 and
    // count 3, index 4 is removed three times and the new symbol then goes in at 4.
    for (int i = 0; i < count; ++i)
        part.removeSymbolAt(first);
    Symbol* made = part.createSymbol(entry, first, 0, ScPart::kOrdinarySymbol);
    made->m_output_mask = mask;
    return made;
}

// Symbols from `first` on that spell the braille exactly, without crossing a
// bar line or a line change; 0 when they do not.
int matchBrailleFrom(const ScPart& part, int first, const std::string& braille)
{
    if (braille.empty())
        return 0;
    std::string spelled;
    for (int i = first; i < part.getSymbolCount(); ++i) {
        const Symbol& symbol = *part.getSymbol(i);
        if (isStructural(symbol.kind()))
            return 0;
        spelled += symbol.braille();
        // The comparison falls due as soon as enough cells are gathered. For a braille of three
        // cells, symbols of one and two cells can match and give 2; two symbols of two cells reach
        // four cells and give 0, because a match may not end inside a symbol.
        if (spelled.size() >= braille.size())
            return spelled == braille ? i - first + 1 : 0;
    }
    return 0;
}

void setEntry(Symbol& symbol, const DiWord* entry)
{
    // Without an entry the symbol keeps the one it has.
    if (entry)
        symbol.setEntry(entry);
}

} // namespace

// ---- the template ----

void Trans::setLinePartAssignment(const LinePartAssignment& dialog)
{
    if (!m_score)
        return;
    ScTempLineName& names = m_score->getTempLineNames();
    // The step is opened while the template still has its old content, so this has to stay ahead
    // of clear().
    openTemplateStep(*m_score);
    names.clear();
    names.m_assignmentFlag = 1;
    names.m_blankLineWord = dialog.blankLineFlag;
    // The template gets part types of its own, independent of the dialog's list.
    for (const ScPartType& type : dialog.partTypes)
        names.m_partTypes.push_back(std::make_unique<ScPartType>(type));
    const int partCount = static_cast<int>(dialog.partTypes.size());
    // The loop works on a copy of each line, so the dialog's data is not changed by the correction
    // below.
    for (ScTempLine line : dialog.lines) {
        // With three part types the numbers 0 to 2 stand and 3 turns into a header line. A
        // blank-line mark is likewise dropped when the template has no blank lines between blocks.
        if (line.m_part >= partCount || (line.m_part == kBlankLine && !dialog.blankLineFlag))
            line.m_part = kHeaderLine;
        names.m_lines.push_back(line);
    }
    if (EditorView* view = TranslateServices::view.get())
        view->setModified(true);
}

void Trans::clearLinePartAssignment()
{
    if (!m_score)
        return;
    ScTempLineName& names = m_score->getTempLineNames();
    openTemplateStep(*m_score);
    names.clear();
    clearViewSelection();
    relayoutView();
    if (EditorView* view = TranslateServices::view.get())
        view->setModified(true);
}

void Trans::storeTemplateFlags(Score& score)
{
    // Blank lines between blocks follow the template that drew them.
    score.setBlankLinesBetweenBlocks(score.getTempLineNames().m_blankLineWord);
}

std::string Trans::formatLinePosition(const ViewLine& line) const
{
    return engine_texts::formatNumbers(engine_texts::kLinePosition.text(),
        {line.getPageIndex() + 1, line.getIndexInPage() + 1});
}

bool Trans::lineStartsWith(const ViewLine& line, const std::string& braille)
{
    // The test for empty braille is needed because every string starts with the empty one; a part
    // whose opening is not known yet would otherwise match each line.
    return !braille.empty() && brailleAfterIndent(line).starts_with(braille);
}

std::string Trans::lineHeadBraille(const ViewLine& line)
{
    const ViewSymbol* first = firstAfterIndent(line);
    const Symbol* symbol = first ? first->getScoreSymbol() : nullptr;
    return symbol ? symbol->braille() : std::string();
}

bool Trans::isRehearsalLine(const ViewLine& line)
{
    const ViewSymbol* first = firstAfterIndent(line);
    const Symbol* symbol = first ? first->getScoreSymbol() : nullptr;
    return symbol && symbol->kind() == eDPracticeNumber && symbol->column() == 0;
}

bool Trans::warnAndStop(std::string_view warning, const ScTempLine& line)
{
    // The result is false in every case, so the caller can store it and leave its loop. The
    // message names the line where the guessing stopped.
    std::string text = engine_texts::formatNumbers(warning, {line.m_page + 1, line.m_lineInPage + 1});
    text += engine_texts::kAssignedUpToHere.text();
    platform::MsgBox::show(text);
    return false;
}

// Goes down the template once and fills in the part of each line from the user's own entries, the
// change of indentation and the braille that a part's lines were seen to begin with. It writes
// straight into the template, so when it stops with a warning the lines above keep what they were
// given.
bool Trans::autoAssignLineParts()
{
    if (!m_score)
        return false;
    ScTempLineName& names = m_score->getTempLineNames();
    const int partCount = static_cast<int>(names.m_partTypes.size());
    if (names.m_lines.empty() || partCount == 0) {
        platform::MsgBox::show(engine_texts::kDefineFirstBlock.text());
        return false;
    }
    const bool blankLines = names.m_blankLineWord != 0;
    for (ScTempLine& line : names.m_lines)
        if (line.m_part >= partCount || (line.m_part == kBlankLine && !blankLines))
            line.m_part = kHeaderLine;

    const std::vector<const ViewLine*> lines = pageOrderLines(*m_score);
    // One opening per part, learnt on the way. Part 0 is not entered, so its string stays empty
    // and a deeper line is not taken for part 0 by its opening.
    std::vector<std::string> heads(static_cast<std::size_t>(partCount));
    int current = kHeaderLine;
    int previousIndent = 0;
    bool previousChanged = false;
    bool partZeroFollows = false;
    bool musicStarted = false;
    bool complete = true;
    for (std::size_t i = 0; i < names.m_lines.size(); ++i) {
        ScTempLine& entry = names.m_lines[i];
        // A template line beyond the laid-out lines has no counterpart and is handled further down
        // like a blank one.
        const ViewLine* line = i < lines.size() ? lines[i] : nullptr;
        const int indent = line ? leadingBlankCount(*line) : -1;
        const int before = current;
        int part = entry.m_part;
        // A page-top line may fall in the middle of a block, so it leaves the current part and the
        // remembered indentation as they were.
        if (part == kTopLine)
            continue;
        if (part == kBlankLine) {
            // A blank line separates whole blocks, so it may follow the last part alone: with
            // three parts, current must be 2.
            if (current + 1 != partCount) {
                complete = warnAndStop(engine_texts::kBlankLineWarning.text(), entry);
                break;
            }
        } else if (part >= 0) {
            if (!musicStarted) {
                // The first music line opens the first block, and a block starts with part 0.
                if (part != 0) {
                    complete = warnAndStop(engine_texts::kFirstStaffWarning.text(), entry);
                    break;
                }
                musicStarted = true;
                // A first line indented by four cells is taken to open with a rehearsal number, so
                // the line after it belongs to part 0 as well.
                partZeroFollows = indent == kRehearsalIndent;
            }
        } else if (!musicStarted) {
            // Lines above the first one that the user gave a part stay header lines; just their
            // indentation is remembered.
            previousIndent = indent;
            continue;
        } else if (!line || isAllBlank(*line)) {
            // Without blank lines between blocks, an empty line is counted as part of the staff
            // above it. With them, it has to stand after the last part.
            if (!blankLines) {
                part = current;
            } else if (current + 1 != partCount) {
                complete = warnAndStop(engine_texts::kBlankLineWarning.text(), entry);
                break;
            } else {
                part = kBlankLine;
            }
        } else if (partZeroFollows) {
            // The line after a rehearsal opening stays with part 0 whatever its indentation. If it
            // is itself indented by six cells, the line after it does so too.
            part = 0;
            partZeroFollows = indent == kRehearsalContinuationIndent;
        } else if ((current == partCount - 1 || current == kTopLine || current == kBlankLine)
            && indent == kRehearsalIndent && isRehearsalLine(*line)) {
            part = 0;
            partZeroFollows = true;
        } else if (current == kTopLine || current == kBlankLine) {
            part = 0;
        } else {
            // After the last part the count starts again: with three parts, part 2 is followed by
            // part 0.
            const int next = (current + 1) % partCount;
            // Less indentation than the line above starts the next part. Equal indentation does so
            // when the line above had itself just started a part, and otherwise continues the
            // part. A deeper line continues it unless it begins with the next part's known
            // braille. From part 0 at indent 2, a line at indent 0 is thus part 1, and one at
            // indent 4 stays in part 0 without such a match.
            if (indent < previousIndent)
                part = next;
            else if (indent == previousIndent)
                part = previousChanged ? next : current;
            else
                part = lineStartsWith(*line, heads[static_cast<std::size_t>(next)]) ? next : current;
        }
        entry.m_part = part;
        current = part;
        // The opening is taken from the first line on which a part begins, since a continuation
        // line need not start with the same sign. Once filled it is not replaced.
        if (part > 0 && part != before && line && heads[static_cast<std::size_t>(part)].empty())
            heads[static_cast<std::size_t>(part)] = lineHeadBraille(*line);
        // Entries made by the user count here as well, so they steer the guess for the lines below
        // them.
        previousChanged = part != before;
        previousIndent = indent;
    }
    if (EditorView* view = TranslateServices::view.get())
        view->setModified(true);
    return complete;
}

// Checks the part list first and then the order of the lines, and stops at the first fault with a
// message. It changes nothing, so it can run before the score is touched.
bool Trans::checkLinePartAssignment()
{
    if (!m_score)
        return false;
    const ScTempLineName& names = m_score->getTempLineNames();
    auto fail = [](std::string text) {
        text += engine_texts::kReflectFailed.text();
        platform::MsgBox::show(text);
        return false;
    };
    const int partCount = static_cast<int>(names.m_partTypes.size());
    if (partCount == 0)
        return fail(std::string(engine_texts::kNoParts.text()));
    auto kindAt = [&](int part) { return names.m_partTypes[static_cast<std::size_t>(part)]->m_kind; };
    auto isHand = [](int kind) { return kind == kRightHandKind || kind == kLeftHandKind; };
    for (int p = 0; p < partCount; ++p) {
        const int kind = kindAt(p);
        // A right hand needs another hand part directly below it, and a left hand needs one
        // directly above. The kinds 2, 2, 3 pass, since each right hand is followed by a hand; a
        // single right hand does not.
        if (kind == kRightHandKind && !(p + 1 < partCount && isHand(kindAt(p + 1))))
            return fail(std::string(engine_texts::kAfterRightHand.text()));
        if (kind == kLeftHandKind && !(p > 0 && isHand(kindAt(p - 1))))
            return fail(std::string(engine_texts::kBeforeLeftHand.text()));
        if (kind == kLyricKind) {
            // A lyric part at the top gets -1, which matches no allowed kind and is refused.
            // Another lyric part above is allowed, so several verses can follow one staff.
            const int above = p > 0 ? kindAt(p - 1) : -1;
            if (above != kStaffKind && above != kStaffKind2 && above != kLeftHandKind && above != kLyricKind)
                return fail(std::string(engine_texts::kAboveLyric.text()));
        }
    }

    const bool pianoPair = partCount == 2 && kindAt(0) == kRightHandKind && kindAt(1) == kLeftHandKind;
    const std::vector<const ViewLine*> lines = pageOrderLines(*m_score);
    int previous = kNoPart;
    for (std::size_t i = 0; i < names.m_lines.size(); ++i) {
        const int part = names.m_lines[i].m_part;
        const ViewLine* line = i < lines.size() ? lines[i] : nullptr;
        const std::string position = line ? formatLinePosition(*line) : std::string();
        if (part == kBlankLine) {
            // The part before a blank line has to be the last one. A second blank line in a row
            // fails too, because the previous value is then the blank mark.
            if (previous + 1 != partCount)
                return fail(position + std::string(engine_texts::kBlankInsideBlock.text()));
            previous = kBlankLine;
        } else if (part == kTopLine) {
            // The mark holds just while the layout still has a page-top line in this place. It
            // does not touch previous, so a block may run on over a page change.
            if (!line || line->getKind() != ViewLine::PageTopKind)
                return fail(position + std::string(engine_texts::kTopLineChanged.text()));
        } else if (part == kHeaderLine) {
            // Once a music line has been seen, a header line is accepted again only after a blank
            // line has closed the block.
            if (previous >= 0)
                return fail(position + std::string(engine_texts::kHeaderBetweenStaves.text()));
        } else {
            // A line may continue its part or go on to the next, with the first part following the
            // last. With three parts, part 1 may be followed by 1 or 2, and part 2 by 2 or 0. At
            // the start and after a blank line it has to be part 0.
            const bool follows = part == previous || (previous >= 0 && part == (previous + 1) % partCount)
                || (part == 0 && (previous == kNoPart || previous == kBlankLine))
                || (part == 0 && previous == 1 && pianoPair);
            if (!follows)
                return fail(position + std::string(engine_texts::kPartOrderInvalid.text()));
            previous = part;
        }
    }
    return true;
}

// ---- rebuilding the score from the lines ----

int Trans::rebuildPartsFromLines(Score* score)
{
    if (!score)
        return 0;
    const ScTempLineName& names = score->getTempLineNames();
    const std::vector<const ViewLine*> lines = pageOrderLines(*score);

    struct CollectedLine {
        int part;
        std::vector<const Symbol*> symbols;
    };
    // The lines are written down as plain pointers before the parts are emptied, because
    // afterwards nothing else tells which symbol stood on which line. The pointers stay valid,
    // since the symbols themselves are handed over to the owned list and not destroyed.
    std::vector<CollectedLine> collected;
    for (std::size_t i = 0; i < names.m_lines.size() && i < lines.size(); ++i) {
        const int part = names.m_lines[i].m_part;
        if (part == kBlankLine || part == kTopLine)
            continue;
        CollectedLine line{part, {}};
        for (int s = 0; s < lines[i]->getSymbolCount(); ++s)
            if (const Symbol* symbol = lines[i]->getSymbol(s)->getScoreSymbol())
                line.symbols.push_back(symbol);
        collected.push_back(std::move(line));
    }

    // Every symbol leaves its header part or part-measure, which go.
    std::vector<std::unique_ptr<Symbol>> owned;
    // Gives the place of a symbol in the owned list, so that a pointer noted from a line leads
    // back to the object it came from.
    std::map<const Symbol*, std::size_t> ownedAt;
    auto takeAll = [&](ScPart& part) {
        for (auto& symbol : part.takeAllSymbols()) {
            ownedAt[symbol.get()] = owned.size();
            owned.push_back(std::move(symbol));
        }
    };
    for (const auto& part : score->getHeader().getHeaderParts())
        takeAll(*part);
    for (int m = 0; m < score->getMeasureCount(); ++m)
        for (int p = 0; p < score->getPartCount(); ++p)
            if (ScPart* part = score->getPart(m, p))
                takeAll(*part);
    // Page-top parts keep their symbols and are just marked as changed.
    for (const auto& part : score->getHeader().getPageTopParts())
        part->markChanged();
    // The header parts may go only now that their symbols have been taken out of them.
    score->getHeader().getHeaderParts().clear();
    // Taking the present contents as the starting point carries everything over except the
    // measures, the part types and the part count, which are replaced here.
    Score::Contents contents = score->captureContents();
    contents.measures.clear();
    contents.partTypes.clear();
    for (const auto& type : names.m_partTypes)
        contents.partTypes.push_back(copyPartType(*type));
    contents.partCount = static_cast<int>(contents.partTypes.size());
    score->restoreContents(contents);

    // Hands a symbol over once. The slot in the owned list is null afterwards, so a second request
    // for the same symbol gives null and the callers pass over it.
    auto take = [&](const Symbol* symbol) -> std::unique_ptr<Symbol> {
        const auto found = ownedAt.find(symbol);
        if (found == ownedAt.end())
            return nullptr;
        return std::move(owned[found->second]);
    };
    const DiWord* lineChange = entryOf(eDChangeLine, 0, 0);
    // Each part counts its measures by itself, since its lines advance at their own bar lines. The
    // size comes from the new part count, so this has to follow restoreContents.
    std::vector<int> measureOf(static_cast<std::size_t>(score->getPartCount()), 0);
    int previousPart = kNoPart;
    Symbol* previousLast = nullptr;
    auto& headers = score->getHeader().getHeaderParts();
    for (const CollectedLine& line : collected) {
        if (line.part == kHeaderLine) {
            auto header = std::make_unique<ScPart>(Score::HeaderMeasure, static_cast<int>(headers.size()));
            for (const Symbol* placed : line.symbols) {
                std::unique_ptr<Symbol> symbol = take(placed);
                if (!symbol)
                    continue;
                const std::vector<const DiWord*> cells =
                    isBarOrEndLine(symbol->kind()) ? divideIntoCells(*symbol) : std::vector<const DiWord*>{};
                // An empty list means either that the sign is no bar or end line or that it could
                // not be divided; in both cases it goes into the header whole.
                if (cells.empty()) {
                    header->addSymbol(std::move(symbol));
                    continue;
                }
                // The cells take over the output mask while the divided symbol still exists; it is
                // released at the end of this round.
                for (const DiWord* cell : cells)
                    header->createSymbol(cell)->m_output_mask = symbol->m_output_mask;
            }
            // A header line ends with a line change: a block change at its end becomes one of the
            // same column, and a line without either gets one added.
            if (header->getSymbolCount() > 0 && isLineOrBlockChange(header->getSymbols().back()->kind()))
                setEntry(*header->getSymbols().back(), entryOf(eDChangeLine, 0, header->getSymbols().back()->column()));
            else if (lineChange)
                header->createSymbol(lineChange);
            header->markChanged();
            headers.push_back(std::move(header));
            continue;
        }
        const int part = line.part;
        if (part < 0 || part >= score->getPartCount())
            continue;
        // Whether a line ends with a line change or a block change depends on the part of the
        // music line after it, so the end is set one round later. Two lines of part 0 in a row
        // give a line change, and a line of part 0 followed by one of part 1 gives a block change.
        if (previousLast && isLineOrBlockChange(previousLast->kind()))
            setEntry(*previousLast,
                entryOf(part == previousPart ? eDChangeLine : eDChangeBlock, 0, previousLast->column()));
        // A reference, so that the count goes on from here when the part's next line comes.
        int& measure = measureOf[static_cast<std::size_t>(part)];
        for (const Symbol* placed : line.symbols) {
            std::unique_ptr<Symbol> symbol = take(placed);
            if (!symbol)
                continue;
            // The kind is read before the symbol is moved away. The bar line itself still belongs
            // to the measure it closes, and what follows on the same line, even the line change,
            // goes to the next one.
            const bool closes = isBarOrEndLine(symbol->kind());
            previousLast = score->getPartCreating(measure, part)->addSymbol(std::move(symbol));
            if (closes)
                ++measure;
        }
        previousPart = part;
    }
    // Braille that no laid-out line held is kept at the end of the last line's part.
    if (previousPart >= 0)
        for (auto& symbol : owned)
            if (symbol)
                score->getPartCreating(measureOf[static_cast<std::size_t>(previousPart)], previousPart)
                    ->addSymbol(std::move(symbol));
    return 1;
}

// ---- bar lines only implied by plain braille ----

int Trans::matchBrailleAt(const ScPart& part, int end, const std::string& braille) const
{
    if (braille.empty())
        return 0;
    std::string spelled;
    // A negative end leaves the loop untouched and gives 0; otherwise end has to be the index of a
    // symbol in the part.
    for (int i = end; i >= 0; --i) {
        const Symbol& symbol = *part.getSymbol(i);
        if (isStructural(symbol.kind()))
            return 0;
        // The walk goes from right to left, so each symbol's braille is put in front. For a
        // three-cell braille made of symbols of two cells and one cell, the result is 2, and the
        // caller finds the first of them at end - 2 + 1.
        spelled.insert(0, symbol.braille());
        if (spelled.size() >= braille.size())
            return spelled == braille ? end - i + 1 : 0;
    }
    return 0;
}

bool Trans::matchesPartChord(const ScPart& part, int end) const
{
    // A match with any of the three part-chord rows is enough, as the caller asks just whether the
    // line ends with such a sign.
    for (int row = 0; row <= 2; ++row)
        if (matchBrailleAt(part, end, brailleOf(eDPartChord, row, 0)) > 0)
            return true;
    return false;
}

bool Trans::isRehearsalMark(const ScPart& part, int end) const
{
    // The line began with four blanks and a rehearsal number.
    int start = end;
    // Goes back to the symbol after the previous line or block change, or to the start of the
    // part-measure.
    while (start > 0 && !isLineOrBlockChange(part.getSymbol(start - 1)->kind()))
        --start;
    // The line needs four blanks and a mark, so with start 0 the end must be at least 4. This also
    // keeps the index of the mark below within the line.
    if (start + kRehearsalIndent > end)
        return false;
    for (int i = start; i < start + kRehearsalIndent; ++i)
        if (part.getSymbol(i)->kind() != eDSpace)
            return false;
    const Symbol& mark = *part.getSymbol(start + kRehearsalIndent);
    return mark.kind() == eDPracticeNumber && mark.column() == 0;
}

// Looks at what stands before each line end of a part and adds or restores the bar line that the
// break implied. Signs that carry a measure over the line end keep it open. It needs part-measures
// that have already been joined, so that the signs before a line end lie in the same one.
void Trans::repairLineEnds(Score& score, int partIndex)
{
    const bool lyric = partKindOf(score, partIndex) == kLyricKind;
    const std::string doubleBar = brailleOf(eDEndLine, 0, 0);
    const std::string finalBar = brailleOf(eDEndLine, 0, 1);
    const std::string continuation = brailleOf(eDContinue, 0, 0);
    const std::string expressionEnd = brailleOf(eDExpress, 0, 1);
    const std::string lyricSpelling = brailleOf(eDOctave, 0, 6);
    for (int m = 0; m < score.getMeasureCount(); ++m) {
        ScPart* part = score.getPart(m, partIndex);
        if (!part)
            continue;
        bool changed = false;
        // A part-measure gets one bar line at most before it is split, and the outer loop reads
        // the measure count anew and goes on with what follows. Index 0 is left out because
        // nothing stands before it.
        for (int i = 1; i < part->getSymbolCount() && !changed; ++i) {
            const Symbol& at = *part->getSymbol(i);
            if (!isLineOrBlockChange(at.kind()) || !at.m_translate)
                continue;
            // Blanks before the line end would hide the sign to be compared, so they go, and i
            // follows the line change down. With a note at 0, blanks at 1 and 2 and the change at
            // 3, i ends at 1 and the note is at end 0.
            while (i > 0 && part->getSymbol(i - 1)->kind() == eDSpace) {
                part->removeSymbolAt(i - 1);
                --i;
            }
            const int end = i - 1;
            // Nothing is added when only blanks stood before the line end or when the measure is
            // closed already.
            if (end < 0 || isBarOrEndLine(part->getSymbol(end)->kind()))
                continue;
            // The spelled-out bars are tried before anything is inserted; otherwise a plain bar
            // line would be put behind them. A match also proves that the entry exists, since an
            // undefined one has empty braille.
            if (const int k = matchBrailleAt(*part, end, doubleBar)) {
                replaceRun(*part, end - k + 1, k, entryOf(eDEndLine, 0, 0));
                changed = true;
            } else if (const int k2 = matchBrailleAt(*part, end, finalBar)) {
                replaceRun(*part, end - k2 + 1, k2, entryOf(eDEndLine, 0, 1));
                changed = true;
            } else if (matchBrailleAt(*part, end, continuation) || matchesPartChord(*part, end)
                || matchBrailleAt(*part, end, expressionEnd) || (partIndex == 0 && isRehearsalMark(*part, end))) {
                // Each of these line ends leaves the measure open, so no bar line is put in. The
                // rehearsal opening is looked for in the first part alone, where such lines are
                // placed.
                continue;
            } else if (!lyric) {
                if (const DiWord* barLine = entryOf(eDBarLine, 0, 0)) {
                    // Inserted at the index of the line change, the bar line comes to stand
                    // between the last sign and the break.
                    part->createSymbol(barLine, i, 0, ScPart::kOrdinarySymbol);
                    changed = true;
                }
            } else if (const int k3 = matchBrailleAt(*part, end, lyricSpelling)) {
                replaceRun(*part, end - k3 + 1, k3, entryOf(eDBarLine, 0, 1));
                changed = true;
            }
        }
        if (changed) {
            part->markChanged();
            // The split follows at once, since the new bar line now has to close its part-measure.
            splitAtBarLines(&score, part);
        }
    }
}

// Goes through a part from left to right, turns spelled-out bars into their own signs and reads
// blanks between measures as bar lines. Blanks that serve another purpose are told apart by the
// signs before them.
void Trans::repairBlanks(Score& score, int partIndex)
{
    const int kind = partKindOf(score, partIndex);
    const bool lyric = kind == kLyricKind;
    const bool piano = kind == kRightHandKind || kind == kLeftHandKind;
    struct Spelling {
        std::string braille;
        const DiWord* entry;
    };
    std::vector<Spelling> spellings{{brailleOf(eDEndLine, 0, 0), entryOf(eDEndLine, 0, 0)},
        {brailleOf(eDEndLine, 0, 1), entryOf(eDEndLine, 0, 1)}};
    // This spelling is searched for in lyric parts alone, so that the same cells in a staff keep
    // their meaning.
    if (lyric)
        spellings.push_back({brailleOf(eDBarLine, 0, 1), entryOf(eDBarLine, 0, 1)});
    const DiWord* barLine = entryOf(eDBarLine, 0, 0);
    const SymbolCode expressionStart = makeSymbolCode(eDExpress, 0, 0);
    const SymbolCode delimiter = makeSymbolCode(eDDelimiter, 0, 0);

    // These three are kept across measures, because a line can hold several measures and the signs
    // before a blank may lie in the one before.
    bool lineStart = true;
    const Symbol* previous = nullptr;
    const Symbol* beforePrevious = nullptr;
    for (int m = 0; m < score.getMeasureCount(); ++m) {
        ScPart* part = score.getPart(m, partIndex);
        if (!part)
            continue;
        for (int i = 0; i < part->getSymbolCount(); ++i) {
            Symbol* symbol = part->getSymbol(i);
            Symbol* replaced = nullptr;
            // Signs that are bar or end lines already are passed over, so a finished bar is not
            // replaced again.
            if (!isBarOrEndLine(symbol->kind()))
                for (const Spelling& spelling : spellings)
                    if (spelling.entry && symbol->code() != spelling.entry->code)
                        if (const int k = matchBrailleFrom(*part, i, spelling.braille)) {
                            replaced = replaceRun(*part, i, k, spelling.entry);
                            break;
                        }
            // The test of replaced has to come first, because replaceRun has removed the symbol by
            // then. A blank stays a blank in the indentation, after an expression start or a
            // continuation sign, after a jump sign that follows a bar, in a lyric part, and after
            // certain part names in a hand part.
            const bool blankIsBarLine = !replaced && symbol->kind() == eDSpace && symbol->m_translate && !lineStart
                && !(previous && (previous->code() == expressionStart || previous->kind() == eDContinue))
                && !(previous && (previous->kind() == eDJumpStart || previous->kind() == eDJumpMark) && beforePrevious
                    && isBarOrEndLine(beforePrevious->kind()))
                && !lyric
                && !(piano && previous && previous->kind() == eDPartName && previous->row() == 1
                    && previous->column() <= 1);
            if (blankIsBarLine && barLine)
                replaced = replaceRun(*part, i, 1, barLine);
            if (replaced) {
                part->markChanged();
                lineStart = false;
                beforePrevious = previous;
                // The pointer is moved on to the new sign, as the old symbol is no longer in the
                // part.
                previous = replaced;
                // The new bar line splits the part-measure: go on in the next measure.
                splitAtBarLines(&score, part);
                break;
            }
            const int k = symbol->kind();
            // The line start lasts through blanks, numbers and the delimiter, so in a line of two
            // blanks, a number, a blank and a note, none of these blanks becomes a bar line. The
            // first blank after the note can.
            if (isLineOrBlockChange(k))
                lineStart = true;
            else if (symbol->m_translate && k != eDSpace && k != eDNumber && k != eDNumberMode
                && symbol->code() != delimiter)
                lineStart = false;
            beforePrevious = previous;
            previous = symbol;
        }
    }
}

void Trans::removeTrailingMeasures(Score& score, int partIndex)
{
    // Filler is a part-measure that has symbols, but just structural signs and blanks. An empty
    // one does not count and therefore ends the run below.
    auto isFiller = [](const ScPart& part) {
        return part.getSymbolCount() > 0 && std::all_of(part.getSymbols().begin(), part.getSymbols().end(),
            [](const auto& s) { return isStructural(s->kind()) || s->kind() == eDSpace; });
    };
    int last = -1;
    for (int m = score.getMeasureCount() - 1; m >= 0 && last < 0; --m)
        if (const ScPart* part = score.getPart(m, partIndex); part && part->getSymbolCount() > 0)
            last = m;
    // When the last filled measure holds real signs there is no trailing filler, and nothing is
    // removed.
    if (last < 0 || !isFiller(*score.getPart(last, partIndex)))
        return;
    // Trailing filler measures before the last one go; the last keeps the part's last line end.
    for (int m = last - 1; m >= 0; --m) {
        const ScPart* part = score.getPart(m, partIndex);
        if (!part || !isFiller(*part))
            break;
        // Going down from the highest index, a removal does not shift the measures still to be
        // looked at. With filler in 5, 6 and 7 and music in 4, measures 6 and 5 go, and the filler
        // of 7 stays as the part's ending.
        score.removePartMeasures(m, partIndex, 1);
    }
}

void Trans::closeLastMeasures(Score& score)
{
    const int partCount = score.getPartCount();
    const ScTempLineName& names = score.getTempLineNames();
    int lastPart = kNoPart;
    // The template is read from the back, past header, blank and page-top lines, for the part on
    // which the music ends.
    for (auto it = names.m_lines.rbegin(); it != names.m_lines.rend() && lastPart == kNoPart; ++it)
        if (it->m_part >= 0)
            lastPart = it->m_part;
    if (lastPart == kNoPart)
        return;
    for (int p = 0; p < partCount; ++p) {
        ScPart* last = nullptr;
        // The parts may end in different measures, so the last one with symbols is looked up for
        // each part.
        for (int m = score.getMeasureCount() - 1; m >= 0 && !last; --m)
            if (ScPart* part = score.getPart(m, p); part && part->getSymbolCount() > 0)
                last = part;
        if (!last)
            continue;
        Symbol& end = *last->getSymbols().back();
        // The score ends with a complete block, so no further block follows. The change at the end
        // of each upper part becomes a line change again; the last part is left as it is.
        if (lastPart + 1 == partCount && p != partCount - 1) {
            if (isLineOrBlockChange(end.kind()))
                setEntry(end, entryOf(eDChangeLine, 0, end.column()));
        } else if (lastPart < partCount - 1 && lastPart < p) {
            // The score stops in the middle of a block. With four parts and a last line in part 1,
            // parts 2 and 3 have no line there, so each gets a block change, unless it ends with
            // one, and a line change after it.
            if (end.kind() != eDChangeBlock)
                if (const DiWord* blockChange = entryOf(eDChangeBlock, 0, 0))
                    last->createSymbol(blockChange);
            if (const DiWord* lineChange = entryOf(eDChangeLine, 0, 0))
                last->createSymbol(lineChange);
        }
    }
}

int Trans::repairMeasureEnds(Score* score)
{
    if (!score)
        return 0;
    Score* engineScore = m_score;
    // The score under repair stands in for the engine's own during the work, as mergeMeasureRun is
    // given just the two part-measures. There is no return between here and the reset at the end,
    // and a new one would have to put m_score back.
    m_score = score;
    for (int p = 0; p < score->getPartCount(); ++p) {
        // A part-measure not closed by a bar line runs on into the next.
        for (int m = 0; m + 1 < score->getMeasureCount();) {
            ScPart* part = score->getPart(m, p);
            ScPart* next = score->getPart(m + 1, p);
            if (!part || !next)
                break;
            if (part->getSymbolCount() > 0 && isBarOrEndLine(part->getSymbols().back()->kind())) {
                ++m;
                continue;
            }
            bool laterContent = false;
            // Merging goes on over empty measures as long as something follows later in the part.
            // Without this test the loop would go on joining empty measures to the last one.
            for (int later = m + 1; later < score->getMeasureCount() && !laterContent; ++later)
                laterContent = score->getPart(later, p) && score->getPart(later, p)->getSymbolCount() > 0;
            if (!laterContent)
                break;
            mergeMeasureRun(part, next);
        }
    }
    // Line ends come before blanks: this pass removes the blanks in front of the line ends it
    // treats, which the next pass could otherwise read as bar lines. Filler measures are removed
    // last, when the bar lines have settled where measures end.
    for (int p = 0; p < score->getPartCount(); ++p)
        repairLineEnds(*score, p);
    for (int p = 0; p < score->getPartCount(); ++p)
        repairBlanks(*score, p);
    for (int p = 0; p < score->getPartCount(); ++p)
        removeTrailingMeasures(*score, p);
    // A single part has no neighbours in its block, so its ending needs no adjustment.
    if (score->getPartCount() > 1)
        closeLastMeasures(*score);
    m_score = engineScore;
    return 1;
}

void Trans::numberLyricParts(Score* score)
{
    if (!score)
        return;
    const auto& types = score->getPartTypes();
    // Counts the verses by the part that carries them.
    std::map<int, int> lyricLines;
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i]->m_kind != kLyricKind)
            continue;
        int carrier = -1;
        for (int j = static_cast<int>(i) - 1; j >= 0 && carrier < 0; --j)
            if (types[static_cast<std::size_t>(j)]->m_kind == kStaffKind
                || types[static_cast<std::size_t>(j)]->m_kind == kRightHandKind)
                carrier = j;
        types[i]->m_attached_part = carrier;
        // A new entry in the map starts at 0, so the first verse gets 1. Lyric parts without a
        // carrier share the count under -1.
        types[i]->m_lyric_line = ++lyricLines[carrier];
    }
}

// ---- the command ----

void Trans::applyLinePartChange(const LinePartChange& dialog)
{
    if (!m_score)
        return;
    Score& score = *m_score;
    ScTempLineName& names = score.getTempLineNames();
    // Both recording calls come before any change, while template and score are still as the user
    // left them.
    openTemplateStep(score);
    recordWholeScore(score, true);
    setRecorders();

    // The template is checked before anything else changes, so that a
    // refused assignment leaves language, chord method and settings alone.
    if (dialog.autoAssign && !autoAssignLineParts())
        return;
    if (!checkLinePartAssignment()) {
        // Without the automatic assignment nothing has changed up to here, so the step just opened
        // is dropped. With it the template has been filled in, and the step stays.
        if (!dialog.autoAssign)
            dropUnchangedStep();
        return;
    }
    score.setLanguage(dialog.language);
    if (EditorSettings* settings = TranslateServices::settings.get())
        settings->setLanguageSetting(dialog.language);
    // The language goes into the score, the running settings and the profile, so that all three
    // agree.
    platform::Profile::WriteProfileInt("Settings", "Language", dialog.language);
    score.setChordWritingMethod(dialog.chordMethod);

    storeTemplateFlags(score);
    // The repair works on the measures that the rebuilding has made, and the lyric numbering on
    // the part types it copied from the template, which fixes this order. The assignment flag is
    // cleared just when both steps report success.
    if (rebuildPartsFromLines(&score) && repairMeasureEnds(&score)) {
        numberLyricParts(&score);
        names.m_assignmentFlag = 0;
    }
    // The layout has to know the new part count before the score is laid out again below.
    if (ScLayout* layout = CurrentScore::layout())
        layout->setRange(layout->getSetUp(), score.getPartCount(), layout->getLayoutMode());
    relayoutAfterEdit(score, Score::PageTopMeasure);
}
