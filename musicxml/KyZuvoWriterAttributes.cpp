/*
 * Turns score symbols into XML elements, with their braille cells encoded in an attribute. The
 * attribute writers share one symbol list with a used flag per symbol, so that text taken by one
 * is not written again as header words. Bar lines leave their element and hand in per-part slots,
 * where a jump mark opening the next measure is placed. writeHarmony collects a chord name in
 * m_harmony_texts, partly through applyChordSuffix, and writes it once the group is read. The part
 * list also stores default group counts in the score.
 */
#include "musicxml/KyZuvoWriter.h"

#include "musicxml/KyConverter.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/PartKind.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <array>

// What a written measure holds beside its notes: the header and measure
// attributes (key, time, words, rehearsal marks), clefs, bar lines, repeats,
// endings and jump marks, chord names; and the part list.

namespace {

// Indexed by the symbol's column; columns 1 and 2 share one name. writeJumpMark treats 5 and 7
// apart, so a change of order here has to be made there too.
constexpr std::array<const char*, 8> kJumpNames { "segno", "ds", "ds", "dc", "to-coda", "coda", "fine",
    "barline-fermata" };
constexpr std::array<const char*, 3> kKeyChildren { "sharp", "flat", "natural" };
constexpr const char* kJapaneseFont = "MS ゴシック";
// Already in encoded form, so it is joined on after encodeBCode, not before.
constexpr const char* kBlankCellCode = "00";

std::string brailleOf(int kind, int row, int column)
{
    const DiWord* entry = SymbolDictionary::instance().getEntry(kind, row, column);
    // The code is compared too, so that an entry for another place does not pass for the one asked
    // for; either failure gives an empty string.
    return entry && entry->code == makeSymbolCode(kind, row, column) ? entry->braille : std::string();
}

int partKindOf(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type ? type->m_kind : kStaffPart;
}

std::string wordsBraille(const ScPartInfo::WordList& words)
{
    std::string braille;
    for (const DiWord* word : words)
        if (word)
            braille += word->braille;
    return braille;
}

bool qualifiesForAttributes(const Symbol& symbol)
{
    return symbol.m_mark == 0 && (symbol.m_output_mask & 1) != 0 && symbol.m_translate;
}

// Names of the chord-name table: roots and functions by the group's column.
const char* harmonyName(int column)
{
    static constexpr std::array<const char*, 17> kNames { "C", "D", "E", "F", "G", "A", "B", "I", "II", "III", "IV",
        "V", "VI", "VII", "T", "D", "S" };
    return column >= 15 && column <= 31 ? kNames[static_cast<std::size_t>(column - 15)] : "dummy";
}

} // namespace

// ---- measure attributes ----

void KyZuvoWriter::writeAttributeAll(XmlElement* measure, int measureIndex)
{
    std::vector<Symbol*> list;
    // The score header is read for the first measure only; later measures take just the marked
    // symbols of part 0.
    if (measureIndex == 0) {
        for (const auto& header : m_score->getHeader().getHeaderParts()) {
            const auto& type = header->getHeaderType();
            // A header without a type passes; one with a type passes only as 7 or 8.
            if (type && *type != 7 && *type != 8)
                continue;
            bool begun = false;
            const std::vector<Symbol*> symbols = header->getSymbolArray();
            for (std::size_t i = 0; i < symbols.size(); ++i) {
                if (!begun && symbols[i]->kind() == eDSpace) {
                    // Spaces that lead a header are dropped, except the first one when earlier
                    // symbols exist, which then parts the two texts: A followed by a header of two
                    // spaces and B gives A, one space, B.
                    if (i == 0 && !list.empty())
                        list.push_back(symbols[i]);
                    continue;
                }
                begun = true;
                list.push_back(symbols[i]);
            }
        }
    }
    if (const ScPart* first = m_score->getPart(measureIndex, 0))
        for (Symbol* symbol : first->getMarkedSymbols())
            list.push_back(symbol);
    if (list.empty())
        return;
    XmlElement* element = m_document.addElement(measure, "attribute-all");
    std::vector<bool> used(list.size(), false);
    // Rehearsal and metronome go first because they flag their letters and digits as used;
    // writeHeaderWords takes what is left, and would otherwise repeat them as plain text.
    writeRehearsal(element, list, used);
    writeMetronome(element, list, used);
    writeHeaderWords(element, list, used);
    writeKey(element, list, used, -1);
    writeTimeSignatures(element, list, used, -1);
}

void KyZuvoWriter::writeAttributes(XmlElement* measure, int partIndex, int measureIndex)
{
    // A piano right hand brings its left hand along, which has to be the next score part.
    const int staves = partKindOf(*m_score, partIndex) == kPianoRightHand ? 2 : 1;
    std::vector<std::vector<Symbol*>> lists(static_cast<std::size_t>(staves));
    bool any = false;
    for (int k = 0; k < staves; ++k) {
        const ScPart* part = m_score->getPart(measureIndex, partIndex + k);
        if (!part)
            continue;
        for (Symbol* symbol : part->getSymbolArray()) {
            if (!qualifiesForAttributes(*symbol))
                continue;
            lists[static_cast<std::size_t>(k)].push_back(symbol);
            any = any || symbol->kind() == eDKey || symbol->kind() == eDTime;
        }
    }
    // The first measure gets the element even when it stays empty; later ones need a key or time
    // symbol in one of the staves.
    if (measureIndex > 0 && !any)
        return;
    XmlElement* element = m_document.addElement(measure, "attributes");
    for (int k = 0; k < staves; ++k) {
        const std::vector<Symbol*>& list = lists[static_cast<std::size_t>(k)];
        if (list.empty())
            continue;
        std::vector<bool> used(list.size(), false);
        writeKey(element, list, used, k + 1);
        writeTimeSignatures(element, list, used, k + 1);
    }
}

void KyZuvoWriter::writeKey(XmlElement* parent, const std::vector<Symbol*>& list, std::vector<bool>& used, int number)
{
    XmlElement* key = nullptr;
    std::string braille;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Symbol& symbol = *list[i];
        if (symbol.kind() != eDKey)
            continue;
        if (!key) {
            key = m_document.addElement(parent, "key");
            if (number >= 0)
                m_document.setAttribute(key, "number", intToText(number));
        }
        braille += symbol.braille();
        // Rows 0 to 2 and 3 to 5 repeat the same order of sharp, flat and natural, and the column
        // is one less than the count: row 4, column 2 gives flat with 3. Higher rows add only
        // their braille.
        const int row = symbol.row() % 3;
        if (symbol.row() <= 5)
            m_document.addElement(key, kKeyChildren[static_cast<std::size_t>(row)], intToText(symbol.column() + 1));
        used[i] = true;
    }
    if (key)
        m_document.setAttribute(key, zuvo::kBCode, KyConverter::encodeBCode(braille, false, true));
}

void KyZuvoWriter::writeHeaderWords(XmlElement* parent, const std::vector<Symbol*>& list, std::vector<bool>& used)
{
    std::string text;
    std::string braille;
    bool japanese = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (used[i])
            continue;
        const Symbol& symbol = *list[i];
        const int kind = symbol.kind();
        if (kind == eDSpace) {
            const bool last = i + 1 == list.size();
            // A run of spaces shrinks to its last one, and trailing spaces vanish: A, space,
            // space, B gives the text A B. The skipped ones add no braille and stay unused.
            if (last || list[i + 1]->kind() == eDSpace)
                continue;
            braille += symbol.braille();
            text += ' ';
            used[i] = true;
        } else if (kind == eDLetter || kind == eDKana || kind == eDNumberMode || kind == eDNumber) {
            braille += symbol.braille();
            if (symbol.m_word)
                text += symbol.m_word->text;
            japanese = japanese || kind == eDKana;
            used[i] = true;
        }
    }
    if (isBlankText(text))
        return;
    XmlElement* words = m_document.addElement(parent, "word-full", text);
    m_document.setAttribute(words, zuvo::kBCode, KyConverter::encodeBCode(braille, false, true));
    if (japanese) {
        m_document.setAttribute(words, "font-family", kJapaneseFont);
        m_document.setAttribute(words, "xml:lang", "ja");
    }
}

bool KyZuvoWriter::writeClefAtNote(bool measureStart, XmlElement* element, const Symbol& clef, int index)
{
    const Symbol* next = nextNoteOrRest(index);
    const double start = next ? next->getStartStep() : 0.0;
    // The two values of measureStart split the clefs between them, so a caller that asks with both
    // writes each clef once. A clef with no note or rest after it counts as position 0.
    if (measureStart ? start != 0.0 : start == 0.0)
        return false;
    // Turning the clef option off under auto layout drops just the braille; the clef element with
    // its sign and line is still written.
    const bool withCode = !(m_auto_layout && m_option_copy && m_option_copy->flag(KyOption::kClef) == 0);
    writeClef(element, static_cast<int>(start + 0.5), clef.m_word, withCode);
    return true;
}

void KyZuvoWriter::writeClef(XmlElement* element, int start, const DiWord* entry, bool withCode)
{
    if (!entry)
        return;
    XmlElement* clef = m_document.addElement(element, "clef");
    m_document.setAttribute(clef, zuvo::kDStart, intToText(start));
    if (withCode)
        m_document.setAttribute(clef, zuvo::kBCode, KyConverter::encodeBCode(entry->braille, false, true));
    std::string sign = "G";
    int line = 2;
    int octaveChange = 0;
    clefSignOf(entry->column(), sign, line, octaveChange);
    m_document.addElement(clef, "sign", sign);
    m_document.addElement(clef, "line", intToText(line));
    if (octaveChange != 0)
        m_document.addElement(clef, "clef-octave-change", intToText(octaveChange));
}

void KyZuvoWriter::writeTimeSignatures(XmlElement* parent, const std::vector<Symbol*>& list, std::vector<bool>& used,
    int number)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A symbol without a word has no values to read, so it is skipped and stays unused. Unlike
        // keys, each time symbol gets an element of its own.
        if (list[i]->kind() != eDTime || !list[i]->m_word)
            continue;
        writeTime(parent, *list[i]->m_word, number);
        used[i] = true;
    }
}

void KyZuvoWriter::writeTime(XmlElement* parent, const DiWord& entry, int number)
{
    XmlElement* time = m_document.addElement(parent, "time");
    m_document.setAttribute(time, zuvo::kBCode, KyConverter::encodeBCode(entry.braille, false, true));
    if (number > 0)
        m_document.setAttribute(time, "number", intToText(number));
    if (entry.column() == 0)
        m_document.setAttribute(time, "symbol", "common");
    else if (entry.column() == 1)
        m_document.setAttribute(time, "symbol", "cut");
    int beats = 0;
    int beatType = 0;
    getTimeSignatureValues(&entry, beats, beatType);
    XmlElement* beatsElement = m_document.addElement(time, "beats");
    // A negative beat count loses its sign, so -4 is written as 4.
    m_document.setAttribute(beatsElement, zuvo::kNumberAttribute, intToText(beats < 0 ? -beats : beats));
    XmlElement* typeElement = m_document.addElement(time, "beat-type");
    m_document.setAttribute(typeElement, zuvo::kNumberAttribute, intToText(beatType));
}

void KyZuvoWriter::writeRehearsal(XmlElement* parent, const std::vector<Symbol*>& list, std::vector<bool>& used)
{
    std::string text;
    std::string braille;
    bool open = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Symbol& symbol = *list[i];
        if (!open) {
            // Symbols before the opening sign are left alone and stay free for the other writers.
            if (symbol.kind() != eDPracticeNumber)
                continue;
            open = true;
            braille += symbol.braille();
            used[i] = true;
            continue;
        }
        braille += symbol.braille();
        used[i] = true;
        // Column 1 closes the mark, and the rest of the list is not looked at, so one list yields
        // at most one rehearsal mark. Without a closing sign, all symbols to the end of the list
        // are taken.
        if (symbol.kind() == eDPracticeNumber && symbol.column() == 1)
            break;
        if (symbol.m_word)
            text += symbol.m_word->text;
    }
    // A pair of signs with no text between writes nothing, though its symbols stay used.
    if (text.empty())
        return;
    XmlElement* rehearsal = m_document.addElement(parent, "rehearsal", text);
    m_document.setAttribute(rehearsal, zuvo::kBCode, KyConverter::encodeBCode(braille, false, true));
}

// ---- bar lines, repeats, endings and jump marks ----

void KyZuvoWriter::writeBarline(XmlElement* hand, const Symbol& symbol, int /*index*/, ScPart& partMeasure)
{
    // A plain bar line is left out unless the next measure starts with a jump mark, since
    // writeJumpMark then needs the bar line or hand remembered below.
    if (!nextMeasureStartsWithJumpMark(partMeasure))
        return;
    XmlElement* barline = m_document.addElement(hand, "barline");
    m_document.setAttribute(barline, zuvo::kBCode, KyConverter::encodeBCode(symbol.braille(), false, true));
    m_document.setAttribute(barline, zuvo::kDStart, stepText(startStepOf(symbol)));
    rememberBarline(partMeasure.getPartIndex(), barline, hand);
}

void KyZuvoWriter::writeDoubleBarline(XmlElement* hand, const Symbol& symbol, int /*index*/, ScPart& partMeasure)
{
    closeOpenHairpin();
    XmlElement* barline = m_document.addElement(hand, "barline");
    rememberBarline(partMeasure.getPartIndex(), barline, hand);
    m_document.setAttribute(barline, zuvo::kDStart, stepText(startStepOf(symbol)));
    // Other columns leave a bar line with just its position, without a style or braille.
    if (symbol.column() == 0 || symbol.column() == 1) {
        XmlElement* child = m_document.addElement(barline, symbol.column() == 0 ? "light-light" : "light-heavy");
        m_document.setAttribute(child, zuvo::kBCode, KyConverter::encodeBCode(symbol.braille(), false, true));
    }
}

void KyZuvoWriter::writeRepeatBackward(XmlElement* hand, const Symbol& symbol, int /*index*/, ScPart& /*partMeasure*/)
{
    XmlElement* jump = m_document.addElement(hand, "jumpmark");
    m_document.setAttribute(jump, zuvo::kDStart, stepText(startStepOf(symbol)));
    XmlElement* child = m_document.addElement(jump, "repeat-backward");
    m_document.setAttribute(child, zuvo::kBCode, KyConverter::encodeBCode(symbol.braille(), false, true));
}

void KyZuvoWriter::writeEnding(XmlElement* hand, const Symbol& symbol, int /*index*/, ScPart& partMeasure)
{
    std::string extra;
    const std::vector<Symbol*> all = partMeasure.getSymbolArray();
    // The search is by address, so symbol must be the object held in the part-measure, not a copy;
    // otherwise the braille of a following delimiter or continue sign is not added.
    const auto at = std::find(all.begin(), all.end(), &symbol);
    if (at != all.end() && at + 1 != all.end() && ((*(at + 1))->kind() == eDDelimiter || (*(at + 1))->kind() == eDContinue))
        extra = (*(at + 1))->braille();
    const double position = startStepOf(symbol);
    // A positive column is the number of the ending. Column 0 or less is a forward repeat, which
    // takes two elements, a heavy-light bar line and a jumpmark, at the same position.
    if (symbol.column() > 0) {
        XmlElement* ending = m_document.addElement(hand, "ending", intToText(symbol.column()));
        m_document.setAttribute(ending, zuvo::kDStart, stepText(position < 0 ? 0 : position));
        m_document.setAttribute(ending, zuvo::kBCode, KyConverter::encodeBCode(symbol.braille() + extra, false, true));
        return;
    }
    XmlElement* barline = m_document.addElement(hand, "barline");
    m_document.setAttribute(barline, zuvo::kDStart, stepText(position));
    m_document.addElement(barline, "heavy-light");
    XmlElement* jump = m_document.addElement(hand, "jumpmark");
    m_document.setAttribute(jump, zuvo::kDStart, stepText(position));
    XmlElement* child = m_document.addElement(jump, "repeat-forward");
    m_document.setAttribute(child, zuvo::kBCode, KyConverter::encodeBCode(symbol.braille() + extra, false, true));
}

void KyZuvoWriter::writeJumpMark(XmlElement* hand, const Symbol& symbol, int /*index*/, ScPart& partMeasure)
{
    const int x = static_cast<int>(startStepOf(symbol) + 0.5);
    const int column = symbol.column();
    if (column < 0 || column >= static_cast<int>(kJumpNames.size()))
        return;
    const int part = partMeasure.getPartIndex();
    const int measure = partMeasure.getMeasureIndex();
    XmlElement* target = hand;
    int start = x;
    const ScPart* previous = measure > 0 ? m_score->getPart(measure - 1, part) : nullptr;
    const auto slot = static_cast<std::size_t>(part);
    // At position 0 any mark but a coda (column 5) belongs to the end of the measure before, so it
    // moves into the remembered hand at that measure's full length: after a measure of 96 steps it
    // is written at 96. With nothing remembered it stays in this hand.
    if (column != 5 && x < 1 && previous && slot < m_last_hand.size()) {
        XmlElement* remembered = column == 7 ? m_last_barline[slot] : m_last_hand[slot];
        if (remembered) {
            target = remembered;
            start = previous->getStartMode().m_measure_steps;
        }
    }
    if (column == 7) {
        XmlElement* fermata = m_document.addElement(target, "barline-fermata");
        m_document.setAttribute(fermata, zuvo::kBCode, KyConverter::encodeBCode(symbol.braille(), false, true));
        return;
    }
    XmlElement* jump = m_document.addElement(target, "jumpmark");
    m_document.setAttribute(jump, zuvo::kDStart, intToText(start));
    XmlElement* child = m_document.addElement(jump, kJumpNames[static_cast<std::size_t>(column)]);
    m_document.setAttribute(child, zuvo::kBCode, KyConverter::encodeBCode(symbol.braille(), false, true) + kBlankCellCode);
}

void KyZuvoWriter::rememberBarline(int part, XmlElement* barline, XmlElement* hand)
{
    const auto slot = static_cast<std::size_t>(part);
    // The size check matters after freePartNodeArrays, when there are no slots to write to. The
    // part itself is tested for below 0, as the cast turns a negative one into a huge index.
    if (part < 0 || slot >= m_last_barline.size() || slot >= m_last_hand.size())
        return;
    m_last_barline[slot] = barline;
    m_last_hand[slot] = hand;
}

// ---- chord names ----

int KyZuvoWriter::writeHarmony(XmlElement* element, int index, int /*last*/)
{
    // Slot 0 is the displayed text of the chord kind and 1 its value, major unless a suffix says
    // otherwise; 2 to 4 are a degree's value, alteration and type; 5 and 6 are the bass step and
    // its alteration.
    m_harmony_texts = { "", "major", "", "", "", "", "" };
    const auto* group = dynamic_cast<const SyBeatGroup*>(m_symbol_list[static_cast<std::size_t>(index)]);
    if (!group || group->column() == 32 || group->column() == 33)
        return index;
    const int column = group->column();
    XmlElement* harmony = m_document.addElement(element, "harmony");
    m_document.setAttribute(harmony, zuvo::kDStart, stepText(group->getStartStep()));
    m_document.setAttribute(harmony, zuvo::kDEnd, stepText(group->getStartStep() + group->getDuration()));
    m_document.setAttribute(harmony, zuvo::kBCode, KyConverter::encodeBCode(group->getBrailleText(), false, true));
    // Tells where the next members belong: 0 after a root, 1 to the bass, 2 to a degree, 3 after a
    // function, -1 nowhere. Suffixes are stored in modes 0 and 3 alone; in the others
    // applyChordSuffix reads past them.
    int mode = -1;
    XmlElement* root = nullptr;
    if (column >= 22 && column <= 31) {
        m_document.addElement(harmony, "function", harmonyName(column));
        mode = 3;
    } else if (column >= 15 && column <= 21) {
        root = m_document.addElement(harmony, "root");
        m_document.addElement(root, "root-step", harmonyName(column));
        mode = 0;
    }
    std::vector<const Symbol*> members;
    // Ids that find no symbol stay in the list as null, since the index is counted up per member:
    // a group at index 10 with 4 members returns 14.
    for (const SymbolID& id : group->m_symbols)
        members.push_back(m_score->findSymbol(id));
    for (std::size_t i = 0; i < members.size(); ++i) {
        ++index;
        const Symbol* member = members[i];
        if (!member)
            continue;
        const int kind = member->kind();
        const int c = member->column();
        // Tested before the suffix branch, which columns 4 and 5 would also enter. An accidental
        // here alters the root or the bass; one inside a suffix is read by applyChordSuffix.
        if (kind == eDHarmony && (c == 4 || c == 5)) {
            const char* alter = c == 4 ? "1" : "-1";
            if (mode == 0 && root)
                m_document.addElement(root, "root-alter", alter);
            else if (mode == 1)
                m_harmony_texts[6] = alter;
        } else if (kind == eDNumberMode || (kind == eDHarmony && c <= 10)) {
            // applyChordSuffix moves i to the last member it read, and the index has to move by
            // the same amount, or the return value falls short.
            const std::size_t before = i;
            applyChordSuffix(members, i, mode);
            index += static_cast<int>(i - before);
        } else if (kind == eDHarmony && c == 11) {
            m_document.addElement(harmony, "degree");
            mode = 2;
        } else if (kind == eDHarmony && c == 12) {
            mode = -1;
        } else if (kind == eDHarmony && c == 13) {
            mode = 1;
        } else if (kind == eDHarmony && c >= 15 && c <= 31) {
            m_harmony_texts[5] = harmonyName(c);
        }
    }
    m_document.addElement(harmony, "staff", "1");
    XmlElement* kindElement = m_document.addElement(harmony, "kind", m_harmony_texts[1]);
    m_document.setAttribute(kindElement, "halign", "left");
    m_document.setAttribute(kindElement, "text", m_harmony_texts[0]);
    if (!m_harmony_texts[5].empty()) {
        XmlElement* bass = m_document.addElement(harmony, "bass");
        m_document.addElement(bass, "bass-step", m_harmony_texts[5]);
        if (!m_harmony_texts[6].empty())
            m_document.addElement(bass, "bass-alter", m_harmony_texts[6]);
    }
    // One filled slot is enough to write all three children, so some of them can be empty.
    if (!m_harmony_texts[2].empty() || !m_harmony_texts[3].empty() || !m_harmony_texts[4].empty()) {
        XmlElement* degree = m_document.addElement(harmony, "degree");
        m_document.addElement(degree, "degree-value", m_harmony_texts[2]);
        m_document.addElement(degree, "degree-alter", m_harmony_texts[3]);
        m_document.addElement(degree, "degree-type", m_harmony_texts[4]);
    }
    return index;
}

void KyZuvoWriter::applyChordSuffix(const std::vector<const Symbol*>& members, std::size_t& i, int mode)
{
    std::string key;
    std::size_t j = i;
    // Builds the key from number texts and harmony words, with columns 4 and 5 spelled SHARP and
    // FLAT, as the suffix table must spell them. Symbols of other kinds add nothing, and a harmony
    // column above 10 ends the suffix and is left to writeHarmony.
    for (; j < members.size(); ++j) {
        const Symbol* member = members[j];
        if (!member)
            continue;
        if (member->kind() == eDNumber && member->m_word) {
            key += member->m_word->text;
        } else if (member->kind() == eDHarmony) {
            const int c = member->column();
            if (c > 10)
                break;
            key += c == 4 ? "SHARP" : c == 5 ? "FLAT" : member->m_word ? member->m_word->text : "";
        }
    }
    // i rests on the last member read, since the caller's loop adds one.
    i = j > i ? j - 1 : i;
    bool firstKind = true;
    // Takes suffixes off the front of the key until it is empty or no row fits; a rest that fits
    // no row is dropped. If the table has rows for m and 7 but none for m7, the key m7 takes two
    // rounds.
    while (!key.empty()) {
        bool matched = false;
        for (const auto& suffix : m_chord_suffixes) {
            const std::string& wanted = suffix->suffix;
            // An empty suffix would fit any key without shortening it, and the loop would never
            // end.
            if (wanted.empty() || key.compare(0, wanted.size(), wanted) != 0)
                continue;
            if (mode == 0 || mode == 3) {
                if (suffix->element == "kind") {
                    // DMY marks a field that the row leaves as it is. The first kind row sets the
                    // text and later ones add to it, so m and then 7 show as m7, while slot 1
                    // keeps the value of the last row that has one.
                    if (suffix->text != "DMY")
                        m_harmony_texts[0] = firstKind ? suffix->text : m_harmony_texts[0] + suffix->text;
                    firstKind = false;
                    if (suffix->value != "DMY")
                        m_harmony_texts[1] = suffix->value;
                } else {
                    if (suffix->text != "DMY")
                        m_harmony_texts[2] = suffix->text;
                    if (suffix->value != "DMY")
                        m_harmony_texts[3] = suffix->value;
                    if (suffix->degree_type != "DMY")
                        m_harmony_texts[4] = suffix->degree_type;
                }
            }
            key.erase(0, wanted.size());
            matched = true;
            break;
        }
        if (!matched)
            break;
    }
}

// ---- the part list ----

void KyZuvoWriter::writePartList()
{
    if (!m_score)
        return;
    XmlElement* list = m_document.addElement(m_document.getRootElement(), "part-list");
    const auto exported = [&](int p) { return !m_option_copy || m_option_copy->getPartFlag(p) != 0; };
    const int partCount = m_score->getPartCount();
    int counted = 0;
    bool twoStaff = false;
    // The search stops at the first piano. The count may then be incomplete, but twoStaff alone
    // already rules out the bracket and turns on the abbreviation codes below.
    for (int p = 0; p < partCount && !twoStaff; ++p) {
        if (!exported(p))
            continue;
        const int kind = partKindOf(*m_score, p);
        if (isStaffPartKind(kind))
            ++counted;
        else if (kind == kPianoRightHand) {
            ++counted;
            twoStaff = true;
        }
    }
    const bool bracket = counted > 1 && !twoStaff;
    if (bracket) {
        XmlElement* group = m_document.addElement(list, "part-group");
        m_document.setAttribute(group, "number", "1");
        m_document.setAttribute(group, "type", "start");
        XmlElement* symbol = m_document.addElement(group, "group-symbol", "bracket");
        m_document.setAttribute(symbol, "default-x", "-9");
        m_document.addElement(group, "group-barline", "yes");
    }
    int written = 0;
    for (int p = 0; p < partCount; ++p) {
        ScPartType* type = m_score->getPartType(p);
        if (!type || !exported(p) || type->m_kind == kPianoLeftHand || isLyricOrChordNameKind(type->m_kind))
            continue;
        ScPartInfo& info = type->m_info;
        const std::string id = "P" + intToText(++written);
        // A piano goes under a fixed name here; the names of its two hands appear in the sub-parts
        // from writeSubPart.
        const std::string name = type->m_kind == kPianoRightHand ? "Piano" : info.m_part_name;
        const std::string abbreviation = type->m_kind == kPianoRightHand ? "p." : info.m_part_abbreviation;
        XmlElement* part = m_document.addElement(list, "score-part");
        m_document.setAttribute(part, "id", id);
        XmlElement* partName = name.empty() ? m_document.addElement(part, "part-name") : m_document.addElement(part, "part-name", name);
        m_document.setAttribute(partName, "print-object", "yes");
        if (!info.m_part_name_braille.empty())
            m_document.setAttribute(partName, zuvo::kBCode, KyConverter::encodeBCode(wordsBraille(info.m_part_name_braille), false, false));
        if (abbreviation.empty())
            m_document.addElement(part, "part-abbreviation");
        else
            m_document.addElement(part, "part-abbreviation", abbreviation);
        XmlElement* instrument = m_document.addElement(part, "score-instrument");
        const std::string instrumentId = id + "-I" + intToText(written);
        m_document.setAttribute(instrument, "id", instrumentId);
        m_document.addElement(instrument, "instrument-name", name);
        m_document.addElement(instrument, "instrument-abbreviation", abbreviation);
        writeMidiInstrument(part, *type, instrumentId);

        // A count of 0 means unset. The defaults go through the info reference into the score
        // itself, so they remain after the export. Kind 4 keeps 0 and so gets no sub-part.
        if (info.m_group_count == 0) {
            if (type->m_kind == kPianoRightHand) {
                info.m_group_count = 2;
                info.m_group_index = 1;
            } else if (type->m_kind != 4) {
                info.m_group_count = 1;
                info.m_group_index = 1;
            }
        }
        XmlElement* staves = m_document.addElement(part, "staves");
        m_document.addElement(staves, "num", intToText(info.m_group_count));
        // The sub-parts are consecutive score parts starting at p, so a piano at 2 covers 2 and 3;
        // the bound guards against a group that runs past the last part.
        for (int j = 0; j < info.m_group_count && p + j < partCount; ++j)
            writeSubPart(staves, p + j, counted >= 2 || twoStaff);
    }
    if (bracket) {
        XmlElement* group = m_document.addElement(list, "part-group");
        m_document.setAttribute(group, "number", "1");
        m_document.setAttribute(group, "type", "stop");
    }
}

void KyZuvoWriter::writeMidiInstrument(XmlElement* part, const ScPartType& type, const std::string& id)
{
    XmlElement* midi = m_document.addElement(part, "midi-instrument");
    m_document.setAttribute(midi, "id", id);
    m_document.addElement(midi, "midi-channel", intToText(type.m_channel - 1));
    const auto setting = [&](ScPartType::Setting which) -> int {
        const auto& value = type.m_sound[static_cast<std::size_t>(which)];
        // A position below 0 means no setting. It comes back as -1, which leaves the element out,
        // while a set value of 0 is still written.
        return value.position >= 0 ? value.value : -1;
    };
    // Keeps the low 16 bits, so 65537 is written as 1.
    if (const int bank = setting(ScPartType::Bank); bank >= 0)
        m_document.addElement(midi, "midi-bank", intToText(bank & 0xffff));
    if (const int program = setting(ScPartType::Program); program >= 0)
        m_document.addElement(midi, "midi-program", intToText(program));
    if (const int volume = setting(ScPartType::Volume); volume >= 0)
        m_document.addElement(midi, "volume", intToText(volume));
    if (const int pan = setting(ScPartType::Pan); pan >= 0)
        m_document.addElement(midi, "pan", intToText(pan));
}

void KyZuvoWriter::writeSubPart(XmlElement* staves, int partIndex, bool withAbbreviationCode)
{
    const ScPartType* type = m_score->getPartType(partIndex);
    if (!type)
        return;
    const ScPartInfo& info = type->m_info;
    XmlElement* sub = m_document.addElement(staves, "sub-part");
    XmlElement* name = info.m_part_name.empty() ? m_document.addElement(sub, "sub-part-name")
                                                : m_document.addElement(sub, "sub-part-name", info.m_part_name);
    m_document.setAttribute(name, "print-object", "yes");
    if (!info.m_part_name_braille.empty())
        m_document.setAttribute(name, zuvo::kBCode, KyConverter::encodeBCode(wordsBraille(info.m_part_name_braille), false, false));
    XmlElement* abbreviation = info.m_part_abbreviation.empty()
        ? m_document.addElement(sub, "sub-part-abbreviation")
        : m_document.addElement(sub, "sub-part-abbreviation", info.m_part_abbreviation);
    const ScPartInfo::WordList& words = info.m_part_abbreviation_braille;
    if (withAbbreviationCode && !words.empty()) {
        const DiWord* first = words.front();
        // The prefix for part names in columns 0 to 4 and 8 goes into an attribute of its own, so
        // the abbreviation's code holds just its words.
        if (first && first->kind() == eDPartName && ((first->column() >= 0 && first->column() <= 4) || first->column() == 8))
            m_document.setAttribute(abbreviation, "_b-code-p", KyConverter::encodeBCode(brailleOf(eDPrefix, 0, 0), false, false));
        m_document.setAttribute(abbreviation, zuvo::kBCode, KyConverter::encodeBCode(wordsBraille(words), false, false));
    }
    XmlElement* order = m_document.addElement(sub, "chord-order", type->m_chord_direction ? "top" : "bottom");
    // Two flags make a row from 0 to 3: the score's chord writing method adds 2, this part's
    // direction adds 1.
    const int row = (m_score->getChordWritingMethod() != 0 ? 2 : 0) + (type->m_chord_direction ? 1 : 0);
    std::string braille = brailleOf(eDPrefix, 0, 0);
    // The number of columns in a row is not fixed: reading ends at the first missing entry or one
    // whose code is for another place.
    for (int column = 0;; ++column) {
        const DiWord* entry = SymbolDictionary::instance().getEntry(eDChordDirection, row, column);
        if (!entry || entry->code != makeSymbolCode(eDChordDirection, row, column))
            break;
        braille += entry->braille;
    }
    m_document.setAttribute(order, zuvo::kBCode, KyConverter::encodeBCode(braille, false, true));
}
