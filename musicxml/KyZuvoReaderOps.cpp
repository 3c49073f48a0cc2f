/*
 * Turns names, digits, text and stored braille codes into dictionary signs and puts them into the
 * measures and header lines of m_score. appendEntriesFromText makes the entries, and the place
 * methods add entries to m_current_part or to a header line they create. m_current_part is the
 * shared write position; the place methods may move or clear it, so a caller cannot count on it
 * staying put. The lyric steps at the end walk over measures that exist already, so they belong
 * after those are made.
 */
#include "musicxml/KyZuvoReader.h"

#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/PartKind.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "translate/edit/EditScore.h"
#include "translate/text/TextToBraille.h"

#include <array>
#include <utility>

namespace {

constexpr int kLineChangeWords = 4;   // leading blanks of words placed in a measure's own line
constexpr int kNextLineWords = 6;     // leading blanks when a words line already exists
constexpr int kWordsHeaderType = 8;   // header lines made of words ended by a line change
constexpr float kContinueOrder = 19.99F;
// The metronome signs of a header line (kind eDTempoNote, row 0) by column:
// the dot, the equals sign, the range to a second value, then the notes from
// the half note down.
constexpr int kTempoDotColumn = 0;
constexpr int kTempoEqualsColumn = 1;
constexpr int kTempoSecondColumn = 2;
constexpr int kTempoFirstNoteColumn = 3;
constexpr int kHalfNoteIndex = 1;  // in the note value names read from "type"

const DiWord* entry(int kind, int row, int column)
{
    return SymbolDictionary::instance().getEntry(kind, row, column);
}

void append(ScPart& part, const DiWord* word)
{
    if (word)
        part.createSymbol(word);
}

bool isHeaderOrPageTop(const ScPart* part)
{
    return part && (part->getMeasureIndex() == -1 || part->getMeasureIndex() == -2);
}

// The place of a sign among the signs of one note or rest; a rest stands
// where a note does, before its dots and the signs that follow it.
float orderValue(const DiWord* word)
{
    if (!word)
        return 0.0F;
    if (word->kind() == eDRest)
        return SymbolDictionary::instance().getKind(eDNote).order;
    return word->kind() == eDContinue ? kContinueOrder : word->getKindOrder();
}

bool isLyricPart(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type && type->m_kind == kLyricPart;
}

// The part takes the header count as its index, so it is built before it joins. The header then
// owns it, and the returned reference stays valid because only the pointer moves.
ScPart& newHeaderPart(Score& score, std::optional<int> headerType)
{
    auto part = std::make_unique<ScPart>(Score::HeaderMeasure, score.getHeaderCount());
    ScPart& made = *part;
    if (headerType)
        score.appendHeaderPart(*headerType, std::move(part));
    else
        score.getHeader().getHeaderParts().push_back(std::move(part));
    return made;
}

} // namespace

// A stored braille code wins over the text; only without one is the text used, with unsupported
// characters replaced and braille set to false. New entries go behind what list already holds, so
// a caller may put an opening sign in first, as readPartList does.
void KyZuvoReader::appendEntriesFromText(const std::string& code, const std::string& text,
    std::vector<const DiWord*>& list, int noteEntry, int lineChange, int alternativePeriod, int startPosition,
    int japaneseRules, int dropAlternativePeriod)
{
    std::string input = code;
    bool braille = true;
    if (code.empty()) {
        input = text;
        replaceUnsupportedChars(input);
        braille = false;
    }
    std::vector<const DiWord*> entries;
    EditScore::instance().textToBraille(input, entries, braille, noteEntry != 0, lineChange != 0,
        alternativePeriod != 0, startPosition, japaneseRules != 0, dropAlternativePeriod != 0);
    list.insert(list.end(), entries.begin(), entries.end());
}

// With a pickup measure, number 1 gives index 1; without one it gives 0. Number 0 then gives -1,
// which setCurrentPart turns down.
int KyZuvoReader::measureIndexFromNumber(int number) const
{
    return m_pickup ? number : number - 1;
}

// Two characters stand for one blank, so 6 give 3, and so do 7.
void KyZuvoReader::readBlankWidth(XmlElement* blank)
{
    m_indent_count = static_cast<int>(m_document.getAttribute(blank, zuvo::kBCode).size() / 2);
}

// Counts as well as answers, so call it once for each sign. A kind without a repeat flag gets true
// the first time and false from then on, until the counts are reset. An unloaded dictionary makes
// no kind repeatable.
bool KyZuvoReader::mayAddSign(int kind)
{
    if (kind < 0 || kind >= kSignKindCount)
        return false;
    if (m_sign_counts.size() < static_cast<std::size_t>(kSignKindCount))
        m_sign_counts.resize(kSignKindCount, 0);
    const long count = ++m_sign_counts[static_cast<std::size_t>(kind)];
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    const bool repeats = dictionary.isLoaded() && dictionary.getKind(kind).repeatFlag() != 0;
    return repeats || count < 2;
}

// Lowest order comes first, but equal signs may change places: orders 2, 2, 1 end with the two 2s
// reversed.
void KyZuvoReader::sortPendingSigns()
{
    for (std::size_t i = 0; i + 1 < m_pending_signs.size(); ++i)
        for (std::size_t j = i + 1; j < m_pending_signs.size(); ++j)
            if (orderValue(m_pending_signs[i]) > orderValue(m_pending_signs[j]))
                std::swap(m_pending_signs[i], m_pending_signs[j]);
}

// Appends a whole mark or nothing: on failure, list is cut back to its size on entry. The pending
// signs are sorted here but not removed.
void KyZuvoReader::buildMetronomeMark(std::string_view perMinute, std::vector<const DiWord*>& list)
{
    if (perMinute.empty())
        return;
    sortPendingSigns();
    const std::size_t first = list.size();
    bool hasBeatUnit = false;
    for (const DiWord* sign : m_pending_signs) {
        if (!sign)
            continue;
        // The beat unit is read as a note and its dots; a header line takes
        // them as the metronome's own note and dot signs, and it has no
        // use for the long/short prefix a note may gather.
        if (sign->kind() == eDNote) {
            // Moves the half note to the first metronome note: column 1 gives 3, column 2 gives 4.
            // Column 0 gives 2, the range sign's place, so that note is refused.
            const int column = sign->column() - kHalfNoteIndex + kTempoFirstNoteColumn;
            const DiWord* note = column >= kTempoFirstNoteColumn ? entry(eDTempoNote, 0, column) : nullptr;
            if (!note || note->code != makeSymbolCode(eDTempoNote, 0, column)) {
                list.resize(first);  // a beat unit the line cannot show: no mark
                return;
            }
            list.push_back(note);
            hasBeatUnit = true;
        } else if (sign->kind() == eDDot) {
            list.push_back(entry(eDTempoNote, 0, kTempoDotColumn));
        } else if (sign->kind() != eDLongShortNote) {
            list.push_back(sign);
        }
    }
    if (!hasBeatUnit) {
        list.resize(first);  // a mark without its note is no metronome mark
        return;
    }
    list.push_back(entry(eDTempoNote, 0, kTempoEqualsColumn));
    // A number sign opens each run of digits: 60-72 becomes number sign, 6, 0, range sign, number
    // sign, 7, 2.
    bool inNumber = false;
    for (char c : perMinute) {
        if (c >= '0' && c <= '9') {
            if (!inNumber)
                list.push_back(entry(eDNumberMode, 0, 0));
            inNumber = true;
            list.push_back(entry(eDNumber, 0, c - '0'));
        } else if (c == '-') {
            inNumber = false;
            list.push_back(entry(eDTempoNote, 0, kTempoSecondColumn));
        }
    }
}

// Unless m_in_attribute_all is 1, the words just follow what the current part holds, or are
// dropped if there is none. Otherwise they get a line of their own, in a header line when the
// current measure is 0.
void KyZuvoReader::placeWords(const std::vector<const DiWord*>& entries)
{
    if (!m_score)
        return;
    if (m_in_attribute_all != 1) {
        if (m_current_part)
            for (const DiWord* word : entries)
                append(*m_current_part, word);
        return;
    }
    ScPart* target = nullptr;
    int blanks = kLineChangeWords;
    if (m_current_part && m_current_part->getMeasureIndex() != 0) {
        target = m_current_part;
    } else {
        // Counted before the new line joins the header, as that line has the counted type itself.
        // The first words line gets 4 blanks, a later one 6.
        const bool hadWords = m_score->getHeader().countType8Lines() > 0;
        target = &newHeaderPart(*m_score, kWordsHeaderType);
        m_current_part = target;
        blanks = hadWords ? kNextLineWords : kLineChangeWords;
    }
    if (!m_auto_layout)
        for (int i = 0; i < blanks; ++i)
            append(*target, entry(eDSpace, 0, 0));
    for (const DiWord* word : entries) {
        append(*target, word);
        if (word && word->kind() == eDChangeLine && isHeaderOrPageTop(m_current_part)) {
            target = &newHeaderPart(*m_score, kWordsHeaderType);
            m_current_part = target;
        }
    }
    if (!m_auto_layout) {
        append(*target, entry(eDChangeLine, 0, 0));
        // With the position cleared, the next words of this kind open a new header line instead of
        // running on behind the line change.
        m_current_part = nullptr;
    }
}

// Outside the header the mark goes to part 0 of the current measure, whichever part was being
// filled, and m_current_part stays there afterwards.
void KyZuvoReader::placeRehearsal(const std::vector<const DiWord*>& entries)
{
    if (!m_score || !m_current_part)
        return;
    if (!isHeaderOrPageTop(m_current_part))
        m_current_part = m_score->getPart(m_current_part->getMeasureIndex(), 0);
    ScPart* target = m_current_part;
    if (!target)
        return;
    if (!m_auto_layout) {
        for (int i = 0; i < kLineChangeWords; ++i)
            append(*target, entry(eDSpace, 0, 0));
        append(*target, entry(eDPracticeNumber, 0, 0));
    }
    for (const DiWord* word : entries)
        append(*target, word);
    if (!m_auto_layout) {
        append(*target, entry(eDPracticeNumber, 0, 1));
        append(*target, entry(eDChangeLine, 0, 0));
    }
}

bool KyZuvoReader::needsBlankBefore(bool next) const
{
    if (!m_current_part)
        return false;
    const ScPart* part = m_current_part;
    if (next) {
        if (!m_score || m_current_part->getMeasureIndex() < 0)
            return false;
        part = m_score->getPart(m_current_part->getMeasureIndex() + 1, m_current_part->getPartIndex());
        if (!part)
            return false;
    }
    // An empty part asks for a blank only in the header or in measure 0.
    if (part->getSymbolCount() == 0)
        return part->getMeasureIndex() < 1;
    const std::string& last = part->getSymbol(part->getSymbolCount() - 1)->braille();
    const DiWord* blank = entry(eDSpace, 0, 0);
    return !(blank && !last.empty() && std::string(1, last.back()) == blank->braille);
}

const DiWord* KyZuvoReader::digitEntry(char character)
{
    if (character < '0' || character > '9')
        return nullptr;
    return entry(eDNumber, 0, character - '0');
}

// The match is exact, so c or H gives 7, one past the last step.
int KyZuvoReader::stepIndex(std::string_view name)
{
    static constexpr std::array<std::string_view, 7> kSteps { "C", "D", "E", "F", "G", "A", "B" };
    for (std::size_t i = 0; i < kSteps.size(); ++i)
        if (kSteps[i] == name)
            return static_cast<int>(i);
    return 7;
}

int KyZuvoReader::noteValueIndex(std::string_view name)
{
    static constexpr std::array<std::string_view, 8> kValues { "whole", "half", "quarter", "eighth", "16th",
        "32nd", "64th", "128th" };
    if (name == "harf")
        name = "half";
    else if (name == "32th")
        name = "32nd";
    for (std::size_t i = 0; i < kValues.size(); ++i)
        if (kValues[i] == name)
            return static_cast<int>(i);
    // An unknown name gives the index of 32nd, so the result does not show whether the name was
    // found.
    return 5;
}

// Steps back a fixed number of rows: a staccato in row 3 gives row 1, and so does an ornament in
// row 9. Without a base entry the word itself comes back, so only null gives null.
const DiWord* KyZuvoReader::baseFormOf(const DiWord* word)
{
    if (!word)
        return nullptr;
    const int kind = word->kind();
    const int row = word->row();
    const int column = word->column();
    const DiWord* base = nullptr;
    switch (kind) {
    case eDTriplet:
    case eDAppoNote:
    case eDStaccato:
    case eDAccent:
    case eDTenuto:
        if (row >= 2)
            base = entry(kind, row - 2, column);
        break;
    case eDOrnament:
        if (row >= 8)
            base = entry(kind, row - 8, column);
        break;
    case eDNote:
        base = entry(kind, row, 2);
        break;
    default:
        break;
    }
    return base ? base : word;
}

// The value -1 marks key or time as absent. One blank also means writing into the current part;
// any other count opens a header line closed by a line change.
void KyZuvoReader::addKeyTimeLine(int blanks, int key, int time)
{
    if (!m_score || (key == -1 && time == -1))
        return;
    ScPart* target = blanks == 1 ? m_current_part : &newHeaderPart(*m_score, std::nullopt);
    if (!target)
        return;
    for (int i = 0; i < blanks; ++i)
        append(*target, entry(eDSpace, 0, 0));
    // Keys lie seven to a row: key 10 is row 1, column 3.
    if (key != -1)
        append(*target, entry(eDKey, key / 7, key % 7));
    if (time != -1)
        append(*target, entry(eDTime, 0, time));
    append(*target, blanks == 1 ? entry(eDSpace, 0, 0) : entry(eDChangeLine, 0, 0));
}

// The first part in index order whose last sign is a bar line or end line decides; empty parts and
// the chord part are passed over.
const DiWord* KyZuvoReader::findEndingBarLine(int measure) const
{
    if (!m_score)
        return nullptr;
    for (int p = 0; p < m_score->getPartCount(); ++p) {
        if (p == m_chord_part)
            continue;
        const ScPart* part = m_score->getPart(measure, p);
        if (!part || part->getSymbolCount() == 0)
            continue;
        const Symbol* last = part->getSymbol(part->getSymbolCount() - 1);
        if (last->kind() == eDBarLine || last->kind() == eDEndLine)
            return last->m_word;
    }
    return nullptr;
}

// A lyric measure holding nothing but continuation signs is emptied; in others they become lyric
// joins. The check covers the whole part first, since replaced signs would no longer match it.
void KyZuvoReader::tidyLyricParts()
{
    if (!m_score)
        return;
    const DiWord* continuation = entry(eDContinue, 0, 0);
    const DiWord* lyricJoin = entry(eDLyric, 1, 2);
    for (int p = 0; p < m_score->getPartCount(); ++p) {
        if (!isLyricPart(*m_score, p))
            continue;
        for (int m = 0; m < m_score->getMeasureCount(); ++m) {
            ScPart* part = m_score->getPart(m, p);
            if (!part || part->getSymbolCount() == 0)
                continue;
            bool onlyContinuations = true;
            for (const Symbol* symbol : part->getSymbolArray())
                if (symbol->code() != makeSymbolCode(eDContinue, 0, 0))
                    onlyContinuations = false;
            if (onlyContinuations) {
                part->removeAllSymbols();
                continue;
            }
            for (Symbol* symbol : part->getSymbolArray())
                if (continuation && symbol->m_word == continuation && lyricJoin)
                    symbol->setEntry(lyricJoin);
        }
    }
}

// The bit goes into the start mode of measure 0, so that measure must exist first. Bits already
// set are kept.
void KyZuvoReader::flagLyricParts()
{
    if (!m_score)
        return;
    for (int p = 0; p < m_score->getPartCount(); ++p)
        if (isLyricPart(*m_score, p))
            if (ScPart* part = m_score->getPart(0, p))
                part->getStartMode().m_di_mode.m_on_bits |= ScPart::kKanaModeBit;
}
