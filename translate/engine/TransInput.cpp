// Input of braille at the caret: one six-key cell, one dictionary entry from
// a palette or dialog, or a sequence of codes.

#include "translate/engine/Trans.h"

#include "model/symbols/SymbolAccess.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/ModelServices.h"
#include "model/symbols/Symbol.h"
#include "platform/sound/Sound.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/TranslateServices.h"
#include "translate/engine/EngineTexts.h"

using symbol_access::isBarOrEndLine;

namespace {

constexpr int kLyricPartKind = 5;
// Used when the caret's line gives no part type, so that the comparison with the lyric kind fails.
constexpr int kNoPartKind = 99;
// Placeholder flags of measures generated from a measure-repeat sign.
constexpr std::uint32_t kPlaceholderFlags = 2 | 4;
// Row and column of the stem note, which no group note has.
constexpr int kStemRow = 8;
constexpr int kStemColumn = 8;

// Counts the given measure too: with 10 measures, measure 7 gives 3, namely 7, 8 and 9.
int measuresFrom(const Score& score, int measure)
{
    return score.getMeasureCount() - measure;
}

void showMessage(std::string_view text)
{
    platform::MsgBox::show(text);
}

// Refusals shared by the three inputs; true when the input may go on.
bool acceptsInput(const CaretMan& caret, bool onOutputLine, std::string_view nonOutputText)
{
    // The blank-line test comes first, so such a line gets its own message and not the one about
    // lines without output. Neither refusal changes the score.
    if (caret.getMeasure() == Score::BlankLineMeasure) {
        showMessage(engine_texts::load(engine_texts::kBlankLineInput));
        return false;
    }
    if (!onOutputLine) {
        showMessage(nonOutputText);
        return false;
    }
    return true;
}

} // namespace

// Returns 1 when the cell was inserted and 0 otherwise. The checks come before the undo step, then
// follow the record, the insertion, the layout and the caret move.
int Trans::inputBrailleCell(Score* score, CaretMan* caret, const DotsRecord& dots, int mode, int noBreak,
    int breakCount)
{
    if (!score || !caret)
        return 0;
    if (!acceptsInput(*caret, isCaretOnOutputLine(*caret), engine_texts::kNonOutputCell.text()))
        return 0;
    const int measure = caret->getMeasure();
    const int part = caret->getPart();
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    // A bar line has no place in header and top lines: refused before the
    // undo step opens, so the refusal leaves no step behind.
    if (measure < 0) {
        const DiWord* entry = dictionary.noteEntryForDots(dots, false, mode, noBreak != 0, breakCount);
        if (entry && entry->kind() == eDBarLine) {
            showMessage(engine_texts::load(engine_texts::kBarLineInHeader));
            return 0;
        }
    }
    openStep(*score);
    // deleteSelectionForInput makes its own undo record, so only the other two branches record
    // here.
    if (hasSelection()) {
        deleteSelectionForInput(score, caret);
    } else if (caret->getMeasure() < 0) {
        m_undo.recordAllHeader(score->getHeader());
    } else {
        const DiWord* entry = dictionary.noteEntryForDots(dots, true, mode, noBreak != 0, breakCount);
        // A bar or end line closes the measure and pushes the later ones on, so everything to the
        // end is recorded. For other cells this one measure is enough.
        const bool closesMeasure = entry && isBarOrEndLine(entry->kind());
        m_undo.recordParts(measure, part, closesMeasure ? measuresFrom(*score, measure) : 1);
    }
    setRecorders();
    const DiWord* entry = nullptr;
    // The place is read from the caret again, because deleting a selection may have moved it since
    // measure and part were taken.
    if (!insertCell(score, caret->getMeasure(), caret->getPart(), caret->getSymbolIndex(), dots, mode, noBreak,
            breakCount, entry, 0)) {
        dropUnchangedStep();
        return 0;
    }
    // The layout is recorded after the insertion but still before relayoutAfterEdit changes it.
    if (ScLayout* layout = CurrentScore::layout())
        m_undo.recordLayout(CurrentScore::layoutIndex(), *layout);
    relayoutAfterEdit(*score, caret->getMeasure());
    caret->moveByCells(1);
    if (m_talker)
        m_talker->talkTypedCell(dots, mode, entry);
    return 1;
}

bool Trans::inputSymbol(Score* score, CaretMan* caret, int kind, int row, int column)
{
    if (!score || !caret)
        return false;
    if (!acceptsInput(*caret, isCaretOnOutputLine(*caret), engine_texts::kNonOutputSymbol.text()))
        return false;
    // This pair is refused before the dictionary is asked, whatever the kind.
    if (row == kStemRow && column == kStemColumn) {
        showMessage(engine_texts::load(engine_texts::kStemGroupNote));
        return false;
    }
    const DiWord* entry = SymbolDictionary::instance().getEntry(kind, row, column);
    // The entry is checked before the step opens; its braille is needed below for the caret move.
    if (!entry || entry->code == kNoSymbolCode)
        return false;
    const int measure = caret->getMeasure();
    const int part = caret->getPart();
    openStep(*score);
    if (hasSelection()) {
        deleteSelectionForInput(score, caret);
    } else if (measure < 0) {
        // The order of these cases matters. A generated measure is recorded from the start of its
        // run whatever the sign is, so it is tested before the bar lines, which would record only
        // from the caret's measure.
        m_undo.recordAllHeader(score->getHeader());
    } else if (ScPart* partMeasure = score->getPart(measure, part);
               partMeasure && (partMeasure->getFlags() & kPlaceholderFlags) != 0) {
        ScPart* runStart = findRunStart(partMeasure);
        // If no start of the run is found, the caret's own measure is used.
        const int from = runStart ? runStart->getMeasureIndex() : measure;
        m_undo.recordParts(from, part, measuresFrom(*score, from));
    } else if (isBarOrEndLine(kind)) {
        m_undo.recordParts(measure, part, measuresFrom(*score, measure));
    } else {
        m_undo.recordParts(measure, part, 1);
    }
    setRecorders();
    insertSymbolAt(score, caret->getMeasure(), caret->getPart(), caret->getSymbolIndex(), kind, row, column, true);
    const int length = static_cast<int>(entry->braille.size());
    relayoutAfterEdit(*score, caret->getMeasure());
    caret->moveByCells(length);
    // The margin bell rings once, when the sign carries the caret onto or
    // over the embosser's line width.
    const int cellsPerLine = score->getBPrinterLayout().m_cells;
    const int after = caret->getColumn();
    // With 32 cells per line, a sign of 3 cells typed at 30 ends at 33 and rings, as 33 is at
    // least 32 and 30 is below it. The next cell goes from 33 to 34 and stays silent.
    if (after >= cellsPerLine && after - length < cellsPerLine)
        platform::Sound::playWave("correct.wav");
    return true;
}

bool Trans::inputSymbols(Score* score, CaretMan* caret, int count, const SymbolCode* codes)
{
    if (!score || !caret || count <= 0 || !codes)
        return false;
    if (!acceptsInput(*caret, isCaretOnOutputLine(*caret), engine_texts::kNonOutputSequence.text()))
        return false;
    const int measure = caret->getMeasure();
    const int part = caret->getPart();

    // The first symbol on the caret's line decides the part kind; header and page-top lines keep
    // the default because their measure numbers are negative.
    int partKind = kNoPartKind;
    if (const ViewLine* line = caretLine(*caret); line && line->getSymbolCount() > 0) {
        const ViewSymbol* first = line->getSymbol(0);
        if (first->getMeasureNo() >= 0)
            if (const ScPartType* type = score->getPartType(first->getPartWord() & SymbolID::kPartMask))
                partKind = type->m_kind;
    }

    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    const DiWord* lyricBarLine = dictionary.getEntry(eDBarLine, 0, 1);
    const DiWord* plainBarLine = dictionary.getEntry(eDBarLine, 0, 0);
    std::vector<const DiWord*> entries;
    entries.reserve(static_cast<std::size_t>(count));
    int length = 0;
    // All codes are turned into entries before the score is touched, so a refusal halfway leaves
    // nothing to undo. Codes without an entry are skipped.
    for (int i = 0; i < count; ++i) {
        const DiWord* entry = dictionary.getEntryByCode(codes[i]);
        if (!entry || entry->code == kNoSymbolCode)
            continue;
        // One bar or end line is enough to refuse the whole sequence in a header or page-top line.
        if (measure < 0 && isBarOrEndLine(entry->kind())) {
            showMessage(engine_texts::load(engine_texts::kBarLinePasteInHeader));
            return false;
        }
        // In a lyric part both bar and end lines become the lyric bar line; elsewhere a lyric bar
        // line becomes the plain one. Signs copied between parts of different kinds thus get the
        // form their new place needs.
        if (partKind == kLyricPartKind && isBarOrEndLine(entry->kind()))
            entry = lyricBarLine;
        else if (entry == lyricBarLine)
            entry = plainBarLine;
        // Added up after the exchange of bar lines, so the caret later moves by the cells that
        // were really inserted.
        length += static_cast<int>(entry->braille.size());
        entries.push_back(entry);
    }
    if (entries.empty())
        return false;

    openStep(*score);
    if (hasSelection())
        deleteSelectionForInput(score, caret);
    else if (measure < 0)
        m_undo.recordAllHeader(score->getHeader());
    else
        m_undo.recordParts(measure, part, measuresFrom(*score, measure));
    setRecorders();
    // The count is that of the entries kept, which can be less than the count passed in.
    insertSymbolsAt(score, caret->getMeasure(), caret->getPart(), caret->getSymbolIndex(),
        static_cast<int>(entries.size()), entries.data());
    relayoutAfterEdit(*score, caret->getMeasure());
    caret->moveByCells(length);
    return true;
}

void Trans::inputTypedText(const TypedTextResult& result)
{
    // Empty input opens no undo step. The codes stay owned by result, which outlives this call.
    if (!result.codes.empty())
        inputSymbols(result.score, result.caret, static_cast<int>(result.codes.size()), result.codes.data());
}
