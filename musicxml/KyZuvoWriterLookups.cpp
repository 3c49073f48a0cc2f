/*
 * Supplies lookups for a writer that turns a score's symbols and their braille into XML. Some are
 * plain table reads that depend on their arguments alone, such as key alterations, clef signs and
 * fingering texts. Others search m_symbol_list by index or by symbol address, so they give useful
 * answers while that list holds the part-measure being written. A third group goes through m_score
 * to whole part-measures and returns a neutral result when no score is set. Of the shared state,
 * getOmittedPartMeasure sets m_omitted and clearAlterations empties the accidental memory.
 */
#include "musicxml/KyZuvoWriter.h"

#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/PartKind.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPartType.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/SNoteAttr.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <array>

namespace {

// Steps 0 (C) to 6 (B) in the order sharps and flats enter a key signature.
constexpr std::array<int, 7> kSharpOrder { 3, 0, 4, 1, 5, 2, 6 };
constexpr std::array<int, 7> kFlatOrder { 6, 2, 5, 1, 4, 0, 3 };
constexpr int kSharpKey = 0;
constexpr int kFlatKey = 1;

struct ClefSign {
    const char* sign;
    int line;
    int octaveChange;
};
constexpr std::array<ClefSign, 15> kClefSigns { {
    { "G", 2, 0 }, { "F", 4, 0 }, { "C", 3, 0 }, { "C", 1, 0 }, { "C", 2, 0 }, { "C", 4, 0 }, { "C", 5, 0 },
    { "G", 1, 0 }, { "G", 2, 1 }, { "G", 2, -1 }, { "F", 3, 0 }, { "F", 5, 0 }, { "F", 4, 1 }, { "F", 4, -1 },
    { "percussion", 0, 0 },
} };

// Rows 0, 1 and 2 (row 3 reads as row 2), columns 0 to 5.
constexpr std::array<std::array<const char*, 6>, 3> kFingerings { {
    { "dummy", "1", "2", "3", "4", "5" },
    { "dummy", "1", "2", "3", "4", "0" },
    { "dummy", "i", "m", "a", "ch", "p" },
} };

bool isNoteOrRest(const Symbol& symbol)
{
    return symbol.kind() == eDNote || symbol.kind() == eDRest;
}

bool hasCode(const Symbol& symbol, int kind, int row, int column)
{
    return symbol.code() == makeSymbolCode(kind, row, column);
}

// A code without a dictionary entry yields empty text, so callers can append the result unchecked.
std::string brailleOf(int kind, int row, int column)
{
    const DiWord* entry = SymbolDictionary::instance().getEntry(kind, row, column);
    return entry ? entry->braille : std::string();
}

} // namespace

int KyZuvoWriter::keyAlterOf(int step, int count, int keyType)
{
    if (count <= 0)
        return 0;
    // Looks for the step among the first count entries of the order. With two sharps the entries
    // are 3 and 0, so F and C return 1 and every other step returns 0.
    const auto among = [&](const std::array<int, 7>& order) {
        for (int i = 0; i < count && i < static_cast<int>(order.size()); ++i)
            if (order[static_cast<std::size_t>(i)] == step)
                return true;
        return false;
    };
    if (keyType == kSharpKey)
        return among(kSharpOrder) ? 1 : 0;
    if (keyType == kFlatKey)
        return among(kFlatOrder) ? -1 : 0;
    return 0;
}

void KyZuvoWriter::clefSignOf(int clef, std::string& sign, int& line, int& octaveChange)
{
    // An unknown clef leaves the three outputs as the caller set them, so they need values before
    // the call.
    if (clef < 0 || clef >= static_cast<int>(kClefSigns.size()))
        return;
    const ClefSign& value = kClefSigns[static_cast<std::size_t>(clef)];
    sign = value.sign;
    line = value.line;
    octaveChange = value.octaveChange;
}

std::string KyZuvoWriter::fingeringTextOf(const Symbol& sign)
{
    const int row = sign.row() == 3 ? 2 : sign.row();
    const int column = sign.column();
    if (row < 0 || row >= static_cast<int>(kFingerings.size()) || column < 0 || column >= 6)
        return {};
    return kFingerings[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::string KyZuvoWriter::wordPrefixBraille(const Symbol& word) const
{
    if (!m_score)
        return {};
    const ScPart* part = m_score->getPart(word.getMeasureNo(), word.getPartIndex());
    if (!part)
        return {};
    int index = part->indexOf(&word);
    // Walks back from the word to the nearest expression sign of row 0, column 0. A negative index
    // means there was none, and the prefix is then empty.
    while (--index >= 0 && !hasCode(*part->getSymbol(index), eDExpress, 0, 0)) {
    }
    if (index < 0)
        return {};
    bool blank = false;
    bool prefix = false;
    // Collects what stands directly before that sign, moving backwards. Line and block changes are
    // stepped over by the empty branch, and the first symbol that fits no case ends the walk.
    for (int i = index - 1; i >= 0; --i) {
        const Symbol& symbol = *part->getSymbol(i);
        if (hasCode(symbol, eDSpace, 0, 0)) {
            blank = true;
        } else if (symbol.kind() == eDChangeLine || symbol.kind() == eDChangeBlock) {
        } else if (hasCode(symbol, eDContinue, 0, 0)) {
            prefix = true;
        } else if (prefix && (symbol.kind() == eDPartName || symbol.kind() == eDMeasureNo)) {
            // Reading backwards, a part name or measure number found before the continuation sign
            // cancels it; without a pending continuation sign, either one ends the walk instead.
            prefix = false;
        } else {
            break;
        }
    }
    std::string braille;
    // The output order is fixed here, continuation before space, whatever order the walk met them
    // in.
    if (prefix)
        braille += brailleOf(eDContinue, 0, 0);
    if (blank)
        braille += brailleOf(eDSpace, 0, 0);
    return braille;
}

int KyZuvoWriter::noteTypeColumn(const Symbol& note) const
{
    const int column = note.column();
    if (column <= 7)
        return column;
    // Column 8 has no value of its own here: it takes the column of the nearest earlier note or
    // rest with a column up to 7, and stays 8 if there is none.
    if (column == 8) {
        bool before = false;
        for (auto it = m_symbol_list.rbegin(); it != m_symbol_list.rend(); ++it) {
            if (*it == &note) {
                before = true;
                continue;
            }
            if (before && isNoteOrRest(**it) && (*it)->column() <= 7)
                return (*it)->column();
        }
        return 8;
    }
    if (column <= 12) {
        // Columns 9 to 12 take the column of the note they are linked to, or 0 when the link or
        // its target can't be found.
        const SymbolID* linked = note.getLinkedNoteId();
        const Symbol* target = linked && m_score ? m_score->findSymbol(*linked) : nullptr;
        return target ? target->column() : 0;
    }
    return 0;
}

Symbol* KyZuvoWriter::nextNoteOrRest(int index) const
{
    // The search includes index itself, and a negative index starts at 0.
    for (int i = std::max(index, 0); i < static_cast<int>(m_symbol_list.size()); ++i)
        if (isNoteOrRest(*m_symbol_list[static_cast<std::size_t>(i)]))
            return m_symbol_list[static_cast<std::size_t>(i)];
    return nullptr;
}

Symbol* KyZuvoWriter::previousNoteOrRest(int index) const
{
    // The search includes index itself. An index past the end is clamped to the last symbol, and
    // an empty list gives -1, which skips the loop.
    for (int i = std::min(index, static_cast<int>(m_symbol_list.size()) - 1); i >= 0; --i)
        if (isNoteOrRest(*m_symbol_list[static_cast<std::size_t>(i)]))
            return m_symbol_list[static_cast<std::size_t>(i)];
    return nullptr;
}

int KyZuvoWriter::lastAttachedIndex(const Symbol& note) const
{
    const int count = static_cast<int>(m_symbol_list.size());
    int i = 0;
    while (i < count && m_symbol_list[static_cast<std::size_t>(i)] != &note)
        ++i;
    // Steps past the note and stops before the first symbol that can't belong to it. If the note
    // isn't in the list, the loop is skipped and the last index is returned.
    for (++i; i < count; ++i) {
        const Symbol& symbol = *m_symbol_list[static_cast<std::size_t>(i)];
        // This comparison relies on the order of the kind values: a kind above eDBreath ends the
        // run, so a new kind must be placed with that in mind.
        if (symbol.kind() > eDBreath || symbol.kind() == eDNote)
            return i - 1;
        if (dynamic_cast<const SNoteAttr*>(&symbol)) {
            // A note attribute belongs to the note if its carrier id matches; one without a
            // carrier, or with another, ends the run.
            const SymbolID* carrier = symbol.getCarrierId();
            if (!carrier || !(*carrier == note.m_id))
                return i - 1;
        }
    }
    return count - 1;
}

int KyZuvoWriter::voiceCountOf(const ScPart& partMeasure)
{
    // The signs separate voices, so two of them make three voices.
    return 1 + partMeasure.countSymbolsOfKind(eDPartChord);
}

double KyZuvoWriter::startStepOf(const Symbol& symbol) const
{
    if (isNoteOrRest(symbol))
        return symbol.getStartStep();
    const auto at = std::find(m_symbol_list.begin(), m_symbol_list.end(), &symbol);
    // A sign that is no note or rest takes the start of the next one after it. A voice separator
    // ends this search, so the start doesn't come from another voice.
    for (auto it = at; it != m_symbol_list.end(); ++it) {
        if ((*it)->kind() == eDPartChord)
            break;
        if (isNoteOrRest(**it))
            return (*it)->getStartStep();
    }
    for (auto it = m_symbol_list.rbegin(); it != m_symbol_list.rend(); ++it) {
        if ((*it)->kind() == eDPartChord)
            return 0.0;
        if (isNoteOrRest(**it))
            return (*it)->getStartStep() + (*it)->getDuration();
    }
    return 0.0;
}

int KyZuvoWriter::collectProvisionalMeasures(std::vector<int>& list) const
{
    if (!m_score)
        return static_cast<int>(list.size());
    const int measures = std::min(m_measure_count, m_score->getMeasureCount());
    for (int m = 0; m < measures; ++m) {
        const int displayed = m_score->getPickupFlag() ? m : m + 1;
        for (int p = 0; p < m_score->getPartCount(); ++p) {
            const ScPart* part = m_score->getPart(m, p);
            // Packs measure and part into one number: displayed measure 4, first part, gives 4 *
            // 64 + 1 = 257. Entries are appended to what the list already holds, and the returned
            // size counts those too.
            if (part && part->isProvisionalMeasure())
                list.push_back(displayed * 64 + (p + 1));
        }
    }
    return static_cast<int>(list.size());
}

bool KyZuvoWriter::isLastMeasureEmpty() const
{
    if (!m_score || m_measure_count < 1)
        return false;
    // The first part that is neither lyrics nor chord names stands for the whole measure; the
    // other parts aren't looked at.
    int first = -1;
    for (int p = 0; p < m_score->getPartCount() && first < 0; ++p) {
        const ScPartType* type = m_score->getPartType(p);
        if (type && type->m_kind != kLyricPart && type->m_kind != kChordNamePart)
            first = p;
    }
    const ScPart* part = m_score->getPart(m_measure_count - 1, first);
    if (!part)
        return false;
    for (const Symbol* symbol : part->getSymbolArray()) {
        const int kind = symbol->kind();
        if (kind != eDSpace && kind != eDJumpMark && kind != eDChangeLine)
            return false;
    }
    return true;
}

bool KyZuvoWriter::nextMeasureStartsWithJumpMark(const ScPart& partMeasure) const
{
    if (!m_score)
        return false;
    const ScPart* next = m_score->getPart(partMeasure.getMeasureIndex() + 1, partMeasure.getPartIndex());
    if (!next || partMeasure.getMeasureIndex() < 0)
        return false;
    for (const Symbol* symbol : next->getSymbolArray()) {
        // A jump mark counts as long as no note or rest comes before it; other symbols may.
        if (isNoteOrRest(*symbol))
            return false;
        if (symbol->kind() == eDJumpMark)
            return true;
    }
    return false;
}

bool KyZuvoWriter::isBlankText(std::string_view text)
{
    // Empty text is blank too, while a tab counts as content.
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string KyZuvoWriter::numberToBraille(int number)
{
    // The number sign is written once, before the digits: 12 gives the sign, then digit 1, then
    // digit 2. A minus sign is dropped.
    std::string braille = brailleOf(eDNumberMode, 0, 0);
    for (char digit : intToText(number))
        if (digit >= '0' && digit <= '9')
            braille += brailleOf(eDNumber, 0, digit - '0');
    return braille;
}

std::string KyZuvoWriter::partText(const ScPart& partMeasure)
{
    std::string text;
    for (const Symbol* symbol : partMeasure.getSymbolArray()) {
        if (symbol->kind() == eDSpace) {
            // Spaces before the first text are dropped, while later ones, including trailing ones,
            // are kept.
            if (!text.empty())
                text += ' ';
        } else if (symbol->m_word && symbol->m_word->textType == 0) {
            text += symbol->m_word->text;
        }
    }
    return text;
}

ScPart* KyZuvoWriter::getOmittedPartMeasure(int measure, int part)
{
    if (!m_score || measure < 0 || measure >= m_score->getMeasureCount())
        return nullptr;
    // The flag is set even if the caller ignores the returned part, as writeMeasure does; a
    // measure out of range leaves it unchanged.
    m_omitted = 1;
    return m_score->getPart(measure, part);
}

void KyZuvoWriter::clearAlterations()
{
    m_accidental_memory.clear();
}

std::string KyZuvoWriter::intToText(int value)
{
    return std::to_string(value);
}
