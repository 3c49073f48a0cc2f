// The Translate command: page top lines first, then the header lines, then
// every untranslated part-measure, part by part and measure by measure. Each
// part-measure starts from the state the one before it left; a translation
// that changes that state marks the next one for translation, so a change
// travels only as far as it makes a difference.

#include "translate/engine/Trans.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/CaretMan.h"
#include "model/score/ChangedParts.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/score/ScoreUtilities.h"
#include "model/symbols/Symbol.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/TranslateServices.h"
#include "translate/engine/TrPartTexts.h"
#include "translate/tree/TrBits.h"

#include <map>
#include <utility>
#include <vector>

namespace {

// The values of the result that is passed by reference through the translation methods. kStop ends
// the running loop and keeps translateScore from starting the next phase; a failure that leaves
// kGoOn lets the pass continue.
constexpr int kGoOn = 6;
constexpr int kStop = 7;
constexpr std::uint32_t kPlaceholderOfRepeat = 2;
constexpr std::uint32_t kPlaceholderOfLength = 4;
constexpr int kHeaderSignatureLine = 7;

ScPart* headerPart(Score& score, int index)
{
    auto& parts = score.getHeader().getHeaderParts();
    return index >= 0 && index < static_cast<int>(parts.size()) ? parts[static_cast<std::size_t>(index)].get()
                                                                : nullptr;
}

} // namespace

void Trans::translateAll(int withUndo)
{
    Score* score = m_score != nullptr ? m_score : CurrentScore::score();
    if (score == nullptr)
        return;
    if (CaretMan* caret = viewCaret())
        caret->savePosition(-1, -1);
    if (withUndo != 0) {
        // The undo records must come before translateScore, which rewrites symbols, flags and
        // start and end states; taken later they would hold the translated score.
        m_undo.beginStep();
        m_undo.recordScore(*score);
        m_undo.recordAllHeader(score->getHeader());
        if (ScLayout* layout = CurrentScore::layout())
            m_undo.recordLayout(CurrentScore::layoutIndex(), *layout);
    }
    translateScore(score);
    score->updateLineLayout(-2);
    if (CaretMan* caret = viewCaret())
        caret->savePosition(-1, -1);
    relayoutView();
    clearViewSelection();
}

void Trans::translateScore(Score* score)
{
    if (score == nullptr)
        return;
    m_trPart.setInteractive(1);
    m_transError = 0;
    int result = kGoOn;
    translateTopLineParts(score, result);
    // A failure accepted with "go ahead" in the top lines is not forgotten
    // by the header lines: "translation okey" is spoken only when nothing failed.
    const int topLineError = m_transError;
    if (result != kStop) {
        translateHeaderParts(score, result);
        m_transError |= topLineError;
    }
    if (result != kStop) {
        // prepareStartState leaves the start state of measure 0 as it finds it, so the signatures
        // and clefs have to be put there before the measures are translated.
        initFirstMeasureStates(score);
        translateChangedParts(score, result);
    }
    m_trPart.setInteractive(0);
    if (result != kStop && m_transError == 0 && m_engine != nullptr)
        talk(tr_texts::kTranslationOkey.text(), 0);
}

void Trans::translateTopLineParts(Score* score, int& result)
{
    m_transError = 0;
    if (score == nullptr)
        return;
    auto& parts = score->getHeader().getPageTopParts();
    for (std::size_t i = 0; i < parts.size() && result != kStop; ++i)
        translatePart(score, parts[i].get(), result, TrPart::kNormalMode);
}

// Translates the header lines, then reads the signatures out of their symbols and compares them
// with the start state of the first part-measure. A difference marks measure 0 of the parts
// changed, so translateChangedParts takes them up.
void Trans::translateHeaderParts(Score* score, int& result)
{
    if (score == nullptr)
        return;
    const bool hasMeasures = score->getMeasureCount() > 0;
    int firstLength = 0;
    int firstKeyCount = 0;
    int firstKeyKind = 5;
    if (hasMeasures) {
        if (const ScPart* first = score->getPart(0, 0)) {
            firstLength = first->getStartMode().m_measure_steps;
            firstKeyCount = first->getStartMode().m_key_count;
            firstKeyKind = first->getStartMode().m_key_kind;
        }
    }
    m_transError = 0;
    auto& parts = score->getHeader().getHeaderParts();
    for (std::size_t i = 0; i < parts.size() && result != kStop; ++i)
        translatePart(score, parts[i].get(), result, TrPart::kNormalMode);

    // The earliest signatures in header order win.
    int length = 0;
    int groupLength = 0;
    int keyCount = 0;
    int keyKind = firstKeyKind;
    bool keyFound = false;
    ScPart* signatureLine = nullptr;
    // Runs backwards and overwrites, so the last value written is the earliest one. Key and time
    // are tracked apart and may come from different lines. A key at row 4, column 2 gives kind 1
    // and count 3.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        const auto& symbols = (*it)->getSymbols();
        for (auto s = symbols.rbegin(); s != symbols.rend(); ++s) {
            const Symbol& symbol = **s;
            if (symbol.kind() == eDKey) {
                keyKind = symbol.row() % 3;
                keyCount = symbol.column() + 1;
                keyFound = true;
            } else if (symbol.kind() == eDTime) {
                length = symbol.getMeasureSteps();
                groupLength = symbol.getMeasureGroupSteps();
                signatureLine = it->get();
            }
        }
    }
    if (!keyFound)
        keyCount = 0;
    if (signatureLine != nullptr)
        signatureLine->setHeaderType(kHeaderSignatureLine);
    if (!hasMeasures || (length == firstLength && keyCount == firstKeyCount && keyKind == firstKeyKind))
        return;
    if (m_undo.hasPendingStep() || m_undo.canUndo())
        m_undo.recordMeasure(score->getMeasure(0));
    for (int p = 0; p < score->getPartCount(); ++p) {
        ScPart* first = score->getPart(0, p);
        if (first == nullptr)
            continue;
        if (!first->isChanged())
            first->markChanged();
        if ((first->getFlags() & (kPlaceholderOfRepeat | kPlaceholderOfLength)) != 0
            || first->hasSymbolOfKind(eDMeasureRepeat)) {
            m_undo.recordParts(0, p, score->getMeasureCount());
            mergeProvisionalMeasures(first, -1);
        }
    }
    for (int p = 0; p < score->getPartCount(); ++p)
        if (ScPart* first = score->getPart(0, p))
            first->getStartMode().m_measure_steps = static_cast<std::uint16_t>(groupLength);
}

// Writes the opening state of the score into measure 0 of the parts. Without a time signature
// beats, beat type and length are 0; without a key the count is 0 and the kind 2. A part without a
// part type keeps its clef.
void Trans::initFirstMeasureStates(Score* score)
{
    if (score == nullptr || score->getMeasureCount() == 0)
        return;
    int beats = 0;
    int beatType = 0;
    int length = 0;
    const DiWord* time = score->findTimeSignature();
    if (time != nullptr) {
        getTimeSignatureValues(time, beats, beatType);
        length = timeSignatureSteps(time);
    }
    const DiWord* key = score->findKeySignature();
    // The key kind is derived as the header scan derives it: the row modulo 3.
    const int keyCount = key != nullptr ? key->column() + 1 : 0;
    const int keyKind = key != nullptr ? key->row() % 3 : 2;
    for (int p = 0; p < score->getPartCount(); ++p) {
        ScPart* first = score->getPart(0, p);
        if (first == nullptr)
            continue;
        ScPartMode& start = first->getStartMode();
        if (const ScPartType* type = score->getPartType(p))
            start.m_clef = static_cast<std::uint16_t>(type->m_clef);
        start.m_beats = beats;
        start.m_beat_type = beatType;
        start.m_measure_steps = static_cast<std::uint16_t>(length);
        start.m_key_count = static_cast<std::uint16_t>(keyCount);
        start.m_key_kind = static_cast<std::uint16_t>(keyKind);
    }
}

void Trans::translateChangedParts(Score* score, int& result)
{
    if (score == nullptr || score->getMeasureCount() == 0)
        return;
    // Part by part, measure by measure: a part-measure that a translation
    // marks changed after the one translated is reached in this same pass.
    using Place = std::pair<int, int>; // part, measure
    // Ordered by part and then by measure, so begin() is the next place to translate. emplace
    // ignores a place that is already queued.
    std::map<Place, ScPart*> queue;
    // Places before `from` are left out, so the pass moves forward and does not come back to a
    // part-measure it has dealt with.
    const auto enqueue = [&queue](const std::vector<ScPart*>& parts, const Place& from) {
        for (ScPart* part : parts)
            if (const Place place{part->getPartIndex(), part->getMeasureIndex()}; place >= from)
                queue.emplace(place, part);
    };
    ChangedParts::Recording recording(score->changedParts());
    enqueue(score->getChangedParts(), Place{0, 0});
    while (!queue.empty()) {
        // Copied out of the map, because the erase on the next line destroys the node.
        const auto [place, queued] = *queue.begin();
        queue.erase(queue.begin());
        const auto [p, m] = place;
        ScPart* part = score->getPart(m, p);
        // The queued pointer is compared but not dereferenced: inserting or merging measures can
        // leave it pointing to a part that has moved or is gone. Gathering from this place on,
        // itself included, finds the measures at their new numbers.
        if (part != queued) {
            // The measures moved under the queue: gather it afresh from here.
            queue.clear();
            enqueue(score->getChangedParts(), place);
            continue;
        }
        if (part == nullptr || part->getSymbolCount() == 0 || !part->isChanged())
            continue;
        translatePart(score, part, result, TrPart::kNormalMode);
        if (result == kStop)
            return;
        const bool trivial = m == score->getMeasureCount() - 1 && part->getSymbolCount() <= 1;
        if (!trivial)
            if (EditorView* view = TranslateServices::view.get())
                view->setModified(true);
        // Translating part 0, measure 3 may mark measure 4. That enters as (0, 4) and is taken
        // before (1, 0), so its own effect on measure 5 is followed in turn.
        enqueue(recording.take(*score), Place{p, m + 1});
    }
}

// Returns 1 when the part-measure was translated or its failure was accepted, else 0. A 0 with
// result unchanged means that there was nothing to do or that the closing bar line is missing;
// result becomes kStop when the translation failed and was not accepted.
int Trans::translatePart(Score* score, ScPart* part, int& result, int mode)
{
    if (score == nullptr || part == nullptr || !part->isChanged() || part->getSymbolCount() == 0)
        return 0;
    const int measure = part->getMeasureIndex();
    const int partIndex = part->getPartIndex();
    bool merged = false;
    if (measure >= 0 && isProvisional(*part)) {
        mergeProvisionalMeasures(part, -1);
        part = score->getPart(measure, partIndex);
        merged = true;
        if (part == nullptr)
            return 0;
    }
    if (measure >= 0 && !merged) {
        const ScPart* previous = measure > 0 ? score->getPart(measure - 1, partIndex) : nullptr;
        const bool afterEndLine = previous != nullptr && previous->getSymbolCount() > 0
                               && previous->getSymbol(previous->getSymbolCount() - 1)->kind() == eDEndLine;
        if (!afterEndLine) {
            bool closed = false;
            bool passed = false;
            // A bar or end line anywhere in the measure closes it; line and block changes and
            // special lines do not count either way. A note, a bar line and a line change are
            // closed, a lone line change is let through, and a single note is refused.
            for (int i = part->getSymbolCount() - 1; i >= 0; --i) {
                const int kind = part->getSymbol(i)->kind();
                if (kind == eDChangeLine || kind == eDChangeBlock || kind == eDSpecialLine)
                    continue;
                if (kind == eDBarLine || kind == eDEndLine) {
                    closed = true;
                    break;
                }
                passed = true;
            }
            if (!closed && passed) {
                // With a pickup the measure of index 0 is shown as 0, without one as 1: index 4 is
                // shown as 4 or as 5.
                const int shown = score->getPickupFlag() != 0 ? measure : measure + 1;
                if (m_trPart.getInteractive() != 0)
                    platform::MsgBox::show(tr_texts::format(tr_texts::kInputTillBar,
                                                            {std::to_string(partIndex + 1), std::to_string(shown)}));
                m_transError = 1;
                return 0;
            }
        }
    }
    prepareStartState(score, part);
    m_trPart.prepare(score, part, mode);
    if (!m_trPart.translate()) {
        m_transError = 1;
        if (m_trPart.getGoAhead() != 0) {
            // The end state is set to the start state, so the next measure continues as though
            // this one had changed nothing. The changed flag is not cleared on this path.
            part->getEndMode() = part->getStartMode();
            return 1;
        }
        result = kStop;
        return 0;
    }

    part->setFlags(part->getFlags() & ~ScPart::kChangedFlag);
    part->getEndMode() = m_trPart.getState().partMode;
    if (measure == Score::PageTopMeasure)
        return 1;
    if (measure == Score::HeaderMeasure) {
        // The state goes to the next header line that has symbols. If that line started from
        // another state it is marked changed, and the loop of translateHeaderParts, which goes by
        // rising index, reaches it in the same pass.
        auto& parts = score->getHeader().getHeaderParts();
        for (int i = partIndex + 1; i < static_cast<int>(parts.size()); ++i) {
            ScPart* next = parts[static_cast<std::size_t>(i)].get();
            if (next->getSymbolCount() == 0)
                continue;
            if (!next->isChanged() && !next->getStartMode().equals(part->getEndMode())) {
                next->markChanged();
                result = kGoOn;
            }
            break;
        }
        return 1;
    }
    if (partIndex == 0)
        markSignatureBlock(*part);
    // An open measure repeat takes up several measures. A provisional measure after it is merged
    // before new placeholders are inserted, and the later measures of the part are marked changed,
    // since the insertion moves them.
    if ((m_trPart.getState().modeFlags & mode_bits::kMeasureRepeatOpen) != 0) {
        if (ScPart* following = score->getPart(measure + 1, partIndex))
            mergeProvisionalMeasures(following, -1);
        for (int m = measure + 1; m < score->getMeasureCount(); ++m)
            if (ScPart* later = score->getPart(m, partIndex))
                later->markChanged();
        part->setFlags(part->getFlags() | kPlaceholderOfLength);
        int type = 0;
        int first = 0;
        int second = 0;
        part->getMeasureRepeat(type, first, second);
        int count = 0;
        std::uint32_t flag = kPlaceholderOfLength;
        // Types 0 and 2 take one less than second, type 1 the distance from first to second, type
        // 3 one less than first: second 4 gives 3 placeholders, first 2 with second 5 gives 3,
        // first 3 gives 2. Smaller values leave the count at 0.
        if ((type == 0 || type == 2) && second >= 2)
            count = second - 1;
        else if (type == 1 && second - first >= 1)
            count = second - first;
        else if (type == 3 && first >= 1) {
            count = first - 1;
            flag = kPlaceholderOfRepeat;
        }
        insertRepeatPlaceholders(part, count, flag);
        // From here on part is the last placeholder, so the state is handed to the measure after
        // the whole repeat. With count 0 it is the same measure as before.
        part = score->getPart(measure + count, partIndex);
        if (part == nullptr)
            return 1;
    }
    ScPart* next = score->getPart(part->getMeasureIndex() + 1, partIndex);
    if (next == nullptr || next->getSymbolCount() == 0)
        return 1;
    // A neighbour that already starts from this end state is left as it is, which is where a
    // change stops spreading. One already marked needs nothing more.
    if (!next->isChanged() && !next->getStartMode().equals(part->getEndMode())) {
        if (isProvisional(*next))
            mergeProvisionalMeasures(next, -1);
        else
            next->markChanged();
        result = kGoOn;
    }
    return 1;
}

// Makes room for count measures of this part after the repeat and fills them in as already
// translated, so translateChangedParts passes over them.
void Trans::insertRepeatPlaceholders(ScPart* part, int count, std::uint32_t flag)
{
    if (part == nullptr || count <= 0 || m_score == nullptr)
        return;
    Score& score = *m_score;
    const int measure = part->getMeasureIndex();
    const int partIndex = part->getPartIndex();
    score.shiftPart(partIndex, measure + 1, count);
    ScPart* origin = score.getPart(measure, partIndex);
    if (origin == nullptr)
        return;
    for (int i = 1; i <= count; ++i) {
        ScPart* made = score.getPart(measure + i, partIndex);
        if (made == nullptr)
            continue;
        // Start and end state are both the end state of the repeat, so the measure after the
        // placeholders reads the same state as if it followed the repeat directly.
        made->getStartMode() = origin->getEndMode();
        made->getEndMode() = origin->getEndMode();
        made->setFlags((made->getFlags() | flag) & ~ScPart::kChangedFlag);
    }
    // The last symbol of the repeat moves to the last placeholder and is not copied: a repeat in
    // measure 5 with count 3 gives up its last symbol to measure 8.
    if (origin->getSymbolCount() > 0)
        if (ScPart* last = score.getPart(measure + count, partIndex))
            last->addSymbol(origin->takeSymbolAt(origin->getSymbolCount() - 1));
}

// Gives a part-measure the state it starts from and marks it changed. Measure 0 falls through the
// cases below and keeps what initFirstMeasureStates wrote.
int Trans::prepareStartState(Score* score, ScPart* part)
{
    if (score == nullptr || part == nullptr)
        return 1;
    const int measure = part->getMeasureIndex();
    const int index = part->getPartIndex();
    if (measure > 0) {
        if (const ScPart* previous = score->getPart(measure - 1, index))
            part->getStartMode() = previous->getEndMode();
        if (isProvisional(*part))
            mergeProvisionalMeasures(part, -1);
    } else if (measure == Score::HeaderMeasure && index > 0) {
        if (const ScPart* previous = headerPart(*score, index - 1))
            part->getStartMode() = previous->getEndMode();
    } else if (measure < 0) {
        ScPartMode& start = part->getStartMode();
        start.clear();
        start.m_di_mode = DiMode{};
        start.m_key_kind = 2;
        start.m_measure_steps = 0;
        start.m_key_count = 0;
        start.m_beats = 0;
        start.m_beat_type = 0;
        start.m_clef = 17;
        if (score->getLanguage() == 1)
            start.m_di_mode.m_on_bits |= ScPart::kKanaModeBit;
    }
    part->setFlags(part->getFlags() | ScPart::kChangedFlag);
    return 1;
}
