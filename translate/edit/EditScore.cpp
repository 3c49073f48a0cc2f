/*
 * Applies changed settings to the current score and brings everything that shows it up to date.
 * The general entry point runs header, language, chord method and part structure in turn, then
 * marks the part-measures changed and refreshes. The structure step rebuilds the part types,
 * adjusts chord directions and adds or drops parts in each measure, giving new parts the bar
 * structure of an existing one where the kinds still match. The methods fetch the score from
 * CurrentScore on each call and do nothing to it when there is none. The engine pointer may be
 * null too, in which case translation is left out and block changes are removed directly.
 */
#include "translate/edit/EditScore.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/profile/Profile.h"
#include "translate/TranslateServices.h"
#include "translate/engine/Trans.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::string_view kBlockChangesRemoved =
    "パートの追加・変更があったので、段がえはすべて削除されます。段がえを再度入力してください。";
constexpr std::uint32_t kRepeatedMeasureFlags = 0x6;  // flag bits 1 and 2

// A part without a type counts as not lyric, so callers treat it as music.
bool isLyricPart(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type && type->m_kind == kLyricPart;
}

const DiWord* entry(int kind, int row, int column)
{
    return SymbolDictionary::instance().getEntry(kind, row, column);
}

// The new parts copy the bar lines, block changes and closing line change of
// the first music part, measure by measure from the last.
void copyMeasureStructure(Score& score, int firstNewPart, int lastNewPart)
{
    // The search below finds the last measure in which the source part holds symbols. Measures
    // after it get no bar line in the new parts.
    const int source = score.getFirstMusicPart();
    int lastFilled = -1;
    for (int m = score.getMeasureCount() - 1; m >= 0; --m)
        if (const ScPart* part = score.getPart(m, source); part && part->getSymbolCount() > 0) {
            lastFilled = m;
            break;
        }
    for (int p = firstNewPart; p <= lastNewPart; ++p) {
        for (int m = score.getMeasureCount() - 1; m >= 0; --m) {
            ScPart* target = score.getPart(m, p);
            const ScPart* from = score.getPart(m, source);
            if (!target || !from)
                continue;
            // rebuildParts starts a new part with a line change in measure 0. It is taken out
            // here, or it would remain beside the bar line or the closing line change added below.
            if (m == 0 && target->getSymbolCount() > 0 && target->getSymbols().front()->kind() == eDChangeLine)
                target->removeSymbolAt(0);
            // The last filled measure closes the music, so it gets a line change and neither a bar
            // line nor a block change.
            if (m == lastFilled) {
                target->createSymbol(entry(eDChangeLine, 0, 0), 0);
                continue;
            }
            if (m > lastFilled)
                continue;
            const DiWord* bar = entry(eDBarLine, 0, 0);
            // Lyric parts take their own bar sign from column 1, whatever bar the source part has.
            if (isLyricPart(score, p)) {
                bar = entry(eDBarLine, 0, 1);
            } else {
                // The first bar or end line in the source measure is copied with its exact form. A
                // measure with neither keeps the plain bar chosen above.
                for (const auto& symbol : from->getSymbols())
                    if (symbol->kind() == eDBarLine || symbol->kind() == eDEndLine) {
                        bar = symbol->m_word;
                        break;
                    }
            }
            // Everything goes in at index 0, so what is created later stands further forward: a
            // source measure with two block changes gives block change, block change, bar.
            target->createSymbol(bar, 0);
            for (int i = from->countSymbolsOfKind(eDChangeBlock); i > 0; --i)
                target->createSymbol(entry(eDChangeBlock, 0, 0), 0);
        }
    }
}

} // namespace

EditScore& EditScore::instance()
{
    static EditScore editor;
    return editor;
}

// The chord method changes while the old part list is still in place. Parts added by the structure
// step after it hold no notes yet, so they need no conversion.
int EditScore::applyGeneralSettings(const EditStartValues& start, const FileNewValues& parts)
{
    applyHeaderSettings(start);
    setLanguage(start.language);
    changeChordMethod(start.chordMethod, 1);
    applyScoreStructure(parts);
    markPartsChanged(true, true, true, true);
    refresh();
    return 1;
}

void EditScore::setLanguage(int language)
{
    Score* score = CurrentScore::score();
    // Only the value 1 is told apart: 0 and any other number count as the same language. When
    // nothing differs, neither the settings record nor the stored profile value is written.
    if (!score || (score->getLanguage() == 1) == (language == 1))
        return;
    score->setLanguage(language);
    if (EditorSettings* settings = TranslateServices::settings.get())
        settings->setLanguageSetting(language);
    platform::Profile::WriteProfileInt("Settings", "Language", language);
}

void EditScore::renewKanaModeOfParts()
{
    Score* score = CurrentScore::score();
    if (!score || score->getMeasureCount() == 0)
        return;
    for (int p = 0; p < score->getPartCount(); ++p)
        if (ScPart* part = score->getPart(0, p))
            part->markChanged();
}

int EditScore::applyScoreStructure(const FileNewValues& parts)
{
    Score* score = CurrentScore::score();
    if (!score)
        return 1;
    // Runs first because the layout range and the MIDI channels below depend on the new part list;
    // getPartCount already gives the new count in the next statement.
    rebuildParts(parts.parts, parts.layoutFormat, parts.removeBlockChangesOnChange);
    if (ScLayout* layout = CurrentScore::layout())
        layout->setRange(layout->getSetUp(), score->getPartCount(), parts.layoutFormat);
    score->setAutoBlankLines(parts.autoBlankLines);
    score->setBlankLinesBetweenBlocks(parts.blankLines);
    score->setChannel10Allowed(parts.channel10);
    // Comes after the channel 10 permission is stored, so that the channels are given out under
    // the new setting.
    score->assignMidiChannels();
    return 1;
}

void EditScore::rebuildParts(const std::vector<PartDefinition>& parts, int layoutFormat,
                             bool removeBlockChangesOnChange)
{
    Score* score = CurrentScore::score();
    // An empty definition list leaves the score as it is, so a score can't lose all its parts this
    // way.
    if (!score || parts.empty())
        return;
    const int oldCount = score->getPartCount();
    const int newCount = static_cast<int>(parts.size());
    // Full copies, not pointers to the score's own types: the old kinds and directions are
    // compared with the new ones after setupParts has run.
    std::vector<std::unique_ptr<ScPartType>> oldTypes;
    for (const auto& type : score->getPartTypes())
        oldTypes.push_back(std::make_unique<ScPartType>(*type));
    // The current layout and its index are noted before setupParts and made current again
    // afterwards.
    const int layoutIndex = CurrentScore::layoutIndex();
    ScLayout* layout = CurrentScore::layout();
    score->setupParts(oldCount, oldTypes, parts, layoutFormat);
    if (layout)
        CurrentScore::set(score, layoutIndex, layout);

    // Only positions present both before and after are compared, and by kind alone. Going from 2
    // parts to 3 with the first two of the same kind counts as unchanged; exchanging a music part
    // and a lyric part does not.
    const int common = std::min(oldCount, newCount);
    bool unchanged = true;
    for (int p = 0; p < common; ++p)
        if (oldTypes[static_cast<std::size_t>(p)]->m_kind != score->getPartType(p)->m_kind)
            unchanged = false;
    for (int p = 0; p < common; ++p) {
        const bool directionChanged =
            oldTypes[static_cast<std::size_t>(p)]->m_chord_direction != score->getPartType(p)->m_chord_direction;
        ScPart* first = score->getPart(0, p);
        if (directionChanged && first && (first->getFlags() & kRepeatedMeasureFlags) != 0)
            continue;
        if (directionChanged)
            changePartChordDirection(p);
        // Marked only after the direction change, because changePartChordDirection passes over
        // part-measures that are already marked. The other order would leave measure 0 with its
        // old octave marks.
        if (first)
            first->markChanged();
    }
    oldTypes.clear();

    for (int m = 0; m < score->getMeasureCount(); ++m) {
        auto& measureParts = score->getMeasure(m).changeParts();
        // Parts are dropped from the end. Shrinking the vector destroys them, so pointers to those
        // part-measures must not be kept across this call.
        if (newCount < static_cast<int>(measureParts.size())) {
            measureParts.resize(static_cast<std::size_t>(newCount));
            continue;
        }
        // New parts take the layout mask of the last existing part in the same measure, or all
        // layouts when the measure has no parts.
        const std::uint16_t mask = measureParts.empty() ? ScPart::kAllLayouts : measureParts.back()->getLayoutMask();
        for (int p = static_cast<int>(measureParts.size()); p < newCount; ++p) {
            auto part = std::make_unique<ScPart>(m, p);
            part->setLayoutMask(mask);
            if (m == 0)
                part->createSymbol(entry(eDChangeLine, 0, 0));
            // Has to come before the move on the next line, which leaves `part` null.
            score->adoptPart(*part);
            measureParts.push_back(std::move(part));
        }
    }
    // The range is inclusive: from 2 parts to 4 the new ones are 2 and 3. If a kind changed at a
    // kept position, the new parts stay without copied bars.
    if (unchanged && newCount > oldCount)
        copyMeasureStructure(*score, oldCount, newCount - 1);
    if (!unchanged && removeBlockChangesOnChange) {
        platform::MsgBox::show(kBlockChangesRemoved);
        removeAllBlockChanges();
    }
}

void EditScore::removeAllBlockChanges()
{
    Score* score = CurrentScore::score();
    if (!score)
        return;
    for (int p = 0; p < score->getPartCount(); ++p)
        for (int m = 0; m < score->getMeasureCount(); ++m) {
            ScPart* part = score->getPart(m, p);
            // Walks backwards so that a removal doesn't shift the symbols still to be visited. A
            // missing part starts at -1 and skips the loop.
            for (int i = part ? part->getSymbolCount() - 1 : -1; i >= 0; --i) {
                Symbol* symbol = part->getSymbol(i);
                if (symbol->kind() != eDChangeBlock)
                    continue;
                if (m_engine)
                    m_engine->deleteRange(score, symbol, symbol, true);
                else
                    part->removeSymbolAt(i);
            }
        }
}

void EditScore::markPartsChanged(bool pageTopLines, bool headerLines, bool musicParts, bool lyricParts)
{
    Score* score = CurrentScore::score();
    if (!score)
        return;
    if (pageTopLines)
        for (const auto& part : score->getHeader().getPageTopParts())
            part->markChanged();
    if (headerLines)
        for (const auto& part : score->getHeader().getHeaderParts())
            part->markChanged();
    if (!musicParts && !lyricParts)
        return;
    for (const auto& measure : score->getMeasures())
        for (const auto& part : measure->parts()) {
            const bool lyric = isLyricPart(*score, part->getPartIndex());
            // Each part answers to the switch of its own group, so lyrics can be marked without
            // the music and the other way round.
            if (lyric ? lyricParts : musicParts)
                part->markChanged();
        }
}

// Goes from content to display: first measure length, translation, line layout, caret, braille
// layout, view. Each later step can then work on what the earlier ones produced. The engine, view,
// caret and braille layout are optional, and a null one only drops its own step.
void EditScore::refresh()
{
    Score* score = CurrentScore::score();
    if (!score)
        return;
    score->updateFirstMeasureLength();
    if (m_engine)
        m_engine->translateScore(score);
    score->updateLineLayout(Score::PageTopMeasure);
    EditorView* view = TranslateServices::view.get();
    if (CaretMan* caret = view ? view->getCaret() : nullptr)
        caret->savePosition(-1, -1);
    if (BrailleLayout* layout = TranslateServices::layout.get())
        layout->relayout();
    if (view)
        view->refresh();
}
