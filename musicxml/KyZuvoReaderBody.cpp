/*
 * Turns the elements of a document body into braille symbols in a Score. With m_pre_scan set, the
 * readers only gather facts, such as the pickup, the longest part and the lyric lines, which the
 * writing pass relies on. Control runs from readParts through hands, voices and chords down to
 * readNote. The signs of a note wait in m_pending_signs and are sorted and emitted when the note
 * ends; other signs go straight to m_current_part, which the methods share. With m_auto_layout
 * set, note signs come from the document's cell codes instead. Closing passes fill and end the
 * measures.
 */
#include "musicxml/KyZuvoReader.h"

#include "musicxml/KyConverter.h"
#include "musicxml/KyLaidOutReader.h"

#include "musicxml/KyLevelChange.h"

#include "model/dictionary/DiKind.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/PartKind.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "musicxml/BrailleCellCode.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/edit/EditScore.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cstdio>
#include <cstdlib>

// The readers of an intermediate document's body: parts, measures and hands,
// voices and in-accord parts, notes with their pitch, value and signs, key,
// time, clefs and bar lines, and the passes that close the score.

namespace {

// An entry counts only if its own code equals the code built from the requested kind, row and
// column. Anything else comes back as null, so a caller can probe positions that may not exist and
// simply skip the sign.
const DiWord* entryAt(int kind, int row, int column)
{
    const DiWord* entry = SymbolDictionary::instance().getEntry(kind, row, column);
    return entry && entry->code == makeSymbolCode(kind, row, column) ? entry : nullptr;
}

// Does nothing for a null part or a position without an entry. Callers rely on this when they pass
// the result of nextMeasurePart or findLyricPart on without testing it.
void append(ScPart* part, int kind, int row, int column)
{
    if (part)
        if (const DiWord* entry = entryAt(kind, row, column))
            part->createSymbol(entry);
}

constexpr int kWordsHeaderType = 8;     // a header line of words, or a line change alone
constexpr int kLaidOutHeaderType = 7;   // a header line of the laid-out marks

// A hand or keyboard sign ends a part abbreviation with a dot 3 to come before
// a sign that starts with any of the dots 1, 2 and 3; the part-name end sign
// that closes any other abbreviation carries its own dot 3, so nothing may
// follow it.
bool callsForDot3After(const DiWord& word)
{
    return word.kind() == eDPartName && (word.row() == 0 || word.row() == 2)
        && (word.column() == 0 || word.column() == 1 || word.column() == 4);
}

// A part abbreviation as a music line writes it: a number inside it is written
// in lower-cell digits without the number sign, which the music line keeps
// for numbers in expressions.
std::vector<const DiWord*> abbreviationInMusic(const std::vector<const DiWord*>& words)
{
    std::vector<const DiWord*> music;
    for (const DiWord* word : words) {
        // Null words are dropped here, which lets readParts hand each returned word to
        // createSymbol without a test.
        if (!word || word->kind() == eDNumberMode)
            continue;
        // Only digits of row 0 are exchanged, for the entry in the same column. If that entry is
        // missing, the digit stays as it was rather than being lost.
        const DiWord* lower = word->kind() == eDNumber && word->row() == 0 ? entryAt(eDDownNumber, 0, word->column()) : nullptr;
        music.push_back(lower ? lower : word);
    }
    return music;
}

int partKindOf(const Score& score, int part)
{
    // A part without a type record is treated as a staff part, so the passes below can compare
    // kinds without a null test.
    const ScPartType* type = score.getPartType(part);
    return type ? type->m_kind : kStaffPart;
}

} // namespace

// A missing element and a text that does not start with a number both give 0, so callers cannot
// tell these from a written 0. readEnding, for one, accepts 1 to 4 only, and 0 then writes
// nothing.
int KyZuvoReader::textInt(const XmlNode* element) const
{
    return element ? std::atoi(m_document.getText(element).c_str()) : 0;
}

// Queues a sign for the note being read. It reaches the score only when readNote emits the queue;
// in the laid-out mode readNote clears the queue without emitting it.
void KyZuvoReader::addPending(int kind, int row, int column)
{
    if (const DiWord* entry = entryAt(kind, row, column))
        m_pending_signs.push_back(entry);
}

// Writes to the current part at once. Used while a note is being read, it puts its sign ahead of
// those still waiting in m_pending_signs.
void KyZuvoReader::appendSign(int kind, int row, int column)
{
    append(m_current_part, kind, row, column);
}

// ---- parts, measures and hands ----

void KyZuvoReader::readParts()
{
    // The pre-scan branch must have run before the writing pass: readType and the last line of
    // this method use m_pickup, and readFinalBarline uses m_max_measures, both of which are set in
    // that branch.
    if (!m_score)
        return;
    XmlNodeList parts;
    m_document.findElements("part", parts);
    if (m_pre_scan) {
        XmlNodeList groups;
        m_has_harmony_groups = m_document.findElements("harmony-group", groups) && !groups.empty() ? 1 : 0;
        m_used_lyric_lines.clear();
        m_max_measures = 0;
        // Starts above the usual measure numbers so that the first one read replaces it. Measures
        // numbered 0, 1, 2 leave 0 and so set m_pickup to 1; measures numbered 1, 2, 3 leave 1 and
        // set it to 0. Parts without measures leave 999, which also means no pickup.
        int smallest = 999;
        int p = 0;
        for (XmlNode* part : parts) {
            ++p;
            XmlNodeList measures;
            m_document.getChildElementsByName(part, "measure", measures);
            m_max_measures = std::max(m_max_measures, static_cast<int>(measures.size()));
            for (std::size_t i = 0; i < measures.size(); ++i) {
                // The scan writes no symbols, and readHand returns in this mode before it would
                // choose a part, so no part is left current from earlier work.
                m_current_part = nullptr;
                smallest = std::min(smallest, m_document.getAttributeInt(measures[i], "number"));
                XmlNodeList hands;
                m_document.getChildElementsByName(measures[i], "hand", hands);
                // At most two hands of a part are read. scorePartIndex takes the part and the hand
                // counted from 1, while measures are passed on counted from 0.
                for (std::size_t h = 0; h < hands.size() && h < 2; ++h)
                    readHand(static_cast<int>(i), scorePartIndex(p, static_cast<int>(h) + 1),
                        static_cast<XmlElement*>(hands[h]));
            }
        }
        m_pickup = !parts.empty() && smallest == 0 ? 1 : 0;
        return;
    }

    // Without parts the score just gets one more measure, and the closing passes in the other
    // branch are left out.
    if (parts.empty()) {
        ensureMeasureCount(m_score->getMeasureCount() + 1);
    } else {
        m_score->appendNewMeasure(false);
        int p = 0;
        for (XmlNode* part : parts) {
            ++p;
            XmlNodeList measures;
            m_document.getChildElementsByName(part, "measure", measures);
            // Measures beyond zuvo::kMaxMeasures are not read. Parts may differ in length, so the
            // needed count is asked for again with each part.
            const int n = std::min(static_cast<int>(measures.size()), zuvo::kMaxMeasures);
            ensureMeasureCount(n);
            // One pending octave shift per hand. The hands take turns measure by measure, so a
            // shift that starts in the right hand must be put aside while the left hand is read.
            // State 2 means that nothing is pending; readOctave sets it again once it has used a
            // shift.
            std::array<int, 2> shiftStates { 2, 2 };
            std::array<int, 2> shiftSizes { 0, 0 };
            for (int i = 0; i < n; ++i) {
                XmlNode* measure = measures[static_cast<std::size_t>(i)];
                XmlElement* all = m_document.getChildElement(measure, "attribute-all");
                // Marks ahead of the very first measure start with no current part, a case that
                // readRehearsal tests before it falls back to part 0 of measure 0. For all other
                // measures the part being read is made current first.
                if (all && p == 1 && i == 0)
                    m_current_part = nullptr;
                else
                    setCurrentPart(i, p - 1);
                if (all)
                    readAttributeAll(i, all);
                // In measure 0 of a score with several music parts, key and time wait until the
                // part abbreviation is written further down, so that they follow it. The loop
                // below runs at least once: a measure without hands still has its key and time
                // read for the first staff.
                XmlElement* attributes = m_document.getChildElement(measure, "attributes");
                XmlNodeList hands;
                m_document.getChildElementsByName(measure, "hand", hands);
                // A key or time change holds for every staff of the part.
                if (attributes && (i > 0 || m_score->getPartCount() == 1))
                    for (std::size_t k = 0; k < std::max<std::size_t>(1, std::min<std::size_t>(hands.size(), 2)); ++k)
                        readAttributes(i, scorePartIndex(p, static_cast<int>(k) + 1), attributes);
                for (std::size_t k = 0; k < hands.size() && k < 2; ++k) {
                    const int h = static_cast<int>(k) + 1;
                    const int scorePart = scorePartIndex(p, h);
                    // Only a part with two hands swaps the shift state in and out. A part with one
                    // hand keeps it in the members from measure to measure.
                    if (hands.size() >= 2) {
                        m_octave_shift_state = shiftStates[k];
                        m_octave_shift_size = shiftSizes[k];
                    }
                    // Rebuilt for each hand and measure, because findLyricPart searches this list
                    // alone. It holds the lyric parts of this measure that are attached to the
                    // staff about to be read.
                    m_measure_lyric_parts.clear();
                    for (int q = 0; q < m_score->getPartCount(); ++q) {
                        const ScPartType* type = m_score->getPartType(q);
                        if (type && type->m_kind == kLyricPart && type->m_attached_part == scorePart)
                            if (ScPart* lyric = m_score->getPart(i, q))
                                m_measure_lyric_parts.push_back(lyric);
                    }
                    // Part abbreviations tell music parts apart; lyric and
                    // chord parts set against one part need none.
                    if (i == 0 && musicPartCount() > 1) {
                        ScPart* first = m_score->getPart(0, scorePart);
                        const ScPartType* type = m_score->getPartType(scorePart);
                        if (first && type) {
                            const ScPartInfo::WordList& words = type->m_info.m_part_abbreviation_braille;
                            for (const DiWord* word : abbreviationInMusic(words))
                                first->createSymbol(word);
                            // The separator is decided from the abbreviation's last word alone,
                            // since the sign that will follow has not been read at this point. An
                            // empty abbreviation gets none.
                            const DiWord* separator = entryAt(eDDelimiter, 0, 0);
                            if (!words.empty() && words.back() && separator && callsForDot3After(*words.back()))
                                first->createSymbol(separator);
                        }
                        // Read after the abbreviation because symbols are appended in the order of
                        // the calls.
                        if (attributes)
                            readAttributes(i, scorePart, attributes);
                    }
                    readHand(i, scorePart, static_cast<XmlElement*>(hands[k]));
                    // The line change goes into the last measure of the score, not into measure i.
                    // With four measures, a bar line element in measure 3 has already asked for
                    // five, so the change lands in the still empty measure 4. If the last measure
                    // itself holds a bar line, one more measure is added to carry the change.
                    if (i + 1 == n) {
                        ScPart* last = m_score->getPart(m_score->getMeasureCount() - 1, scorePart);
                        if (last && last->hasBarLine()) {
                            ensureMeasureCount(m_score->getMeasureCount() + 1);
                            last = m_score->getPart(m_score->getMeasureCount() - 1, scorePart);
                        }
                        append(last, eDChangeLine, 0, 0);
                    } else if (hands.size() >= 2) {
                        // Saves this hand's shift for its next measure, before the other hand
                        // loads its own. After the last measure there is nothing left to save it
                        // for.
                        shiftStates[k] = m_octave_shift_state;
                        shiftSizes[k] = m_octave_shift_size;
                    }
                }
            }
        }
        // These passes need all parts in place, since they look for gaps and endings across the
        // whole score. fillEmptyMeasures leaves out the last measure, which closeLastMeasure ends
        // with a line change, and addLyricBarLines in turn checks for that line change before it
        // adds one.
        KyLevelChange::tidy(*m_score);
        fillEmptyMeasures();
        closeLastMeasure();
        tidyLyricParts();
        addLyricBarLines();
    }
    // Language 1 is the value that readLyric treats as Japanese.
    if (m_score->getLanguage() == 1)
        flagLyricParts();
    m_score->setPickupFlag(m_pickup);
}

// Counts the parts that are neither lyrics nor chord names. One melody with two lyric parts gives
// 1, and readParts then writes no part abbreviations.
int KyZuvoReader::musicPartCount() const
{
    int count = 0;
    for (int p = 0; p < m_score->getPartCount(); ++p)
        if (!isLyricOrChordNameKind(partKindOf(*m_score, p)))
            ++count;
    return count;
}

// Gives a measure without symbols a continuation sign, a rest and a bar line. Such gaps come from
// parts of unequal length: with 8 measures in the first part and 6 in the second, indexes 6 and 7
// of the second can be left empty. Lyric and chord name parts are skipped, as they may have
// nothing to say in a measure.
void KyZuvoReader::fillEmptyMeasures()
{
    for (int p = 0; p < m_score->getPartCount(); ++p) {
        if (isLyricOrChordNameKind(partKindOf(*m_score, p)))
            continue;
        // The last measure is excluded. A rest and a bar line there would stand in the measure
        // that only has to carry the closing line change.
        for (int m = 0; m + 1 < m_score->getMeasureCount(); ++m) {
            ScPart* part = m_score->getPart(m, p);
            if (part && part->getSymbolCount() == 0) {
                append(part, eDContinue, 0, 0);
                append(part, eDRest, 0, 0);
                append(part, eDBarLine, 0, 0);
            }
        }
    }
}

// Adds a line change to the last measure of a part unless its last symbol is one already.
// readParts has usually put one there for the staves it read, so this mainly serves the parts it
// did not close itself.
void KyZuvoReader::closeLastMeasure()
{
    const int last = m_score->getMeasureCount() - 1;
    for (int p = 0; p < m_score->getPartCount(); ++p) {
        ScPart* part = m_score->getPart(last, p);
        if (part && (part->getSymbolCount() == 0 || part->getSymbol(part->getSymbolCount() - 1)->kind() != eDChangeLine))
            append(part, eDChangeLine, 0, 0);
    }
}

void KyZuvoReader::addLyricBarLines()
{
    const int last = m_score->getMeasureCount() - 1;
    // A negative or too large m_chord_part means that the score has no chord name part. Otherwise
    // each measure takes over the bar line that findEndingBarLine reports for it, and a measure
    // with no such bar line gets none.
    if (m_chord_part >= 0 && m_chord_part < m_score->getPartCount()) {
        for (int m = 0; m <= last; ++m)
            if (const DiWord* bar = findEndingBarLine(m))
                if (ScPart* part = m_score->getPart(m, m_chord_part))
                    part->createSymbol(bar);
        appendLineChangeOnce(m_score->getPart(last, m_chord_part));
    }
    for (int p = 0; p < m_score->getPartCount(); ++p) {
        if (partKindOf(*m_score, p) != kLyricPart)
            continue;
        // Lyric measures end with the bar line of column 1, the same one that readBarline picks
        // inside section lyrics. The last measure gets a line change instead.
        for (int m = 0; m < last; ++m)
            append(m_score->getPart(m, p), eDBarLine, 0, 1);
        appendLineChangeOnce(m_score->getPart(last, p));
    }
}

// closeLastMeasure has closed every part already: a second line change
// would end an empty braille line.
void KyZuvoReader::appendLineChangeOnce(ScPart* part)
{
    if (part && (part->getSymbolCount() == 0 || part->getSymbol(part->getSymbolCount() - 1)->kind() != eDChangeLine))
        append(part, eDChangeLine, 0, 0);
}

// Reads one hand of one measure. In the pre-scan only its voices are visited, to find lyric lines.
// In the writing pass the children are handled in document order, then the signs are adjusted for
// the chord writing method, and last a missing bar line is added.
void KyZuvoReader::readHand(int measure, int part, XmlElement* hand)
{
    XmlNodeList children;
    m_document.getChildElements(hand, children);
    if (m_pre_scan) {
        // addLyricLine files the lyric lines found on the notes under this part. With a left hand
        // at index 3, lines found there are filed under index 2, provided that m_pre_scan is 1;
        // for other values the hand keeps its own index.
        m_hand_part = part;
        // Lyric lines of either hand belong to the part's first staff.
        if (m_pre_scan == 1 && part > 0 && part < static_cast<int>(m_part_type_list.size())
            && m_part_type_list[static_cast<std::size_t>(part)]
            && m_part_type_list[static_cast<std::size_t>(part)]->m_kind == kPianoLeftHand)
            m_hand_part = part - 1;
        for (XmlNode* child : children)
            if (m_document.getNodeName(child) == "melody")
                readInAccordPart(static_cast<XmlElement*>(child));
        return;
    }
    // The last voice is looked up beforehand because the sign between voices is written after a
    // voice, when the loop cannot yet know whether another one follows.
    XmlNode* lastMelody = nullptr;
    for (XmlNode* child : children)
        if (m_document.getNodeName(child) == "melody")
            lastMelody = child;
    if (!setCurrentPart(measure, part))
        return;
    m_hand_part = part;
    // Class 2 means undecided. As each hand starts every measure this way, the first note of a
    // shape normally needs no sign to tell long from short, and readType writes one only when the
    // class changes within the measure.
    if (!m_auto_layout)
        m_value_classes = { 2, 2, 2, 2 };
    for (XmlNode* child : children) {
        const std::string name = m_document.getNodeName(child);
        XmlElement* element = static_cast<XmlElement*>(child);
        if (name == "barline")
            readBarline(element);
        else if (name == "jumpmark")
            readJumpMark(element);
        else if (name == "melody") {
            readInAccordPart(element);
            // No sign follows the last voice. It is also left out when the next voice carries its
            // own code, since readInAccordChildren will then write it.
            if (child != lastMelody && !opensItsOwnVoice(nextMelody(children, child)))
                appendSign(eDPartChord, 0, 0);
        } else if (name == "clef")
            readClef(element);
        else if (name == "harmony-group")
            readHarmonyGroup(element);
        else if (name == "section-harmony")
            m_laid_out->readSectionHarmony(element);
    }
    if (!m_current_part)
        return;
    if (m_score->getChordWritingMethod() == 1)
        useBaseForms(*m_current_part);
    // Adds a bar line only if the hand holds something besides spaces, jump marks and line
    // changes. A measure with just such marks stays without one, and a hand with no symbols stays
    // empty so that fillEmptyMeasures can recognise it. The loop stops at the first fitting
    // symbol, so one bar line is written at most.
    if (!m_current_part->hasBarLine()) {
        for (const Symbol* symbol : m_current_part->getSymbolArray()) {
            const int kind = symbol->kind();
            if (kind != eDSpace && kind != eDJumpMark && kind != eDChangeLine) {
                appendSign(eDBarLine, 0, 0);
                break;
            }
        }
    }
}

// The melody after `melody` among the children of its hand, or null.
XmlNode* KyZuvoReader::nextMelody(const XmlNodeList& children, const XmlNode* melody) const
{
    auto at = std::find(children.begin(), children.end(), melody);
    if (at == children.end())
        return nullptr;
    for (++at; at != children.end(); ++at)
        if (m_document.getNodeName(*at) == "melody")
            return *at;
    return nullptr;
}

// A voice whose melody carries the in-accord sign writes the sign itself as
// it is read; the sign between two voices is written once.
bool KyZuvoReader::opensItsOwnVoice(const XmlNode* melody) const
{
    return melody && !m_document.getAttribute(melody, zuvo::kBCode).empty();
}

// Used for chord writing method 1: a sign that opens a group is exchanged for its base form. The
// pointer list is a copy, but the symbols are the part's own, so setEntry changes the score in
// place and later steps of the walk see the entries already exchanged.
void KyZuvoReader::useBaseForms(ScPart& part)
{
    const std::vector<Symbol*> symbols = part.getSymbolArray();
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        Symbol& symbol = *symbols[i];
        const int kind = symbol.kind();
        const bool candidate = (kind == eDNote && symbol.row() == 7) || kind == eDAppoNote || kind == eDOrnament
            || kind == eDLongShortNote || kind == eDStaccato || kind == eDAccent || kind == eDTenuto;
        if (!candidate)
            continue;
        bool atGroupStart = i == 0;
        if (!atGroupStart) {
            const Symbol& before = *symbols[i - 1];
            const int k = before.kind();
            // The comparison with eDKeysign depends on the numeric order of the kind constants.
            // Moving a kind to the other side of that constant changes which signs count as the
            // start of a group.
            atGroupStart = k == eDPartChord || k == eDRest || k < eDKeysign
                || (k == eDNote && (before.row() == 7 || before.column() == 8));
        }
        if (atGroupStart)
            symbol.setEntry(baseFormOf(symbol.m_word));
    }
}

void KyZuvoReader::readAttributeAll(int measure, XmlElement* element)
{
    // readPrefix tests this flag and holds back the words while it is set. Both ways out of this
    // method must clear it again.
    m_in_attribute_all = 1;
    // The header marks belong to no note: what the last note counted does not hold them back.
    std::fill(m_sign_counts.begin(), m_sign_counts.end(), 0);
    // A block of marks inside the score starts a new block in every part, not just in the one that
    // holds the marks, so that the staves stay together. The marks themselves then go to the top
    // part.
    if (!m_auto_layout && measure > 0) {
        for (int p = 0; p < m_score->getPartCount(); ++p)
            append(m_score->getPart(measure, p), eDChangeBlock, 0, 0);
        setCurrentPart(measure, 0);
    }
    // Indent for the key and time line: 4 if it stands alone, 6 if a rehearsal, word or metronome
    // mark was read before it.
    m_indent_count = 4;
    if (m_auto_layout) {
        readLaidOutAttributeAll(measure, element);
        // Key and time are cleared on this path as well, otherwise they would still be pending
        // when the next attributes are read.
        resetKeyTimeState();
        m_in_attribute_all = 0;
        return;
    }
    if (XmlElement* rehearsal = m_document.getChildElement(element, "rehearsal")) {
        readRehearsal(rehearsal);
        m_indent_count = 6;
    }
    if (XmlElement* words = m_document.getChildElement(element, "word-full")) {
        readWordFull(words);
        m_indent_count = 6;
    }
    if (XmlElement* metronome = m_document.getChildElement(element, "metronome")) {
        readMetronome(metronome);
        m_indent_count = 6;
    }
    if (XmlElement* key = m_document.getChildElement(element, "key"))
        readKey(key);
    if (XmlElement* time = m_document.getChildElement(element, "time"))
        readTime(time);
    // The value -1 stands for absent in both variables. The header line is added if at least one
    // of them is present, so a key without a time is enough.
    const int key = lastKeyIndex();
    const int time = m_pending_time ? m_pending_time->column() : -1;
    if (key != -1 || time != -1) {
        EditScore::instance().setKeyTimeIndent(m_indent_count);
        EditScore::instance().addKeyTimeHeader(key, time, m_current_part);
    }
    resetKeyTimeState();
    m_in_attribute_all = 0;
}

// The laid-out header marks, each where the layout tool put it: a line
// change followed by more marks starts a new header line.
void KyZuvoReader::readLaidOutAttributeAll(int measure, XmlElement* element)
{
    static constexpr std::array<ElementHandler, 8> kTable { {
        { "rehearsal", &KyZuvoReader::readRehearsal },
        { "word-full", &KyZuvoReader::readWordFull },
        { "metronome", &KyZuvoReader::readMetronome },
        { "key", &KyZuvoReader::readKey },
        { "time", &KyZuvoReader::readTime },
        { "fifth-point", &KyZuvoReader::readFifthPoint },
        { zuvo::kLineEnd, &KyZuvoReader::readLineChange },
        { "blank", &KyZuvoReader::readBlank },
    } };
    // The raw pointer must be taken before the move, which leaves `line` empty. From then on the
    // score owns the part, and m_current_part only points into it.
    const auto newHeaderLine = [&] {
        auto line = std::make_unique<ScPart>(Score::HeaderMeasure, m_score->getHeaderCount());
        m_current_part = line.get();
        m_score->appendHeaderPart(kLaidOutHeaderType, std::move(line));
    };
    // Only marks ahead of the first measure open a header line. In later measures they go into the
    // part that readAttributeAll found current.
    if (measure < 1)
        newHeaderLine();
    XmlNodeList children;
    m_document.getChildElements(element, children);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::string name = m_document.getNodeName(children[i]);
        const ElementHandler* entry = findHandler<KyZuvoReader>(kTable, name);
        if (!entry)
            continue;
        (this->*entry->reader)(static_cast<XmlElement*>(children[i]));
        // Looked at after the handler has run, because a line change can move m_current_part.
        // Rehearsal, line end, key gives two header lines; rehearsal, line end gives one, since no
        // mark follows that would need another.
        const bool headerLine = m_current_part
            && (m_current_part->getMeasureIndex() == Score::HeaderMeasure
                || m_current_part->getMeasureIndex() == Score::PageTopMeasure);
        if (headerLine && name == zuvo::kLineEnd && i + 1 < children.size())
            newHeaderLine();
    }
}

// Packs kind and count into one index, seven places for each kind: one sharp is 0 * 7 + 1 - 1 = 0,
// three flats are 1 * 7 + 3 - 1 = 9, seven naturals are 2 * 7 + 7 - 1 = 20. An empty list or a
// count outside 1 to 7 gives -1, meaning no key.
int KyZuvoReader::lastKeyIndex() const
{
    if (m_key_alter_kinds.empty() || m_key_alter_counts.empty())
        return -1;
    const int kind = m_key_alter_kinds.back();
    const long count = m_key_alter_counts.back();
    if (count < 1 || count > 7)
        return -1;
    return kind * 7 + static_cast<int>(count) - 1;
}

void KyZuvoReader::readAttributes(int measure, int part, XmlElement* element)
{
    m_current_part = m_score->getPart(measure, part);
    if (XmlElement* key = m_document.getChildElement(element, "key"))
        readKey(key);
    if (XmlElement* time = m_document.getChildElement(element, "time"))
        readTime(time);
    // A key is passed on only if exactly one kind of sign was read. Naturals followed by flats
    // make two kinds and give -1 here, whereas readAttributeAll asks for the last kind in either
    // case.
    const int key = m_key_alter_kinds.size() == 1 ? lastKeyIndex() : -1;
    addKeyTimeLine(1, key, m_pending_time ? m_pending_time->column() : -1);
    resetKeyTimeState();
}

void KyZuvoReader::readKey(XmlElement* element)
{
    // The lists describe a single key element. Entries left from an earlier key would change both
    // the count of kinds and the last index.
    m_key_alter_kinds.clear();
    m_key_alter_counts.clear();
    XmlNodeList children;
    m_document.getChildElements(element, children);
    for (XmlNode* child : children) {
        m_key_alter_counts.push_back(textInt(child));
        const std::string name = m_document.getNodeName(child);
        if (name == "sharp")
            m_key_alter_kinds.push_back(0);
        else if (name == "flat")
            m_key_alter_kinds.push_back(1);
        else if (name == "natural")
            m_key_alter_kinds.push_back(2);
    }
    // In the laid-out mode the signs are written where the element stands; two flats become row 1,
    // column 1. Clearing the lists then makes lastKeyIndex answer -1, which keeps readAttributes
    // from passing the same key on a second time.
    if (m_auto_layout && m_current_part && !m_key_alter_kinds.empty()) {
        for (std::size_t i = 0; i < m_key_alter_kinds.size() && i < m_key_alter_counts.size(); ++i)
            if (m_key_alter_counts[i] > 0)
                appendSign(eDKey, m_key_alter_kinds[i], static_cast<int>(m_key_alter_counts[i]) - 1);
        m_key_alter_kinds.clear();
        m_key_alter_counts.clear();
    }
    // A code that ends in \"00\" has a blank cell after the key, which is written as a space. The
    // length test leaves out a code that consists of the blank alone.
    const std::string code = m_document.getAttribute(element, zuvo::kBCode);
    if (code.size() > 2 && code.compare(code.size() - 2, 2, "00") == 0)
        appendSign(eDSpace, 0, 0);
}

void KyZuvoReader::readTime(XmlElement* element)
{
    const int beats = m_document.getAttributeInt(m_document.getChildElement(element, "beats"), zuvo::kNumberAttribute);
    const int beatType = m_document.getAttributeInt(m_document.getChildElement(element, "beat-type"), zuvo::kNumberAttribute);
    m_pending_time = numberedTimeSignature(beats, beatType);
    const std::string symbol = m_document.getAttribute(element, "symbol");
    // A symbol attribute overrides the numbered form just looked up: \"common\" takes column 0 and
    // any other non-empty value takes column 1.
    if (!symbol.empty())
        m_pending_time = entryAt(eDTime, 0, symbol == "common" ? 0 : 1);
    // As with the key, the laid-out mode writes the sign on the spot and clears the pending one,
    // so that the caller does not add it again.
    if (m_auto_layout && m_current_part && m_pending_time) {
        m_current_part->createSymbol(m_pending_time);
        m_pending_time = nullptr;
    }
}

const DiWord* KyZuvoReader::numberedTimeSignature(int beats, int beatType)
{
    // The numbered form of the pair: the table lookup, checked, or the first
    // entry of the time signatures past the two symbols that stands for it.
    const DiWord* entry = findTimeSignatureEntry(beats, beatType);
    const auto stands = [&](const DiWord* candidate) {
        int b = 0;
        int t = 0;
        getTimeSignatureValues(candidate, b, t);
        return candidate && candidate->kind() == eDTime && b == beats && t == beatType;
    };
    // Columns 0 and 1 are the symbol forms and may stand for the same values as a numbered
    // signature. A lookup for 4/4 that lands on the common time symbol is therefore passed over in
    // favour of a numbered entry from the loop.
    if (stands(entry) && entry->column() > 1)
        return entry;
    for (int column = 2; column < 64; ++column) {
        const DiWord* candidate = entryAt(eDTime, 0, column);
        if (candidate && stands(candidate))
            return candidate;
    }
    // With no numbered entry for the pair, a symbol with matching values is still accepted. Null
    // means that the dictionary has nothing for these beats.
    return stands(entry) ? entry : nullptr;
}

void KyZuvoReader::readMetronome(XmlElement* element)
{
    // readType and readDot leave the beat unit in the queue meant for notes, so it is emptied
    // before the mark is read and again once it has been placed. Otherwise the beat unit could
    // turn up on the next note.
    m_pending_signs.clear();
    // The beat unit is read by the note readers; the note values of the
    // music around the mark must not see it.
    const std::array<int, 4> valueClasses = m_value_classes;
    // Four zeros are two blank cells in the code. They are added after the mark again, and only if
    // the mark produced any entries.
    const bool blanks = m_document.getAttribute(element, zuvo::kBCode).find("0000") != std::string::npos;
    std::string perMinute;
    XmlNodeList children;
    m_document.getChildElements(element, children);
    for (XmlNode* child : children) {
        const std::string name = m_document.getNodeName(child);
        if (name == "beat-unit")
            readType(static_cast<XmlElement*>(child));
        else if (name == "beat-unit-dot")
            readDot(static_cast<XmlElement*>(child));
        else if (name == "per-minute")
            perMinute = m_document.getText(child);
    }
    std::vector<const DiWord*> list;
    // Undoes what readType did to the classes while it read the beat unit. Without this, the next
    // note of the same shape could gain or lose its long or short sign.
    m_value_classes = valueClasses;
    buildMetronomeMark(perMinute, list);
    if (blanks && !list.empty())
        for (int i = 0; i < 2; ++i)
            if (const DiWord* blank = entryAt(eDSpace, 0, 0))
                list.push_back(blank);
    placeWords(list);
    m_pending_signs.clear();
}

void KyZuvoReader::readRehearsal(XmlElement* element)
{
    std::vector<const DiWord*> list;
    appendEntriesFromText(m_document.getAttribute(element, zuvo::kBCode), m_document.getText(element), list, 1, 0, 0, 0, 0, 0);
    // A rehearsal mark read before any part is current is placed in the first part of the first
    // measure.
    if (!m_current_part)
        m_current_part = m_score->getPart(0, 0);
    placeRehearsal(list);
}

void KyZuvoReader::readClef(XmlElement* element)
{
    const auto childText = [&](const char* name, const char* fallback) {
        XmlElement* child = m_document.getChildElement(element, name);
        return child ? m_document.getText(child) : std::string(fallback);
    };
    const int n = clefNumberOf(childText("sign", "G"), childText("line", "2"), childText("clef-octave-change", "0"));
    // The first clef read in measure 0 becomes the clef of the part, in its type and in the start
    // mode of that measure. Once the type no longer says automatic, later clefs in the measure
    // leave it alone.
    if (m_current_part && m_current_part->getMeasureIndex() == 0) {
        ScPartType* type = m_score->getPartType(m_current_part->getPartIndex());
        if (type && type->m_clef == ScPartType::kAutomaticClef) {
            type->m_clef = n;
            m_current_part->getStartMode().m_clef = static_cast<std::uint16_t>(n);
        }
    }
    // Comes after the clef has been recorded, so the part knows its clef even if the option keeps
    // the sign itself out of the braille.
    if (m_auto_layout && m_option_copy && m_option_copy->flag(KyOption::kClef) != 1)
        return;
    // Cells given in the document take precedence and are written even in measure 0. Only a clef
    // without them falls under the rule for the start of the score.
    const std::string code = m_document.getAttribute(element, zuvo::kBCode);
    if (!code.empty()) {
        std::vector<const DiWord*> entries;
        entriesFromBCode(eDClef, code, entries);
        for (const DiWord* entry : entries)
            if (m_current_part && entry)
                m_current_part->createSymbol(entry);
    } else if (!m_auto_layout && !(m_current_part && m_current_part->getMeasureIndex() == 0)) {
        // The part's own clef at the start of the score is kept in its part
        // type; a braille clef there is not written.
        appendSign(eDClef, 0, n);
        appendSign(eDDelimiter, 0, 0);
    }
}

// Finds the clef number by running the writer's own table backwards: it asks clefSignOf for
// numbers 0 to 14 and compares sign, line and octave change as texts. The first match wins, and a
// combination not in the table becomes clef 0. Adding a clef to the writer means raising the limit
// here too.
int KyZuvoReader::clefNumberOf(const std::string& sign, const std::string& line, const std::string& octaveChange)
{
    for (int clef = 0; clef < 15; ++clef) {
        std::string s;
        int l = 0;
        int o = 0;
        KyZuvoWriter::clefSignOf(clef, s, l, o);
        if (s == sign && KyZuvoWriter::intToText(l) == line && KyZuvoWriter::intToText(o) == octaveChange)
            return clef;
    }
    return 0;
}

// The sign of the kind that the cells begin with (the longest one, the first
// of equally long ones), then the separators, blanks and line changes the
// layout tool put after it.
void KyZuvoReader::entriesFromBCode(int kind, const std::string& code, std::vector<const DiWord*>& list)
{
    const std::string braille = decodeBCode(code);
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    if (!dictionary.isLoaded())
        return;
    const DiKind& signs = dictionary.getKind(kind);
    const DiWord* best = nullptr;
    for (int row = 0; row < signs.rows; ++row) {
        for (int column = 0; column < signs.columns; ++column) {
            const DiWord* entry = entryAt(kind, row, column);
            // An entry without cells must be skipped, because every text starts with an empty one
            // and it would be taken as a match.
            if (!entry || entry->braille.empty())
                continue;
            // A full match ends the search at once, with nothing left over to read. Otherwise the
            // longest sign that the cells start with is kept until the whole table has been seen.
            if (entry->braille == braille) {
                list.push_back(entry);
                return;
            }
            if ((!best || entry->braille.size() > best->braille.size()) && braille.starts_with(entry->braille))
                best = entry;
        }
    }
    if (!best)
        return;
    list.push_back(best);
    // Each cell takes two characters in the code but one in the decoded braille, hence the factor
    // 2. After a sign of three cells, reading goes on at character 6. A single character left at
    // the end is ignored, and cells without a match here add nothing.
    for (std::size_t at = 2 * best->braille.size(); at + 1 < code.size(); at += 2) {
        const std::string_view cell = std::string_view(code).substr(at, 2);
        const bool pageChange = at + 3 < code.size() && std::string_view(code).substr(at + 2, 2) == "82";
        const DiWord* entry = nullptr;
        if (cell == "00")
            entry = entryAt(eDSpace, 0, 0);
        else if (pageChange)
            entry = entryAt(cell[1] == '0' ? eDChangeLine : eDChangeBlock, 0, 1);
        else if (cell[0] == '8')
            entry = entryAt(cell[1] == '0' ? eDChangeLine : eDChangeBlock, 0, 0);
        else if (cell == "02")
            entry = entryAt(eDContinue, 0, 0);
        else if (cell == "04" || cell == "40")
            entry = entryAt(eDContinue, 0, 1);
        if (entry)
            list.push_back(entry);
    }
}

// Writes the sign for each bar style it knows and a plain bar line if there is none. A heavy-light
// child counts as handled although it writes nothing, so no plain bar line appears in its place.
void KyZuvoReader::readBarline(XmlElement* element)
{
    XmlNodeList children;
    m_document.getChildElements(element, children);
    bool handled = false;
    bool heavyLight = false;
    for (XmlNode* child : children) {
        const std::string name = m_document.getNodeName(child);
        heavyLight = name == "heavy-light";
        if (heavyLight) {
            handled = true;
        } else if (name == "light-light") {
            readDoubleBarline(static_cast<XmlElement*>(child));
            handled = true;
        } else if (name == "light-heavy") {
            readFinalBarline(static_cast<XmlElement*>(child));
            handled = true;
        } else if (name == "barline-fermata") {
            readBarlineFermata(static_cast<XmlElement*>(child));
            handled = true;
        }
    }
    // An element without children is an ordinary bar line, and so is one with unknown children
    // only. Section lyrics use the bar line of column 1.
    if (children.empty() || !handled)
        appendSign(eDBarLine, 0, m_laid_out->inSectionLyric() ? 1 : 0);
    if (!heavyLight && m_current_part)
        setNextMeasureReady(m_current_part->getMeasureIndex());
}

// Indexes count from 0, so a measure after index 4 exists only once the score has 6 measures,
// hence the 2.
void KyZuvoReader::setNextMeasureReady(int measure)
{
    ensureMeasureCount(measure + 2);
}

// Gives the same staff one measure on, or null if there is no current part. Results go mostly to
// append, which accepts null; a caller that must have the measure calls setNextMeasureReady first.
ScPart* KyZuvoReader::nextMeasurePart() const
{
    if (!m_current_part || !m_score)
        return nullptr;
    return m_score->getPart(m_current_part->getMeasureIndex() + 1, m_current_part->getPartIndex());
}

void KyZuvoReader::readBarlineFermata(XmlElement*)
{
    if (!m_current_part)
        return;
    // The fermata is written into the next measure, which may not exist yet at the end of what has
    // been read. It has to be created before nextMeasurePart looks for it.
    setNextMeasureReady(m_current_part->getMeasureIndex());
    append(nextMeasurePart(), eDJumpMark, 0, 7);
}

void KyZuvoReader::readDoubleBarline(XmlElement*)
{
    appendSign(eDEndLine, 0, 0);
    blankAfterEndLine();
}

void KyZuvoReader::blankAfterEndLine()
{
    // The blank comes first in the next measure, before a mark ("Fine") that
    // the same hand put there already.
    ScPart* next = nextMeasurePart();
    const DiWord* blank = entryAt(eDSpace, 0, 0);
    if (next && blank && next->getSymbolCount() > 0 && next->getSymbol(0)->kind() != eDSpace)
        next->createSymbol(blank, 0);
    else
        append(next, eDSpace, 0, 0);
}

void KyZuvoReader::readFinalBarline(XmlElement*)
{
    // A repeat end that was just written already closes the section. In that case a plain bar line
    // is enough, except in the last measure of the longest part: with m_max_measures at 8, index 7
    // still gets the final bar line and index 6 does not.
    const bool afterRepeat = m_current_part && m_current_part->getSymbolCount() > 0
        && m_current_part->getSymbol(m_current_part->getSymbolCount() - 1)->kind() == eDJumpEnd;
    if (afterRepeat && m_current_part->getMeasureIndex() != m_max_measures - 1)
        appendSign(eDBarLine, 0, 0);
    else
        appendSign(eDEndLine, 0, 1);
    blankAfterEndLine();
}

void KyZuvoReader::readJumpMark(XmlElement* element)
{
    static constexpr struct {
        const char* name;
        int column;
    } kMarks[] { { "dc", 3 }, { "ds", 1 }, { "coda", 5 }, { "to-coda", 4 }, { "segno", 0 } };
    // Any value but \"0\" places the marks at the end of the measure, which means that they are
    // written at the start of the next one.
    const bool atEnd = m_document.getAttribute(element, zuvo::kDStart) != "0";
    XmlNodeList children;
    m_document.getChildElements(element, children);
    for (XmlNode* child : children) {
        const std::string name = m_document.getNodeName(child);
        // The end of a repeat stays in the current measure whatever the position says, and
        // readFinalBarline looks for it there. The start of a repeat follows the position.
        if (name == "repeat-backward") {
            appendSign(eDJumpEnd, 0, 0);
            continue;
        }
        if (name == "repeat-forward") {
            ScPart* target = atEnd ? nextMeasurePart() : m_current_part;
            append(target, eDJumpStart, 0, 0);
            continue;
        }
        int column = -1;
        bool next = atEnd;
        // Fine goes to the next measure even if the position says otherwise. The blank before it
        // is decided by needsBlankBefore with the same flag, so both must agree on the target.
        if (name == "fine" || name == "Fine") {
            column = 6;
            next = true;
        }
        for (const auto& mark : kMarks)
            if (name == mark.name)
                column = mark.column;
        if (column < 0)
            continue;
        ScPart* target = next ? nextMeasurePart() : m_current_part;
        if (!target)
            continue;
        if (needsBlankBefore(next))
            append(target, eDSpace, 0, 0);
        append(target, eDJumpMark, 0, column);
        append(target, eDSpace, 0, 0);
    }
}

void KyZuvoReader::readEnding(XmlElement* element)
{
    const int n = textInt(element);
    // Only endings 1 to 4 are written. The number is also the column, since column 0 of this kind
    // is the repeat start written by readJumpMark. Text that is not a number gives 0 and writes
    // nothing.
    if (n >= 1 && n <= 4) {
        appendSign(eDJumpStart, 0, n);
        if (!m_auto_layout)
            appendSign(eDDelimiter, 0, 0);
    }
    const std::string code = m_document.getAttribute(element, zuvo::kBCode);
    if (!code.empty() && code.size() >= 2 && code.compare(code.size() - 2, 2, "40") == 0)
        appendSign(eDDelimiter, 0, 0);
}

void KyZuvoReader::readFifthPoint(XmlElement*)
{
    appendSign(eDContinue, 0, 0);
}

void KyZuvoReader::readBlank(XmlElement* element)
{
    readBlankWidth(element);
    // Uses m_indent_count as it stands after readBlankWidth. The limit of 64 keeps an excessive
    // width from filling the part with spaces, and a negative one writes none.
    for (int i = 0; i < std::min(m_indent_count, 64); ++i)
        appendSign(eDSpace, 0, 0);
}

void KyZuvoReader::readLineChange(XmlElement* element)
{
    const std::string code = m_document.getAttribute(element, zuvo::kBCode);
    // With no part to write to, the line change becomes a header line of its own.
    if (!m_current_part) {
        EditScore::instance().appendHeaderPart(kWordsHeaderType, zuvo::kLineEndCode, true, true, false);
        return;
    }
    // A line change after a bar line belongs to the following measure, so that measure is created
    // and made current first. One that follows another line or block change replaces it, as two in
    // a row would leave an empty line.
    if (m_current_part->getSymbolCount() > 0) {
        const Symbol* last = m_current_part->getSymbol(m_current_part->getSymbolCount() - 1);
        if (last->kind() == eDBarLine || last->kind() == eDEndLine) {
            setNextMeasureReady(m_current_part->getMeasureIndex());
            setCurrentPart(m_current_part->getMeasureIndex() + 1, m_current_part->getPartIndex());
        } else if (last->kind() == eDChangeLine || last->kind() == eDChangeBlock) {
            m_current_part->removeSymbol(last);
        }
    }
    appendSign(code == zuvo::kLineEndCode ? eDChangeLine : eDChangeBlock, 0, 0);
    // "8081": the line ends in every part of the system.
    if (code == "8081") {
        // Both numbers are saved because setCurrentPart changes m_current_part inside the loop.
        // The staff that has just received its own change is then skipped.
        const int measure = m_current_part->getMeasureIndex();
        const int own = m_current_part->getPartIndex();
        for (int p = 0; p < m_score->getPartCount(); ++p) {
            if (p == own)
                continue;
            setCurrentPart(measure, p);
            appendSign(eDChangeBlock, 0, 0);
        }
    }
}

void KyZuvoReader::readPageChange(XmlElement*)
{
    // The page change belongs to the last part of the score, in the measure after the last one
    // laid out. If that place does not exist, nothing is written.
    if (!setCurrentPart(m_laid_out->lastLayoutMeasure() + 1, m_score->getPartCount() - 1))
        return;
    int kind = eDChangeLine;
    const int count = m_current_part->getSymbolCount();
    if (count > 0) {
        const Symbol* last = m_current_part->getSymbol(count - 1);
        // A plain line or block change at the end is replaced by the page form of the same kind,
        // found in column 1. The kind is therefore saved before the symbol is removed. Without
        // such a symbol the page form of the line change is used.
        if (last->m_word
            && (last->m_word->code == makeSymbolCode(eDChangeLine, 0, 0)
                || last->m_word->code == makeSymbolCode(eDChangeBlock, 0, 0))) {
            kind = last->kind();
            m_current_part->removeSymbol(last);
        }
    }
    appendSign(kind, 0, 1);
}

void KyZuvoReader::readRepeatNote(XmlElement*)
{
    if (m_chord_note_index <= 0 && mayAddSign(eDBreath))
        addPending(eDBreath, 0, 1);
}

// ---- voices and in-accord parts ----

void KyZuvoReader::readInAccordPart(XmlElement* element)
{
    // Voices hold in-accord parts, which hold notes: a document nested deeper
    // than any the writers make is not followed down.
    if (m_in_accord_depth >= kMaxInAccordDepth)
        return;
    // The depth is counted here for both passes, since readInAccordChildren calls back into this
    // method during the pre-scan as well as while writing. The count goes down again however the
    // children were read.
    ++m_in_accord_depth;
    readInAccordChildren(element);
    --m_in_accord_depth;
}

// Reads the contents of a voice or in-accord part. The pre-scan only looks for notes, at whatever
// nesting they stand. The writing pass looks up a handler for each child by name and skips unknown
// ones.
void KyZuvoReader::readInAccordChildren(XmlElement* element)
{
    XmlNodeList children;
    m_document.getChildElements(element, children);
    if (m_pre_scan) {
        for (XmlNode* child : children) {
            const std::string name = m_document.getNodeName(child);
            if (name == "note") {
                readNote(static_cast<XmlElement*>(child));
            } else if (name == "chord" || name == "tremolo-group" || name == "in-accord-group" || name == "in-accord") {
                // Lyrics stand on notes inside these too.
                readInAccordPart(static_cast<XmlElement*>(child));
            }
        }
        return;
    }
    // A run of grace notes does not carry over from one voice to the next.
    m_grace_run = 0;
    if (m_document.getNodeName(element) == "melody" && !m_document.getAttribute(element, zuvo::kBCode).empty())
        appendSign(eDPartChord, 0, 0);
    // Tells readInAccordGroup whether notes stand before it in this voice. At the start there are
    // none, so a group that opens the voice gets no leading sign.
    m_after_note = 0;
    bool firstPart = true;
    for (XmlNode* child : children) {
        const std::string name = m_document.getNodeName(child);
        if (name == "in-accord" && m_document.getNodeName(element) == "melody") {
            // An in-accord part set apart by separators only, as the writer
            // puts it straight into its voice.
            if (!firstPart)
                appendSign(eDPartChord, 0, 2);
            firstPart = false;
            readInAccordPart(static_cast<XmlElement*>(child));
            continue;
        }
        const ElementHandler* entry = findHandler<KyZuvoReader>(m_measure_handlers, name);
        if (!entry)
            continue;
        // Back to -1, meaning outside a chord, before each element. readChord leaves its last
        // index behind, and a single note after the chord would otherwise be treated as one of its
        // further notes.
        m_chord_note_index = -1;
        (this->*entry->reader)(static_cast<XmlElement*>(child));
        // Set after the handler returns, because in-accord parts nested in a group change
        // m_after_note themselves. A group ends with its own sign, so one that follows directly
        // must not add another.
        if (name == "note")
            m_after_note = 1;
        else if (name == "in-accord-group")
            m_after_note = 0;
    }
}

// Frames the group with the sign of column 1 and separates its parts with column 2. A note
// followed by a group of two gives: note, column 1, first part, column 2, second part, column 1.
// The leading sign is left out if no note comes before.
void KyZuvoReader::readInAccordGroup(XmlElement* element)
{
    XmlNodeList parts;
    m_document.getChildElementsByName(element, "in-accord", parts);
    if (m_after_note == 1)
        appendSign(eDPartChord, 0, 1);
    for (std::size_t j = 0; j < parts.size(); ++j) {
        readInAccordPart(static_cast<XmlElement*>(parts[j]));
        if (j + 1 < parts.size())
            appendSign(eDPartChord, 0, 2);
    }
    appendSign(eDPartChord, 0, 1);
}

void KyZuvoReader::readTremoloGroup(XmlElement* element)
{
    XmlNodeList children;
    m_document.getChildElements(element, children);
    for (XmlNode* child : children) {
        const std::string name = m_document.getNodeName(child);
        if (name == "chord")
            readChord(static_cast<XmlElement*>(child));
        else if (name == "note")
            readNote(static_cast<XmlElement*>(child));
    }
}

void KyZuvoReader::readChord(XmlElement* element)
{
    // Reads at most as many notes as the attribute states, even if more are present. Their order
    // matters: index 0 is the note from which emitPendingSigns measures the others.
    const int count = m_document.getAttributeInt(element, zuvo::kChordNumber);
    XmlNodeList notes;
    m_document.getChildElementsByName(element, "note", notes);
    for (int i = 0; i < count && i < static_cast<int>(notes.size()); ++i) {
        m_chord_note_index = i;
        readNote(static_cast<XmlElement*>(notes[static_cast<std::size_t>(i)]));
    }
}

// ---- notes ----

void KyZuvoReader::readNote(XmlElement* element)
{
    // The pre-scan visits all note-type children for their lyric lines. The writing pass below
    // takes just the first child for each handler.
    if (m_pre_scan) {
        XmlNodeList types;
        m_document.getChildElementsByName(element, "note-type", types);
        for (XmlNode* type : types)
            readNoteType(static_cast<XmlElement*>(type));
        return;
    }
    // Starts a fresh count for the note. Signs counted on the note before would otherwise use up
    // this one's allowance in mayAddSign.
    m_sign_counts.assign(std::max<std::size_t>(m_sign_counts.size(), kSignKindCount), 0);
    std::fill(m_sign_counts.begin(), m_sign_counts.end(), 0);
    XmlNodeList children;
    m_document.getChildElements(element, children);
    // The handler table sets the order, not the document, and the break lets each handler read
    // only the first child of its name. Readers that depend on an earlier one, such as readType on
    // the grace run, therefore depend on the order of the table.
    for (const ElementHandler& entry : m_note_handlers) {
        for (XmlNode* child : children) {
            if (m_document.getNodeName(child) == entry.name) {
                (this->*entry.reader)(static_cast<XmlElement*>(child));
                break;
            }
        }
    }
    if (m_document.getAttribute(element, zuvo::kTypeS) == "5th")
        addPending(eDContinue, 0, 0);
    // In the laid-out mode the signs were written from their cell codes while the children were
    // read. What the queue holds is then dropped, or it would appear twice.
    if (!m_auto_layout) {
        sortPendingSigns();
        emitPendingSigns();
    }
    m_pending_signs.clear();
}

void KyZuvoReader::readNoteStem(XmlElement* element)
{
    // While the flag is set, readPitch does nothing and readType uses row 8, which lets a stem
    // share readNoteType with ordinary notes. It must be cleared before the next note is read.
    m_in_note_stem = 1;
    readNoteType(element);
    m_in_note_stem = 0;
}

void KyZuvoReader::readNoteType(XmlElement* element)
{
    XmlNodeList children;
    m_document.getChildElements(element, children);
    if (m_pre_scan) {
        for (XmlNode* child : children)
            if (m_document.getNodeName(child) == "lyric") {
                // Line numbers outside 1 to kMaxLyricLines are ignored, so no lyric part is asked
                // for on their account.
                const int line = m_document.getAttributeInt(child, "number");
                if (line >= 1 && line <= kMaxLyricLines)
                    addLyricLine(m_hand_part, line);
            }
        return;
    }
    // The cells of the whole note are taken from its own code, so the child elements are not read
    // for it.
    if (m_auto_layout) {
        std::vector<const DiWord*> list;
        appendEntriesFromText(m_document.getAttribute(element, zuvo::kBCode), "", list, 1, 0, 1, 0, 0, 0);
        for (const DiWord* word : list)
            if (m_current_part && word)
                m_current_part->createSymbol(word);
        return;
    }
    std::vector<int> lines;
    for (XmlNode* child : children) {
        const std::string name = m_document.getNodeName(child);
        if (const ElementHandler* entry = findHandler<KyZuvoReader>(m_note_type_handlers, name))
            (this->*entry->reader)(static_cast<XmlElement*>(child));
        if (name == "lyric")
            lines.push_back(m_document.getAttributeInt(child, "number"));
    }
    if (!m_current_part)
        return;
    const int owner = m_current_part->getPartIndex();
    const int n = m_score->countLyricParts(owner);
    if (static_cast<int>(lines.size()) < n)
        for (int i = 1; i <= n; ++i)
            if (std::find(lines.begin(), lines.end(), i) == lines.end())
                append(findLyricPart(owner, i), eDContinue, 0, 0);
}

// Falls back to the first lyric part of the hand if no line matches, so a syllable with an
// unexpected number is still written. Null means that the staff has no lyric part in this measure.
ScPart* KyZuvoReader::findLyricPart(int part, int line) const
{
    for (ScPart* lyric : m_measure_lyric_parts) {
        const ScPartType* type = m_score->getPartType(lyric->getPartIndex());
        if (type && type->m_kind == kLyricPart && type->m_attached_part == part && type->m_lyric_line == line)
            return lyric;
    }
    return m_measure_lyric_parts.empty() ? nullptr : m_measure_lyric_parts.front();
}

void KyZuvoReader::readPitch(XmlElement* element)
{
    if (m_in_note_stem)
        return;
    XmlNodeList children;
    m_document.getChildElements(element, children);
    for (XmlNode* child : children) {
        const std::string name = m_document.getNodeName(child);
        if (name == "step")
            readStep(static_cast<XmlElement*>(child));
        else if (name == "octave")
            readOctave(static_cast<XmlElement*>(child));
    }
}

// Step, value and rest are separate elements that share one entry in the queue, with the step as
// its row and the value as its column. A value of 2 queues row 0, column 2; a step of 4 then makes
// it row 4, column 2. Because each reader changes only its own coordinate, they can come in any
// order. Returns -1 while there is nothing to change.
int KyZuvoReader::findLastPendingNoteOrRest() const
{
    for (int i = static_cast<int>(m_pending_signs.size()) - 1; i >= 0; --i) {
        const DiWord* word = m_pending_signs[static_cast<std::size_t>(i)];
        if (word && (word->kind() == eDNote || word->kind() == eDRest))
            return i;
    }
    return -1;
}

void KyZuvoReader::readStep(XmlElement* element)
{
    const int step = stepIndex(m_document.getText(element));
    const int at = findLastPendingNoteOrRest();
    if (at >= 0) {
        const DiWord* old = m_pending_signs[static_cast<std::size_t>(at)];
        if (const DiWord* entry = entryAt(eDNote, step, old->column()))
            m_pending_signs[static_cast<std::size_t>(at)] = entry;
    } else {
        addPending(eDNote, step, 0);
    }
}

void KyZuvoReader::readOctave(XmlElement* element)
{
    const int octave = textInt(element);
    const auto clamp = [](int o) { return std::clamp(o, 0, 8); };
    int row = 0;
    int column = clamp(octave);
    // State 0 announces the start of a shift and state 1 its end, both set by readOctaveShift. The
    // next octave read picks the row for it and sets the state back to 2. Without a shift the
    // octave stays in row 0, limited to columns 0 to 8.
    if (m_octave_shift_state == 0) {
        switch (m_octave_shift_size) {
        case -15: row = 3; break;
        case -8: row = 2; break;
        case 8: row = 4; break;
        case 15: row = 5; break;
        default: return;
        }
        m_octave_shift_state = 2;
    } else if (m_octave_shift_state == 1) {
        m_octave_shift_state = 2;
        row = 1;
        // The end sign exists for octaves 2 to 6 only. Octave 7 is written as 6 and octave 1 as 2,
        // and the user is told about the change.
        if (octave < 2 || octave > 6) {
            column = octave < 2 ? 2 : 6;
            showOctaveShiftEnd(octave, column);
        }
    }
    addPending(eDOctave, row, column);
}

void KyZuvoReader::showOctaveShiftEnd(int octave, int replacement)
{
    // Counted from 1 for the user; 0 stands for an unknown position.
    const int part = m_current_part ? m_current_part->getPartIndex() + 1 : 0;
    const int measure = m_current_part ? m_current_part->getMeasureIndex() + 1 : 0;
    char text[256];
    if (platform::isJapaneseLocale())
        std::snprintf(text, sizeof text,
            "第%dパート、第%d小節目のオクターブシフト終了が、\n第%d音列と指定されています。\n第%d音列に変更しますので確認してください。",
            part, measure, octave, replacement);
    else
        std::snprintf(text, sizeof text, "Part No.=%d Measure No.=%d end of octave shift No.=%d is invalid so it will changed to %d",
            part, measure, octave, replacement);
    platform::MsgBox::show(text);
}

void KyZuvoReader::readOctaveShift(XmlElement* element)
{
    m_octave_shift_size = m_document.getAttributeInt(element, "size");
    // Nothing is written yet, as the shift shows only in the octave sign of the next note. It may
    // wait across a bar line, which is why readParts keeps one state for each hand.
    m_octave_shift_state = m_document.getAttribute(element, zuvo::kTypeS) == "start" ? 0 : 1;
}

// Tells whether the note belongs to a run of grace notes. Value 2 lasts from the slash that starts
// a run until the one that ends it; value 1 covers one last note and is used up by this call. The
// call therefore changes state and must be made just once for each note.
bool KyZuvoReader::takeGraceEnd()
{
    if (m_grace_run == 2)
        return true;
    if (m_grace_run == 1) {
        m_grace_run = 0;
        return true;
    }
    return false;
}

void KyZuvoReader::readType(XmlElement* element)
{
    const std::string text = m_document.getText(element);
    if (text.empty())
        return;
    const int v = noteValueIndex(text);
    // Chord name parts take the bare value in row 8, written at once, as these notes have no pitch
    // to wait for.
    if (m_chord_part >= 0 && m_current_part && m_current_part->getPartIndex() == m_chord_part) {
        appendSign(eDNote, 8, v);
        return;
    }
    if (m_in_note_stem) {
        addPending(eDNote, 8, v);
        return;
    }
    const int at = findLastPendingNoteOrRest();
    if (at >= 0) {
        const DiWord* old = m_pending_signs[static_cast<std::size_t>(at)];
        if (const DiWord* entry = entryAt(old->kind(), old->row(), v))
            m_pending_signs[static_cast<std::size_t>(at)] = entry;
    } else {
        addPending(eDNote, 0, v);
    }
    // Values v and v + 4 share one shape, so a class of 0 or 1 tells them apart. After a value of
    // 2, a value of 6 has the same shape 2 but class 1, and sign 1 is added. In the first measure
    // of a score with a pickup, an undecided shape also counts as a change, so its first note
    // already gets a sign.
    if (m_auto_layout || v >= 8 || m_chord_note_index > 0 || takeGraceEnd())
        return;
    const std::size_t shape = static_cast<std::size_t>(v % 4);
    const int old = m_value_classes[shape];
    const int now = v >= 4 ? 1 : 0;
    m_value_classes[shape] = now;
    const bool pickupStart = m_current_part && m_current_part->getMeasureIndex() == 0 && m_pickup;
    if (pickupStart ? old != now : (old != 2 && old != now))
        addPending(eDLongShortNote, 0, now);
}

void KyZuvoReader::readRest(XmlElement*)
{
    const int at = findLastPendingNoteOrRest();
    if (at >= 0) {
        const DiWord* old = m_pending_signs[static_cast<std::size_t>(at)];
        if (const DiWord* entry = entryAt(eDRest, 0, old->column()))
            m_pending_signs[static_cast<std::size_t>(at)] = entry;
    } else {
        addPending(eDRest, 0, 0);
    }
}

void KyZuvoReader::readDot(XmlElement*)
{
    // A chord has the dot of its first note only. The test covers chord name parts too, where the
    // dot is written directly.
    if (m_chord_note_index > 0)
        return;
    if (m_chord_part >= 0 && m_current_part && m_current_part->getPartIndex() == m_chord_part)
        appendSign(eDDot, 0, 0);
    else
        addPending(eDDot, 0, 0);
}

// Writes the queue in its sorted order. m_chord_pitches keeps octave and step of a chord's first
// note in 0 and 1 and those of the present note in 2 and 3. The octave has to come before the note
// in the queue, since the interval is worked out as soon as the note is met.
void KyZuvoReader::emitPendingSigns()
{
    const int method = m_score->getChordWritingMethod();
    for (const DiWord* entry : m_pending_signs) {
        if (!entry)
            continue;
        const DiWord* word = entry;
        if (entry->kind() == eDOctave) {
            if (m_chord_note_index == 0)
                m_chord_pitches[0] = entry->column();
            else if (m_chord_note_index >= 1)
                m_chord_pitches[2] = entry->column();
        } else if (entry->kind() == eDNote && entry->row() < 7) {
            if (m_chord_note_index == 0) {
                m_chord_pitches[1] = entry->row();
            } else if (m_chord_note_index >= 1) {
                m_chord_pitches[3] = entry->row();
                if (method == 0) {
                    // Distance in steps from the first note. From octave 4, step 0 to octave 5,
                    // step 2 it is -7 - 2 = -9, and 9 % 7 gives row 2. A distance of 7 or 0 leaves
                    // 0, which is written as row 7. Direction is lost through the absolute value.
                    const int d = (m_chord_pitches[0] - m_chord_pitches[2]) * 7 + m_chord_pitches[1] - m_chord_pitches[3];
                    const int i = std::abs(d) % 7;
                    word = entryAt(eDNote, i == 0 ? 7 : i, 10);
                } else {
                    word = entryAt(eDNote, m_chord_pitches[3], 9);
                }
                if (!word)
                    continue;
            }
        }
        if (!m_current_part)
            continue;
        m_current_part->createSymbol(word);
        const int kind = word->kind();
        // These signs are closed with a separator so that the cells after them are not read as
        // part of them. Column 0 of eDJumpStart is the plain repeat start and needs none; the
        // numbered endings do.
        if (kind == eDDynamics || kind == eDCresStart || kind == eDCresEnd || kind == eDClef
            || (kind == eDJumpStart && word->column() != 0))
            appendSign(eDDelimiter, 0, 0);
    }
}

// ---- the signs before and after a note ----

void KyZuvoReader::readPrefix(XmlElement* element)
{
    XmlNodeList children;
    m_document.getChildElements(element, children);
    if (m_auto_layout) {
        // The layout tool placed the signs: their cells are taken as they are.
        for (XmlNode* child : children)
            if (findHandler<KyZuvoReader>(m_prefix_handlers, m_document.getNodeName(child)))
                m_laid_out->appendCodeLabel(m_document.getAttribute(child, zuvo::kBCode), 1, 0, 1, 0, 0, 0);
        return;
    }
    m_prefix_words.clear();
    // Counted beforehand so that the loop knows when it has read the last text. With two texts and
    // another sign between them, the words are flushed after the second, ahead of any signs that
    // follow it.
    const auto words = std::count_if(children.begin(), children.end(),
        [&](const XmlNode* child) { return m_document.getNodeName(child) == "word-full"; });
    long wordsRead = 0;
    for (XmlNode* child : children) {
        const std::string name = m_document.getNodeName(child);
        if (const ElementHandler* entry = findHandler<KyZuvoReader>(m_prefix_handlers, name))
            (this->*entry->reader)(static_cast<XmlElement*>(child));
        // The words of a note are written together once the last one is read.
        if (m_in_attribute_all == 0 && name == "word-full" && ++wordsRead == words)
            flushPrefixWords();
    }
    m_prefix_words.clear();
}

void KyZuvoReader::readSuffix(XmlElement* element)
{
    if (!m_auto_layout) {
        dispatchChildren<KyZuvoReader>(*this, m_suffix_handlers, m_document, element);
        return;
    }
    XmlNodeList children;
    m_document.getChildElements(element, children);
    // The type \"omit\" keeps a closing sign out of the braille here, just as the separate stop
    // readers do in the other mode.
    for (XmlNode* child : children)
        if (findHandler<KyZuvoReader>(m_suffix_handlers, m_document.getNodeName(child))
            && m_document.getAttribute(child, zuvo::kTypeS) != "omit")
            m_laid_out->appendCodeLabel(m_document.getAttribute(child, zuvo::kBCode), 1, 0, 1, 0, 0, 0);
}

// True outside a chord, where the index is -1, as well as for a chord's first note. Signs that
// belong to the chord as a whole are written there once.
bool KyZuvoReader::firstChordNote() const
{
    return m_chord_note_index <= 0;
}

// Gives 1 or 0 because the result is added to a row number: the row of a start follows that of its
// end.
int KyZuvoReader::rangeStart(XmlElement* element) const
{
    return m_document.getAttribute(element, zuvo::kTypeR) == "start" ? 1 : 0;
}

bool KyZuvoReader::continues(XmlElement* element) const
{
    return m_document.getAttribute(element, zuvo::kTypeR) == "continue";
}

// Signs that span several notes are written at the start and at the end, not on the notes between.
// With method 1 and row base 1, a start gives row 3 and an end row 2; with method 0 they are rows
// 1 and 0 for any row base.
void KyZuvoReader::addRangeSign(XmlElement* element, int kind, int rowBase, int column)
{
    if (continues(element) || !firstChordNote() || !mayAddSign(kind))
        return;
    const int method = m_score->getChordWritingMethod();
    addPending(kind, 2 * method * rowBase + rangeStart(element), column);
}

// For signs that stand once for a whole chord. addCountedSign below does not look at the chord
// index, so it also serves the further notes.
void KyZuvoReader::addChordSign(int kind, int row, int column)
{
    if (firstChordNote() && mayAddSign(kind))
        addPending(kind, row, column);
}

void KyZuvoReader::addCountedSign(int kind, int row, int column)
{
    if (mayAddSign(kind))
        addPending(kind, row, column);
}


void KyZuvoReader::readAccidental(XmlElement* element)
{
    static constexpr const char* kNames[2][5] { { "sharp", "flat", "natural", "double-sharp", "flat-flat" },
        { "sharp-5th", "flat-5th", "natural-5th", "double-sharp-5th", "flat-flat-5th" } };
    // The names ending in \"-5th\" are in row 1, with the same columns as the plain ones. Text
    // that matches neither row adds nothing.
    const std::string text = m_document.getText(element);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 5; ++column)
            if (text == kNames[row][column]) {
                addCountedSign(eDKeysign, row, column);
                return;
            }
}

void KyZuvoReader::readTie(XmlElement* element)
{
    if (!mayAddSign(eDTie) || continues(element))
        return;
    const std::string type = m_document.getAttribute(element, zuvo::kTypeS);
    addPending(eDTie, rangeStart(element), type == "chord" ? 1 : type == "arrpegiate" ? 2 : 0);
}

// Only the types \"melody\" and \"grace\" are written, as columns 0 and 1. Unlike the signs added
// through addRangeSign, slurs are read for each note of a chord.
void KyZuvoReader::readSlur(XmlElement* element)
{
    if (continues(element))
        return;
    const std::string type = m_document.getAttribute(element, zuvo::kTypeS);
    if (type != "melody" && type != "grace")
        return;
    addCountedSign(eDSlur, rangeStart(element), type == "melody" ? 0 : 1);
}


// An end marked \"omit\" is known to the document but not written in braille. The two stop readers
// below follow the same rule.
void KyZuvoReader::readCrescendoStop(XmlElement* element)
{
    if (m_document.getAttribute(element, zuvo::kTypeS) != "omit")
        addChordSign(eDCresEnd, 0, 0);
}

void KyZuvoReader::readDiminuendoStop(XmlElement* element)
{
    if (m_document.getAttribute(element, zuvo::kTypeS) != "omit")
        addChordSign(eDCresEnd, 0, 1);
}

void KyZuvoReader::readPedalStop(XmlElement* element)
{
    if (m_document.getAttribute(element, zuvo::kTypeS) != "omit")
        addChordSign(eDPedalEnd, 0, 0);
}

void KyZuvoReader::readDynamics(XmlElement* element)
{
    if (!mayAddSign(eDDynamics))
        return;
    const std::string text = m_document.getText(element);
    // The place of a word in m_dynamics_words is also its dictionary column, so that list must
    // keep its order. A full stop after the word is accepted.
    for (std::size_t i = 0; i < m_dynamics_words.size(); ++i)
        if (text == m_dynamics_words[i] || text == m_dynamics_words[i] + ".") {
            addPending(eDDynamics, 0, static_cast<int>(i));
            return;
        }
}

void KyZuvoReader::readFingering(XmlElement* element)
{
    const std::string text = m_document.getText(element);
    int finger = -1;
    if (text == "-")
        finger = 0;
    else if (text.size() == 1 && text[0] >= '1' && text[0] <= '5')
        finger = text[0] - '0';
    if (finger < 0 || !mayAddSign(eDFinger))
        return;
    addPending(eDFinger, 0, finger);
    // A finger that starts a change is followed by the entry of column 0, the one that \"-\" gives
    // by itself. The text \"3\" with \"start\" queues finger 3 and then that entry.
    if (m_document.getAttribute(element, zuvo::kTypeS) == "start")
        addPending(eDFinger, 0, 0);
}

void KyZuvoReader::readGraceSlash(XmlElement* element)
{
    if (!firstChordNote() || continues(element) || !mayAddSign(eDAppoNote))
        return;
    addPending(eDAppoNote, 2 * m_score->getChordWritingMethod() + rangeStart(element), 0);
    // Covers the notes after this one for takeGraceEnd: 2 keeps the run open, 1 allows one more
    // note. Notes marked as continuing have returned above and leave the value alone.
    m_grace_run = m_document.getAttribute(element, zuvo::kTypeR) == "start" ? 2 : 1;
}

void KyZuvoReader::readGrace(XmlElement*)
{
    addChordSign(eDAppoNote, 2 * m_score->getChordWritingMethod(), 1);
}

void KyZuvoReader::readTimeModification(XmlElement* element)
{
    if (!firstChordNote())
        return;
    const int n = textInt(element);
    // The column is one less than the number from 4 on: 6 gives 5 and 50 gives 49, where all
    // larger numbers stay. A 2 gives 1, while 3 and anything unusable give 0. Column 0 has the
    // same rows for all chord writing methods, so the method is then taken as 0.
    const int column = n > 50 ? 49 : n >= 4 ? n - 1 : n == 2 ? 1 : 0;
    const int method = column != 0 ? m_score->getChordWritingMethod() : 0;
    const std::string range = m_document.getAttribute(element, zuvo::kTypeR);
    const std::string type = m_document.getAttribute(element, zuvo::kTypeS);
    int row = -1;
    // Only the type \"start\" leads to a sign. Without a range, or at its end, the row is the
    // plain one; the start of a range takes the row after it. A note inside a range keeps -1 and
    // gets nothing.
    if (type == "start")
        row = range.empty() || range == "stop" ? 2 * method : range == "start" ? 2 * method + 1 : -1;
    if (row >= 0 && mayAddSign(eDTriplet))
        addPending(eDTriplet, row, column);
}


// ---- lyrics ----

void KyZuvoReader::textToSymbols(std::string text, std::vector<const DiWord*>& list)
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    while (!text.empty()) {
        const char first = text.front();
        const DiWord* entry = nullptr;
        std::size_t consumed = 1;
        // A question mark becomes a blank, just like a space.
        if (first == ' ' || first == '?')
            entry = entryAt(eDSpace, 0, 0);
        else if (first == '\'')
            entry = entryAt(eDLetter, 2, 7);
        else if (first == '.')
            entry = entryAt(eDLetter, 2, 1);
        if (!entry) {
            SymbolCode code = makeSymbolCode(eDUndef, 0, 0);
            int length = 0;
            int found = 0;
            // Kana keys are matched against the text's start; letters and
            // digits are looked up one character at a time.
            std::size_t characterBytes = 1;
            // The first byte of a UTF-8 character tells its length, so the lookup gets a whole
            // character and not a part of one.
            const auto lead = static_cast<unsigned char>(first);
            if (lead >= 0xF0)
                characterBytes = 4;
            else if (lead >= 0xE0)
                characterBytes = 3;
            else if (lead >= 0xC0)
                characterBytes = 2;
            const std::string_view character = std::string_view(text).substr(0, characterBytes);
            // The longest reach comes first: type 3 may match several characters at the start of
            // the text. Types 2 and 4 are tried only if it finds nothing.
            for (int type : { 3, 2, 4 }) {
                code = dictionary.findCodeForText(type, type == 3 ? std::string_view(text) : character, length);
                if (symbolCodeKind(code) != eDUndef && length > 0) {
                    found = type;
                    break;
                }
            }
            // A character that no table knows ends the conversion. The entries found up to there
            // stay in the list and the rest of the text is dropped.
            if (found == 0)
                return;
            // Type 2 codes in row 1 are capitals, and each gets the capital sign in front of it.
            if (found == 2 && symbolCodeRow(code) == 1)
                if (const DiWord* capital = entryAt(eDLetter, 2, 0))
                    list.push_back(capital);
            entry = dictionary.getEntryByCode(code);
            consumed = static_cast<std::size_t>(length);
        }
        if (entry)
            list.push_back(entry);
        // Always removes at least one byte, as a match has a length above 0, so the loop comes to
        // an end.
        text.erase(0, std::min(consumed, text.size()));
    }
}

void KyZuvoReader::readLyric(XmlElement* element)
{
    ScPart* target = nullptr;
    int line = 0;
    // In the laid-out mode the current part is the lyric part itself and knows its line. Otherwise
    // the current part is the staff, and the lyric part is looked up by the number of the line.
    if (m_auto_layout) {
        target = m_current_part;
        const ScPartType* type = target ? m_score->getPartType(target->getPartIndex()) : nullptr;
        line = type ? type->m_lyric_line : 0;
    } else if (m_current_part) {
        line = m_document.getAttributeInt(element, "number");
        target = findLyricPart(m_current_part->getPartIndex(), line);
    }
    XmlElement* syllabic = m_document.getChildElement(element, "syllabic");

    if (!target || !syllabic)
        return;
    const long key = static_cast<long>(target->getPartIndex()) * 1000 + line;
    const std::string kind = m_document.getText(syllabic);
    const auto open = std::find(m_open_lyric_words.begin(), m_open_lyric_words.end(), key);
    bool continues = false;
    // A word is open from \"begin\" to \"end\", and `continues` decides whether the sign for a
    // divided word follows the syllable. A \"middle\" without a beginning does not count as
    // continued. The iterator `open` was found before the push and is not valid after it, which is
    // why only the other branches use it.
    if (kind == "begin") {
        m_open_lyric_words.push_back(key);
        continues = true;
    } else if (kind == "end") {
        if (open != m_open_lyric_words.end())
            m_open_lyric_words.erase(open);
    } else if (kind == "middle") {
        continues = open != m_open_lyric_words.end();
    }
    const bool japanese = m_score->getLanguage() == 1;
    XmlElement* textElement = m_document.getChildElement(element, "text");
    const std::string text = textElement ? m_document.getText(textElement) : std::string();
    const std::string code = textElement ? m_document.getAttribute(textElement, zuvo::kBCode) : std::string();
    const auto put = [](ScPart* part, int k, int r, int c) { append(part, k, r, c); };
    // Ready cells are written as they are, without mode signs. This comes after the word state was
    // updated, so later syllables of the word are still joined correctly.
    if (!code.empty()) {
        std::vector<const DiWord*> entries;
        appendEntriesFromText(code, text, entries, 0, 1, 0, 0, japanese ? 1 : 0, 0);
        for (const DiWord* entry : entries)
            if (entry)
                target->createSymbol(entry);
        return;
    }
    std::vector<const DiWord*> entries;
    textToSymbols(text, entries);
    if (entries.empty())
        return;

    ScPart* scanned = target;
    bool fromPrevious = false;
    if (target->getSymbolCount() == 0) {
        scanned = nullptr;
        // The flag is set if this is the line's first text in the measure and a measure comes
        // before. The mode is then the default of the line, and no space is put before a first
        // letter.
        if (target->getMeasureIndex() > 0) {
            scanned = m_score->getPart(target->getMeasureIndex() - 1, target->getPartIndex());
            fromPrevious = true;
        }
    }
    // The translator reads each lyric part-measure from the line's own mode:
    // the text of the measure before sets none for this one.
    int mode = japanese ? 3 : 2;
    if (scanned && !fromPrevious) {
        // Searches backwards for the last letter, kana or number, which sets the mode in force: 2,
        // 3 or 4. Continuations, line changes and lyric signs do not affect the mode and are
        // passed over. Other signs met on the way are reported to the user.
        for (int i = scanned->getSymbolCount() - 1; i >= 0; --i) {
            const Symbol* symbol = scanned->getSymbol(i);
            const int k = symbol->kind();
            if (k == eDLetter || k == eDKana || k == eDNumberMode || k == eDNumber) {
                mode = k == eDLetter ? 2 : k == eDKana ? 3 : 4;
                break;
            }
            if (k == eDContinue || k == eDChangeLine || k == eDChangeBlock || k == eDLyric)
                continue;
            showUnsupportedLyricSign(symbol->m_word ? symbol->m_word->text : std::string());
        }
    }
    // A mode sign goes where the text it opens goes: left at the end of the
    // measure before, it would open nothing there.
    ScPart* modeTarget = target;
    const DiWord* first = entries.front();
    // Several kana on one note are enclosed in a pair of signs, opened here and closed after the
    // loop. A single one needs no pair.
    const bool kanaWord = first->kind() == eDKana && entries.size() > 1;
    if (!fromPrevious && first->kind() == eDLetter)
        put(target, eDSpace, 0, 0);
    if (kanaWord)
        put(target, eDLyric, 0, 0);
    // A mode sign is written only where the mode changes. Starting in mode 2, a letter followed by
    // two digits gets no sign before the letter, the number sign before the first digit and none
    // before the second, because the first has set mode 4.
    for (const DiWord* entry : entries) {
        const int k = entry->kind();
        if (k == eDLetter && mode != 2) {
            if (japanese)
                put(target, eDKana, 1, 71);
            else
                put(modeTarget, eDKana, 1, 70);
        } else if (k == eDKana && mode != 3) {
            if (japanese)
                put(modeTarget, eDLetter, 2, 16);
            else
                put(target, eDLetter, 2, 13);
        } else if (k == eDNumber && mode != 4) {
            put(target, eDNumberMode, 0, 0);
        }
        const DiWord* written = entry;
        // A blank in letter mode has an entry of its own; in the other modes the ordinary space is
        // kept. A blank leaves the mode as it is.
        if (entry->code == makeSymbolCode(eDSpace, 0, 0) && mode == 2)
            written = entryAt(eDLyric, 1, 0);
        else if (k == eDNumberMode)
            written = entryAt(eDNumberMode, 0, 0);
        if (written)
            target->createSymbol(written);
        if (k == eDLetter)
            mode = 2;
        else if (k == eDKana)
            mode = 3;
        else if (k == eDNumberMode || k == eDNumber)
            mode = 4;
    }
    // The sign for a divided word comes directly after its text and thus before the closing sign
    // of a kana group.
    if (continues)
        put(target, eDLyric, 1, 3);
    if (kanaWord)
        put(target, eDLyric, 0, 1);
}

void KyZuvoReader::showUnsupportedLyricSign(const std::string& text)
{
    // snprintf cuts a text that is too long for the buffer and still ends it with a zero, so an
    // overlong lyric sign shortens the message at worst.
    char message[256];
    if (platform::isJapaneseLocale())
        std::snprintf(message, sizeof message, "歌詞のインポート：未サポートの文字があります \"%s\"", text.c_str());
    else
        std::snprintf(message, sizeof message, "There is unsupported character in lyrics.\"%s\"", text.c_str());
    platform::MsgBox::show(message);
}
