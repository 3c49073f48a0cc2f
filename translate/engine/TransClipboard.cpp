// Cut, copy and paste through the clipboard formats "DotwenTenji" and
// "DotwenTenjiAP", and the copy and paste of whole measures.

#include "translate/engine/Trans.h"

#include "model/symbols/SymbolAccess.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/CaretMan.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/score/ScoreUtilities.h"
#include "model/symbols/Symbol.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/TranslateServices.h"
#include "translate/engine/EngineTexts.h"

using symbol_access::isBarOrEndLine;

namespace {

} // namespace

void Trans::registerClipboardFormats()
{
    m_tenjiFormat = kTenjiFormat;
    m_tenjiAllPartsFormat = kTenjiAllPartsFormat;
}

// The plain format is tried first and wins when both are present. `format` is left untouched when
// the answer is false.
bool Trans::getClipboardFormat(const platform::ClipboardContents& data, std::string& format) const
{
    for (const char* name : {kTenjiFormat, kTenjiAllPartsFormat})
        if (data.hasFormat(name)) {
            format = name;
            return true;
        }
    return false;
}

// Tests only that a format is present. The data may still fail to decode, which paste() and
// easyPaste() report with a warning.
bool Trans::isClipboardAvailable(const platform::ClipboardContents& data) const
{
    std::string format;
    return getClipboardFormat(data, format);
}

// An empty result means either that no format was found or that the bytes did not decode. `format`
// is filled before decoding, so it can be set even when no block comes back; callers that must
// tell the two cases apart call getClipboardFormat() first.
std::optional<ClipboardBlock> Trans::readClipboardBlock(const platform::ClipboardContents& data,
    std::string* format) const
{
    std::string found;
    if (!getClipboardFormat(data, found))
        return std::nullopt;
    if (format)
        *format = found;
    const std::vector<std::uint8_t>* bytes = data.find(found);
    return bytes ? decodeBlock(*bytes) : std::nullopt;
}

// Answers 3 for no readable block, 2 for a plain block of one part, 1 for other blocks, and 0 for
// an all-parts block that fits the score. An all-parts block of 4 parts gives 0 in a score of 4
// parts but 1 in a score of 3, or when there is no score.
int Trans::getClipboardKind() const
{
    const platform::ClipboardContents data = platform::Clipboard::contents({kTenjiFormat, kTenjiAllPartsFormat});
    std::string format;
    const std::optional<ClipboardBlock> block = readClipboardBlock(data, &format);
    if (!block)
        return 3;
    if (format == kTenjiFormat)
        return block->partCount() == 1 ? 2 : 1;
    const Score* score = m_score ? m_score : CurrentScore::score();
    return score && block->partCount() == score->getPartCount() ? 0 : 1;
}

// Only builds the data; the caller puts it on the clipboard. The codes come from m_selectedCodes,
// so they must be up to date with the selected ids.
platform::ClipboardData Trans::copyToClipboard(bool cut)
{
    platform::ClipboardData data{kTenjiFormat, encodeSymbolList(m_selectedCodes)};
    m_clipboardCount = getSelectedCount();
    if (m_talker)
        m_talker->talkCutCopy(m_clipboardCount, m_selectedCodes, cut);
    return data;
}

// Both ends of each range are included and count from 0, so equal first and last values copy a
// single part or measure. A range outside the score is refused before m_clipboardCount changes.
std::optional<platform::ClipboardData> Trans::copyRange(int firstPart, int lastPart, int firstMeasure,
    int lastMeasure)
{
    const Score* score = m_score ? m_score : CurrentScore::score();
    if (!score || firstPart < 0 || lastPart < firstPart || lastPart >= score->getPartCount() || firstMeasure < 0
        || lastMeasure < firstMeasure || lastMeasure >= score->getMeasureCount())
        return std::nullopt;
    const int total = score->countSymbols(firstPart, lastPart, firstMeasure, lastMeasure);
    m_clipboardCount = total;
    return platform::ClipboardData{kTenjiFormat,
        encodePartBlock(score->collectSymbolCodes(firstPart, lastPart, firstMeasure, lastMeasure))};
}

std::optional<platform::ClipboardData> Trans::easyCopy(int firstMeasure, int lastMeasure)
{
    const Score* score = m_score ? m_score : CurrentScore::score();
    if (!score)
        return std::nullopt;
    std::optional<platform::ClipboardData> data = copyRange(0, score->getPartCount() - 1, firstMeasure, lastMeasure);
    // The content is an ordinary part block; only this format name lets getClipboardKind() answer
    // 0 for it.
    if (data)
        data->format = kTenjiAllPartsFormat;
    return data;
}

void Trans::cut()
{
    CaretMan* caret = viewCaret();
    if (!hasSelection() || !m_score || !caret)
        return;
    // The copy reads the selection, so it has to happen before the deletion below.
    platform::Clipboard::setData(copyToClipboard(true));
    Score& score = *m_score;
    openStep(score);
    const int measure = caret->getMeasure();
    if (measure >= 0) {
        int lastMeasure = measure;
        // A selection ending in a bar or end line counts as reaching into the next measure, and
        // then everything to the end of the score is recorded. With the caret in measure 3 of 10,
        // a last symbol that is a note in measure 3 records 1 measure, while the bar line of
        // measure 3 gives lastMeasure 4 and records 7.
        if (const Symbol* last = score.findSymbol(m_selectedIds.back()))
            lastMeasure = last->m_id.getMeasureNo() + (isBarOrEndLine(last->kind()) ? 1 : 0);
        const int count = lastMeasure == measure ? 1 : score.getMeasureCount() - measure;
        m_undo.recordParts(measure, caret->getPart(), count);
    } else {
        m_undo.recordAllHeader(score.getHeader());
    }
    // True when the caret stands at the front of the selection. With the caret at column 5 and a
    // length of 3, anchor 8 means the front, whereas anchor 2 means the end, and the caret then
    // has to go back 3 cells. These values are taken before the deletion so that they describe the
    // selection as it was.
    const bool caretStays = m_anchorColumn == caret->getColumn() + m_selectedLength;
    const int selected = getSelectedCount();
    const int length = m_selectedLength;
    deleteSelection(&score, true);
    if (selected > 1 && !caretStays)
        caret->moveByCells(-length);
    relayoutAfterEdit(score, caret->getMeasure());
    clearViewSelection();
}

int Trans::paste(const platform::ClipboardContents& data)
{
    CaretMan* caret = viewCaret();
    std::string format;
    if (!getClipboardFormat(data, format) || !m_score || !caret)
        return 0;
    const std::optional<ClipboardBlock> block = readClipboardBlock(data, nullptr);
    if (!block) {
        platform::MsgBox::show(engine_texts::kBrokenClipboard.text(), platform::MbButtons::Ok,
            platform::MbIcon::Warning);
        return 0;
    }
    // A single part goes in at the caret like typed signs. Several parts go through pasteRange(),
    // which inserts at the start of the caret's measure.
    if (block->partCount() < 2) {
        const std::vector<SymbolCode>& codes = block->parts.front();
        inputSymbols(m_score, caret, static_cast<int>(codes.size()), codes.data());
    } else {
        pasteRange(1, *block);
    }
    clearViewSelection();
    if (m_talker)
        m_talker->talkLang(engine_texts::kSpokenPaste.japanese, engine_texts::kSpokenPaste.english, 0);
    return 1;
}

bool Trans::easyPaste(int repeatCount, int measure, int part)
{
    CaretMan* caret = viewCaret();
    if (!caret)
        return false;
    const platform::ClipboardContents data = platform::Clipboard::contents({kTenjiFormat, kTenjiAllPartsFormat});
    std::string format;
    if (!getClipboardFormat(data, format))
        return false;
    const std::optional<ClipboardBlock> block = readClipboardBlock(data, nullptr);
    if (!block) {
        platform::MsgBox::show(engine_texts::kBrokenClipboard.text(), platform::MbButtons::Ok,
            platform::MbIcon::Warning);
        return false;
    }
    // pasteRange() takes its target from the caret, so the caret must reach the requested place
    // first; if it cannot, nothing is pasted.
    if (!caret->moveToPart(measure, part, false, false))
        return false;
    pasteRange(repeatCount, *block);
    clearViewSelection();
    if (m_talker)
        m_talker->talkPlain(engine_texts::kSpokenPaste.japanese);
    return true;
}

// Pastes the block's parts downwards from the caret's part, starting at the head of its measure.
// The refusals come before openStep(), so a refused paste leaves no undo step.
int Trans::pasteRange(int repeatCount, const ClipboardBlock& block)
{
    CaretMan* caret = viewCaret();
    if (!m_score || !caret || block.parts.empty())
        return 0;
    Score& score = *m_score;
    const int measure = caret->getMeasure();
    if (measure == Score::BlankLineMeasure) {
        platform::MsgBox::show(engine_texts::load(engine_texts::kBlankLineInput));
        return 0;
    }
    const int firstPart = caret->getPart();
    if (measure >= 0)
        for (int k = 0; k < block.partCount(); ++k) {
            const ScPart* target = score.getPart(measure, firstPart + k);
            // The block may have more parts than the score has below the caret; those parts have
            // no target to check.
            if (!target)
                break;
            if (target->getSymbolCount() > 0 && !isOutputLine(score, *target, 0)) {
                platform::MsgBox::show(engine_texts::kNonOutputPaste);
                return 0;
            }
        }
    if (measure < 0)
        return 0;

    // Surplus parts are dropped: a block of 4 parts pasted at part 2 of a 4-part score has 2
    // receiving parts.
    const int receiving = std::min(block.partCount(), score.getPartCount() - firstPart);
    openStep(score);
    // Recording runs to the last measure because a pasted block can span several measures.
    for (int k = 0; k < receiving; ++k)
        m_undo.recordParts(measure, firstPart + k, score.getMeasureCount() - measure);
    m_clipboardCount = block.symbolTotal();
    setRecorders();

    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    // A count of zero or less still pastes once.
    const int repeats = std::max(repeatCount, 1);
    int pasted = 0;
    for (int k = 0; k < receiving; ++k) {
        const int part = firstPart + k;
        const std::vector<SymbolCode>& codes = block.parts[static_cast<std::size_t>(k)];
        std::vector<const DiWord*> entries;
        entries.reserve(codes.size() * static_cast<std::size_t>(repeats));
        // The whole sequence is repeated, not each sign: codes A B with 2 repeats give A B A B.
        for (int r = 0; r < repeats; ++r)
            for (SymbolCode code : codes)
                entries.push_back(dictionary.entryForCode(code));
        caret->moveToPart(measure, part, false, false);
        // The measure is read back from the caret after the move; the original one serves when the
        // caret ends up outside the measures.
        const int at = caret->getMeasure() >= 0 ? caret->getMeasure() : measure;
        if (at > 0) {
            const ScPart* previous = score.getPart(at - 1, part);
            // A part is not filled behind an empty or absent measure. Breaking here also leaves
            // the parts below untouched.
            if (!previous || previous->getSymbolCount() == 0)
                break;
        }
        insertSymbolsAt(&score, at, part, 0, static_cast<int>(entries.size()), entries.data());
        ++pasted;
    }
    // A paste that stopped part-way keeps what it inserted: the layout and
    // the modified flag follow it all the same.
    if (pasted == 0) {
        // Nothing was inserted, so the step opened above must not stay in the history.
        dropUnchangedStep();
        return 0;
    }
    relayoutAfterEdit(score, Score::PageTopMeasure);
    // Compared with the receiving parts, so parts dropped for lack of room do not count as a
    // failure, while stopping early does.
    return pasted == receiving ? 1 : 0;
}
