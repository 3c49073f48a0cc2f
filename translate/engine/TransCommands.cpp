// Undo, redo and the commands that act on the whole score.

#include "translate/engine/Trans.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/files/Backup.h"
#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/ModelServices.h"
#include "model/symbols/Symbol.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/TranslateServices.h"
#include "translate/edit/EditScore.h"
#include "translate/engine/EngineTexts.h"

namespace {

// Number of blank symbols that appendKeyTimeToHeader puts in front of the key and time signs.
constexpr int kBlankCount = 4;

// Kinds that divideToBraille leaves as one symbol however many cells they have, because they end a
// measure, a line or a block and other code looks for them by kind.
bool keepsWholeCells(int kind)
{
    return kind == eDBarLine || kind == eDEndLine || kind == eDChangeLine || kind == eDChangeBlock;
}

// The page-number line keeps its number as far from the line's end as before
// when the paper's cells per line change: the blanks just before the number
// sign grow or shrink by the change (never below none).
void refitPageTopParts(Score& score, int cellsBefore, int cellsAfter)
{
    // Going from 32 to 40 cells gives 8 and adds eight blanks; going from 40 to 32 gives -8 and
    // takes away up to eight.
    const int change = cellsAfter - cellsBefore;
    if (change == 0)
        return;
    const DiWord* blank = SymbolDictionary::instance().getEntry(eDSpace, 0, 0);
    for (const auto& part : score.getHeader().getPageTopParts()) {
        int numberSign = -1;
        // The search runs from the end, so with several number signs the last one counts. A part
        // without one keeps its symbols as they are.
        for (int i = part->getSymbolCount() - 1; i >= 0 && numberSign < 0; --i)
            if (part->getSymbol(i)->kind() == eDNumberMode)
                numberSign = i;
        if (numberSign < 0)
            continue;
        if (change > 0) {
            // Every blank goes in at the index where the number sign was found, so the sign moves
            // right by one each time and numberSign can stay unchanged.
            for (int i = 0; i < change; ++i)
                part->createSymbol(blank, numberSign);
        } else {
            // Stops at the first symbol that is not a blank, so text before the number is kept.
            // With three blanks and a change of -8 only three are removed. The decrement yields
            // the index of the blank and also the sign's index once that blank is gone.
            for (int i = 0; i < -change && numberSign > 0 && part->getSymbol(numberSign - 1)->kind() == eDSpace; ++i)
                part->removeSymbolAt(--numberSign);
        }
        part->markChanged();
    }
}

} // namespace

// ---- undo and redo ----

void Trans::undo()
{
    if (m_undo.canUndo() && m_score) {
        Backup::instance().tick();
        if (TransInfoSink* info = TranslateServices::translationInfo.get())
            info->clear();
        m_undo.undo();
        // The step puts back score content, so the line layout has to follow before relayoutView
        // builds the view from it.
        m_score->updateChangedLineLayout(Score::PageTopMeasure);
        if (CaretMan* caret = viewCaret())
            caret->savePosition(-1, -1);
        relayoutView();
    }
    // Runs even when there was nothing to undo. The mark is derived from the save point and not
    // simply set, because undo can lead back to the saved state as well as away from it.
    setModifiedFromSavePoint();
}

// Keeps the same order as undo: take the step, update the line layout, save the caret position,
// then lay out the view.
void Trans::redo()
{
    if (m_undo.canRedo() && m_score) {
        Backup::instance().tick();
        m_undo.redo();
        m_score->updateChangedLineLayout(Score::PageTopMeasure);
        if (CaretMan* caret = viewCaret())
            caret->savePosition(-1, -1);
        relayoutView();
    }
    setModifiedFromSavePoint();
}

// ---- whole-score marks and conversions ----

void Trans::setAllProvisional()
{
    if (!m_score)
        return;
    Score& score = *m_score;
    openStep(score);
    // Recorded before the marks are set, so that undo finds the state from before the command. No
    // symbol is edited by this command.
    recordWholeScore(score, true);
    EditScore::instance().markPartsChanged(true, true, true, true);
    relayoutView();
    if (EditorView* view = TranslateServices::view.get())
        view->setModified(true);
}

// Splits the symbols of several cells in the caret's part of the measure into symbols of one cell
// each. Provisional measures are merged first, then the symbols are replaced. The undo step opens
// only when one of these two stages really has work, which stepOpen keeps track of.
void Trans::divideToBraille()
{
    CaretMan* caret = viewCaret();
    if (!m_score || !caret)
        return;
    Score& score = *m_score;
    ScPart* target = score.getPart(caret->getMeasure(), caret->getPart());
    if (!target)
        return;
    const int part = target->getPartIndex();
    bool stepOpen = false;
    // The search covers the measures from the caret's one to the last, all in the same part.
    if (ScPart* provisional = findProvisionalMeasure(target, score.getPart(score.getMeasureCount() - 1, part))) {
        const bool targetIsProvisional = isProvisional(*target);
        ScPart* runStart = findRunStart(provisional);
        // The record begins at the first measure of the run and not at the one found, and reaches
        // to the end of the score, since a merge can affect all that follows. With 10 measures and
        // a run starting at 4 it takes the six measures 4 to 9.
        const int from = runStart ? runStart->getMeasureIndex() : provisional->getMeasureIndex();
        openStep(score);
        stepOpen = true;
        m_undo.recordParts(from, part, score.getMeasureCount() - from);
        setRecorders();
        mergeProvisionalMeasures(provisional, -1);
        // If the caret's own measure was provisional, the split goes on with the measure handed to
        // the merge, not with the pointer taken before it.
        if (targetIsProvisional)
            target = provisional;
    }

    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    // False for header and page-top parts, which have negative measure numbers; the dictionary
    // lookup takes this into account.
    const bool musicPart = target->getMeasureIndex() >= 0;
    // Going backwards keeps the indexes still to be visited valid. A symbol of three cells at
    // index 5 becomes symbols 5, 6 and 7, and the loop goes on at 4.
    for (int i = target->getSymbolCount() - 1; i >= 0; --i) {
        const Symbol& old = *target->getSymbol(i);
        const std::string braille = old.braille();
        if (braille.size() < 2 || keepsWholeCells(old.kind()))
            continue;
        std::vector<const DiWord*> cells;
        for (char cell : braille)
            if (const DiWord* entry = dictionary.noteEntryForChar(cell, musicPart, 0, false, 0))
                cells.push_back(entry);
        // The counts differ when some cell has no dictionary entry. The symbol then stays whole,
        // as replacing it would lose that cell.
        if (cells.size() != braille.size())
            continue;
        if (!stepOpen) {
            openStep(score);
            stepOpen = true;
            m_undo.recordParts(target->getMeasureIndex(), part, 1);
            setRecorders();
        }
        // Both values are copied out first, because old refers to the symbol that removeSymbolAt
        // takes away on the next line.
        const std::uint16_t mask = old.m_output_mask;
        const bool translated = old.m_translate != 0;
        target->removeSymbolAt(i);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            Symbol* made = target->createSymbol(cells[c], i + static_cast<int>(c), 0, ScPart::kOrdinarySymbol);
            // Bit c of the old mask belongs to cell c, while a symbol of one cell needs only bit
            // 0. A mask ending in 101 therefore gives 0xffff, 0xfffe and 0xffff for the three
            // cells.
            const bool output = ((mask >> c) & 1) != 0;
            made->m_output_mask = output ? 0xffff : 0xfffe;
            // Cells of an untranslated symbol must be untranslated too; otherwise the value set by
            // createSymbol stands.
            if (!translated)
                made->m_translate = 0;
        }
    }
    // Nothing was merged or split, so neither the changed mark nor the layout is touched.
    if (!stepOpen)
        return;
    target->markChanged();
    relayoutAfterEdit(score, Score::PageTopMeasure);
}

void Trans::changeChordMethod(int method, int applyToBraille)
{
    if (!m_score)
        return;
    openStep(*m_score);
    m_undo.recordScore(*m_score);
    // The return value tells whether the view needs a refresh.
    if (EditScore::instance().changeChordMethod(method, applyToBraille))
        EditScore::instance().refresh();
}

void Trans::changeClef(int part, int clef)
{
    // An unknown part is turned away before the step opens, so it leaves no entry in the undo
    // list.
    if (!m_score || !m_score->getPartType(part))
        return;
    Score& score = *m_score;
    openStep(score);
    recordWholeScore(score, false);
    score.setPartClef(part, clef);
    // The recording above must come before both the new clef and this mark. A part without a
    // measure 0 has nothing to mark.
    if (ScPart* first = score.getPart(0, part))
        first->markChanged();
    EditScore::instance().refresh();
}

void Trans::applyGeneralSettings(const EditStartValues& start, const FileNewValues& parts)
{
    if (!m_score)
        return;
    openStep(*m_score);
    m_undo.recordScore(*m_score);
    m_undo.recordAllHeader(m_score->getHeader());
    // The score, the header and the line layout are recorded separately, and the layout together
    // with its index. All three records must exist before the settings are applied.
    if (ScLayout* layout = CurrentScore::layout())
        m_undo.recordLayout(CurrentScore::layoutIndex(), *layout);
    EditScore::instance().applyGeneralSettings(start, parts);
}

void Trans::changeLanguage(int language)
{
    // Only the difference between language 1 and the others counts: a change from 2 to 3 does
    // nothing, a change from 1 to 2 goes on.
    if (!m_score || (m_score->getLanguage() == 1) == (language == 1))
        return;
    openStep(*m_score);
    m_undo.recordScore(*m_score);
    m_undo.recordAllHeader(m_score->getHeader());
    if (ScLayout* layout = CurrentScore::layout())
        m_undo.recordLayout(CurrentScore::layoutIndex(), *layout);
    EditScore& editor = EditScore::instance();
    // The language has to be set before the kana modes are renewed, and the refresh comes last so
    // that it works on parts that are already marked.
    editor.setLanguage(language);
    editor.renewKanaModeOfParts();
    editor.markPartsChanged(true, true, false, true);
    editor.refresh();
}

void Trans::changeScoreStructure(const FileNewValues& parts)
{
    if (!m_score)
        return;
    openStep(*m_score);
    m_undo.recordScore(*m_score);
    if (ScLayout* layout = CurrentScore::layout())
        m_undo.recordLayout(CurrentScore::layoutIndex(), *layout);
    // As with the chord method, the view is refreshed only when the editor reports that the
    // structure was applied.
    if (EditScore::instance().applyScoreStructure(parts))
        EditScore::instance().refresh();
}

void Trans::applyPartQuickSettings(int part, int volume, int program)
{
    if (!m_score)
        return;
    ScPartType* type = m_score->getPartType(part);
    // The type is looked up before the step opens, so a part number without a type changes nothing
    // and records nothing.
    if (!type)
        return;
    openStep(*m_score);
    // The part's type is recorded so that undo puts its sound settings back.
    m_undo.recordPartType(m_score->getPartTypes(), part);
    type->setSettingPair(ScPartType::Program, SoundSettingKind::Program, program);
    type->setSettingPair(ScPartType::Volume, SoundSettingKind::Volume, volume);
    EditScore::instance().markPartsChanged(false, false, true, false);
    EditScore::instance().refresh();
}

void Trans::applyBPrinterLayout(Score* score, int model, int paper, int cellsPerLine, int linesPerPage)
{
    if (!score)
        return;
    openStep(*score);
    m_undo.recordBPrinterLayout(score->getBPrinterLayout());
    // The header is recorded as well as the printer layout, because refitPageTopParts adds or
    // removes blanks in its top parts.
    m_undo.recordAllHeader(score->getHeader());
    // The new values are worked out on a copy. The old cell count has to be read from it before
    // setLayout overwrites it.
    ScBPrinterLayout layout(score->getBPrinterLayout());
    const int cellsBefore = layout.m_cells;
    layout.setLayout(model, paper, cellsPerLine, linesPerPage);
    // Also the defaults of new scores and the "BPrinterLayout" and
    // "BPrinterColLine" settings.
    score->setBPrinterLayout(layout);
    // The new width is read back from the score and not taken from cellsPerLine, so the blanks
    // follow the value that was really stored.
    refitPageTopParts(*score, cellsBefore, score->getBPrinterLayout().m_cells);
    relayoutAfterEdit(*score, Score::PageTopMeasure);
}

void Trans::autoLayout()
{
    MusicXmlServices* services = TranslateServices::musicXml.get();
    EditorDialogs* dialogs = TranslateServices::dialogs.get();
    if (!m_score || !services || !dialogs)
        return;
    std::unique_ptr<MusicXmlConverter> converter = services->makeConverter(true, true);
    // The check and the dialog both come before the step opens, so a failed check or a cancelled
    // dialog leaves the score and the undo list alone.
    if (!converter || !converter->preExportCheck())
        return;
    // A reference into the converter: what the dialog writes is kept there, and autoLayout gets
    // the same object later.
    ConverterOptions& options = converter->options();
    if (!dialogs->runAutoLayout(converter->buildPartNameList(), options))
        return;
    Score& score = *m_score;
    openStep(score);
    recordWholeScore(score, true);
    converter->autoLayout(options);
    relayoutAfterEdit(score, Score::PageTopMeasure);
}

// Adds blanks, an optional key and a time sign to the last header line. It neither opens an undo
// step nor lays out the lines.
void Trans::appendKeyTimeToHeader(Score* score, int key, int time)
{
    if (!score || score->getHeaderCount() == 0)
        return;
    ScPart* header = score->getPart(Score::HeaderMeasure, score->getHeaderCount() - 1);
    if (!header)
        return;
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    // The signs go in before the last symbol of the line, which stays at the end. With 5 symbols
    // the blanks take 4 to 7, the key 8 and the time 9, and the old last symbol moves to 10. An
    // empty line starts at 0.
    int position = std::max(header->getSymbolCount() - 1, 0);
    auto insert = [&](SymbolCode code) {
        // An entry with a different code is refused. The position advances only on a real
        // insertion, so a missing entry leaves no gap.
        if (const DiWord* entry = dictionary.entryForCode(code); entry && entry->code == code)
            header->insertSymbol(makeSymbolForEntry(entry, 0), position++);
    };
    for (int i = 0; i < kBlankCount; ++i)
        insert(makeSymbolCode(eDSpace, 0, 0));
    // A key of -1 means that no key sign is wanted. The mask keeps a negative number within the
    // low 16 bits, as in -2 becoming 0xFFFE, so it cannot overwrite the kind in the bits above.
    if (key != -1)
        insert(makeSymbolCode(eDKey, 0, 0) | static_cast<SymbolCode>(key & 0xFFFF));
    insert(makeSymbolCode(eDTime, 0, 0) | static_cast<SymbolCode>(time & 0xFFFF));
}

void Trans::showTranslationInfo()
{
    CaretMan* caret = viewCaret();
    if (!m_score || !caret)
        return;
    const Symbol* symbol = nullptr;
    // A selection takes precedence and its first symbol is described; the symbol at the caret
    // counts only when nothing is selected.
    if (hasSelection()) {
        symbol = m_score->findSymbol(m_selectedIds.front());
    } else if (const BrailleLayout* layout = TranslateServices::layout.get()) {
        const ViewSymbol* placed = layout->symbolAtCaret(*caret);
        symbol = placed ? placed->getScoreSymbol() : nullptr;
    }
    if (symbol) {
        const ScPart* part = m_score->getPart(symbol->m_id.getMeasureNo(), symbol->m_id.getPartIndex());
        // Once a part is marked changed, its symbols are not described and a fixed message appears
        // instead.
        if (part && part->isChanged())
            platform::MsgBox::show(engine_texts::load(engine_texts::kNoTranslationInfo));
        else
            platform::MsgBox::show(symbol->describe());
    }
    // The selection is dropped even when no symbol was found and no message appeared.
    clearViewSelection();
}

void Trans::changeAllPitch(ScoreDocument* document, int amount)
{
    if (SongConverter* converter = TranslateServices::songConverter.get())
        converter->transpose(document, amount);
}

void Trans::exportTextTab(const TextTabExportDialog& dialog)
{
    // Takes the current score and not m_score, so the export does not depend on a score being set
    // in this object.
    Score* score = CurrentScore::score();
    if (TextTabServices* textTab = TranslateServices::textTab.get(); textTab && score)
        textTab->exportScore(*score, dialog);
}

// ---- view commands ----

void Trans::setZoom(int percent)
{
    if (BrailleLayout* layout = TranslateServices::layout.get()) {
        // The zoom value has to be set before the fonts are created, and the fonts must exist
        // before relayoutAfterZoom lays out the cells.
        layout->setZoomPercent(percent);
        layout->createFonts();
    }
    relayoutAfterZoom();
}

void Trans::zoomStep(int direction)
{
    if (BrailleLayout* layout = TranslateServices::layout.get()) {
        layout->stepZoom(direction);
        layout->createFonts();
    }
    relayoutAfterZoom();
}

// The cells changed size: the caret keeps its place in the braille and takes the new cell height.
void Trans::relayoutAfterZoom()
{
    CaretMan* caret = viewCaret();
    // The position is saved before the relayout and the caret is recreated after it, since its
    // height depends on the new cells. The repaint comes last.
    if (caret)
        caret->savePosition(-1, -1);
    if (BrailleLayout* layout = TranslateServices::layout.get())
        layout->relayout();
    if (caret)
        caret->recreateCaret();
    if (EditorView* view = TranslateServices::view.get())
        view->refresh();
}

void Trans::toggleToolBarSize()
{
    if (EditorView* view = TranslateServices::view.get())
        view->toggleToolBarSize();
}

bool Trans::hasUntranslatedParts() const
{
    // Without a score the answer is false.
    return m_score && m_score->hasUntranslatedChanges();
}
