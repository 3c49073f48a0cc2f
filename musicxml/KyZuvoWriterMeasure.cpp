/*
 * Builds the XML of a measure from the top down: writeMeasure adds the element and one hand per
 * staff, writeHand splits the staff's symbols into melodies, writeMelody splits those into
 * in-accord parts, and writeSymbolRun hands each symbol to its writer. The symbols travel in
 * m_symbol_list, which writeHand and writeHarmonyGroup fill and clear, and the methods below them
 * pass indices into it. Writers that use up several symbols return the last index they used, so
 * that the calling loop goes on after it. Key state, voice counter and current part are members as
 * well, so the order of calls matters.
 */
#include "musicxml/KyZuvoWriter.h"

#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/PartKind.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <cmath>

// The frame of a written measure: the "measure" element with its attributes,
// one "hand" per staff, one "melody" per voice split into in-accord parts,
// and the runs of notes, chords and tremolo groups inside them; the
// "harmony-group" of a chord part-measure.

namespace {


// A part-measure that is changed since translation, empty, or only a line
// change writes no measure.
bool writesNothing(const ScPart& part)
{
    if (part.isChanged() || part.getBrailleTextLength() == 0)
        return true;
    if (part.getSymbolCount() != 1)
        return false;
    const Symbol* only = part.getSymbol(0);
    return only && only->code() == makeSymbolCode(eDChangeLine, 0, 0);
}

int partKindOf(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    // A part without a type counts as a plain staff, so it is written as a single hand.
    return type ? type->m_kind : kStaffPart;
}

std::string brailleOf(int kind, int row, int column)
{
    const DiWord* entry = SymbolDictionary::instance().getEntry(kind, row, column);
    // The entry must carry the very code that was asked for; if the lookup yields another entry,
    // the result is empty text rather than the wrong sign.
    return entry && entry->code == makeSymbolCode(kind, row, column) ? entry->braille : std::string();
}

bool isNoteOrRest(const Symbol& symbol)
{
    return symbol.isNote() || symbol.kind() == eDRest;
}

// The end of the last translated rest or unlinked note: the measure's length as written.
double measureEnd(const ScPart& part)
{
    // Searches from the back, so the first match is the last one written. A rest starting at 1440
    // with length 480 gives 1920; linked notes are passed over, and a measure without a match
    // gives 0.
    for (int i = part.getSymbolCount() - 1; i >= 0; --i) {
        const Symbol* symbol = part.getSymbol(i);
        if (!symbol || !symbol->m_translate)
            continue;
        if (symbol->kind() == eDRest || (symbol->isNote() && !symbol->hasLinkedNote()))
            return symbol->getStartStep() + symbol->getDuration();
    }
    return 0.0;
}

bool hasTremoloSign(const Symbol& note)
{
    return !note.getAttachedSigns(eDTremolo).empty();
}

} // namespace

std::string KyZuvoWriter::stepText(double value)
{
    // Adding 0.5 before the cut rounds to the nearest whole step, so 239.6 becomes 240. This holds
    // for values from zero up.
    return intToText(static_cast<int>(value + 0.5));
}

int KyZuvoWriter::divisionsPerQuarter(int /*value*/)
{
    return 480;
}

int KyZuvoWriter::voiceNumber(int partIndex, int key1, int key2) const
{
    const bool leftHand = m_score && partKindOf(*m_score, partIndex) == kPianoLeftHand;
    // The tens hold the voice and the units the in-accord part, with key2 values 0 and 1 sharing
    // unit 0. Key1 1 and key2 2 give 11, or 61 in the left hand, whose voices are moved up by 5.
    return 10 * (leftHand ? key1 + 5 : key1) + (key2 > 0 ? key2 - 1 : key2);
}

void KyZuvoWriter::writeMeasure(XmlElement* part, int /*partNumber*/, int partIndex, int measure)
{
    if (!m_score || measure < 0 || measure >= m_score->getMeasureCount())
        return;
    // Set before the check below, so m_current_part changes even when no measure is written.
    m_current_part = m_score->getPart(measure, partIndex);
    if (!m_current_part || writesNothing(*m_current_part))
        return;
    const ScPart& partMeasure = *m_current_part;
    const int number = m_score->getMeasure(measure).getDisplayNumber();
    XmlElement* element = m_document.addElement(part, "measure");
    m_document.setAttribute(element, "number", intToText(number));
    m_document.setAttribute(element, zuvo::kBCode, KyConverter::encodeBCode(numberToBraille(number), true, false));
    m_document.setAttribute(element, zuvo::kDivisionsAttribute, std::to_string(zuvo::kDivisions));
    m_document.setAttribute(element, zuvo::kDuration, stepText(measureEnd(partMeasure)));

    // The attributes for the whole measure are written with the first music part or the first
    // selected part; a part that is neither gets just its own below.
    if (partIndex == m_score->getFirstMusicPart() || partIndex == m_first_selected_part)
        writeAttributeAll(element, measure);
    writeAttributes(element, partIndex, measure);

    const int kind = partKindOf(*m_score, partIndex);
    m_hand_index = 0;
    const std::uint32_t flags = partMeasure.getFlags();
    // Either of these two flag bits leaves out the hand, but the measure element stays and the
    // omission is recorded in m_omitted.
    if ((flags & 6) != 0)
        getOmittedPartMeasure(measure, partIndex);
    else
        writeHand(element, partIndex, measure, kind);

    // The right-hand part also writes the left hand, which must be the next part in the score. Bit
    // 2 on the right hand drops both staves, while bit 4 on the left part drops the left one
    // alone.
    if (kind == kPianoRightHand && partIndex + 1 < m_score->getPartCount()) {
        m_hand_index = 1;
        const ScPart* left = m_score->getPart(measure, partIndex + 1);
        if (!left || (left->getFlags() & 4) != 0 || (flags & 2) != 0)
            getOmittedPartMeasure(measure, partIndex + 1);
        else
            writeHand(element, partIndex + 1, measure, kPianoLeftHand);
        // Reset so that later code doesn't take itself to be in the second staff.
        m_hand_index = 0;
    }

    // The finished element is taken out again when the last measure has no real content. This has
    // to come last, since nothing may write to the element afterwards.
    if (measure + 1 == m_measure_count && isLastMeasureEmpty())
        part->removeChild(element);
}

void KyZuvoWriter::writeHand(XmlElement* measureElement, int partIndex, int measure, int partKind)
{
    ScPart* partMeasure = m_score ? m_score->getPart(measure, partIndex) : nullptr;
    if (!partMeasure)
        return;
    m_current_part = partMeasure;
    // Accidentals remembered from another staff or measure must not carry over into this one.
    clearAlterations();
    // From here to the clear at the end, the helpers find their symbols by index in this list, so
    // it must not be refilled while the hand is being written.
    m_symbol_list = partMeasure->getSymbolArray(true);

    XmlElement* hand = m_document.addElement(measureElement, "hand");
    m_document.setAttribute(hand, zuvo::kStaff, partKind == kPianoLeftHand ? "2" : "1");

    m_voice_counter = 0;
    // The left hand goes on counting where the right hand stopped: if the right one has two
    // voices, the counter starts at 2 and the first left melody uses 3.
    if (partKindOf(*m_score, partIndex) == kPianoLeftHand && partIndex > 0)
        if (const ScPart* right = m_score->getPart(measure, partIndex - 1))
            m_voice_counter = voiceCountOf(*right);

    bool clefWritten = false;
    // With the clef option set to 1, the first clef in the measure is written ahead of the
    // melodies. If that wrote nothing, the first measure of the score falls back to the clef of
    // the part's start mode.
    if (m_option_copy && m_option_copy->flag(KyOption::kClef) == 1 && !m_symbol_list.empty()) {
        for (std::size_t i = 0; i < m_symbol_list.size(); ++i) {
            if (m_symbol_list[i]->kind() == eDClef) {
                clefWritten = writeClefAtNote(true, hand, *m_symbol_list[i], static_cast<int>(i));
                break;
            }
        }
    }
    if (!clefWritten && measure == 0)
        writeClef(hand, 0, SymbolDictionary::instance().getEntry(eDClef, 0, partMeasure->getStartMode().m_clef), false);

    const int count = static_cast<int>(m_symbol_list.size());
    int start = 0;
    // Column 0 separators cut the list into melodies. With nine symbols and a separator at index
    // 4, the calls cover 0 to 4 and, after the loop, 5 to 8. Endings and jump marks are written as
    // they are met, so ahead of the melody that contains them.
    for (int i = 0; i < count; ++i) {
        Symbol& symbol = *m_symbol_list[static_cast<std::size_t>(i)];
        if (symbol.kind() == eDJumpStart) {
            writeEnding(hand, symbol, i, *partMeasure);
        } else if (symbol.kind() == eDJumpMark) {
            writeJumpMark(hand, symbol, i, *partMeasure);
        } else if (symbol.kind() == eDPartChord && symbol.column() == 0) {
            writeMelody(hand, *partMeasure, start, i);
            ++m_voice_counter;
            start = i + 1;
        }
    }
    writeMelody(hand, *partMeasure, start, count - 1);

    // Bar lines and backward repeats need a second pass, because they must follow all the melodies
    // of the hand.
    for (int i = 0; i < count; ++i) {
        Symbol& symbol = *m_symbol_list[static_cast<std::size_t>(i)];
        if (symbol.kind() == eDBarLine)
            writeBarline(hand, symbol, i, *partMeasure);
        else if (symbol.kind() == eDEndLine)
            writeDoubleBarline(hand, symbol, i, *partMeasure);
        else if (symbol.kind() == eDJumpEnd)
            writeRepeatBackward(hand, symbol, i, *partMeasure);
    }
    m_symbol_list.clear();
}

void KyZuvoWriter::writeMelody(XmlElement* hand, ScPart& partMeasure, int first, int last)
{
    XmlElement* melody = m_document.addElement(hand, "melody");
    // A first index above 0 means that a voice separator came before this melody, so the melody
    // carries its braille.
    if (first > 0)
        m_document.setAttribute(melody, zuvo::kBCode, KyConverter::encodeBCode(brailleOf(eDPartChord, 0, 0), false, true));
    const ScPartMode& mode = partMeasure.getStartMode();
    // Each voice starts again from the key at the measure's start; otherwise a key change met
    // while writing the previous voice would be left in these members.
    m_key_count = mode.m_key_count;
    m_key_kind = mode.m_key_kind;
    // A key signature at the measure's start (before an in-accord's voices
    // too) holds for every note after it, as the translator reads it.
    for (int i = 0; i < first && i < static_cast<int>(m_symbol_list.size()); ++i)
        if (m_symbol_list[static_cast<std::size_t>(i)]->kind() == eDKey)
            applyKeySign(*m_symbol_list[static_cast<std::size_t>(i)]);
    // The step count passes through unchanged, because divisionsPerQuarter returns 480 and the
    // division takes it out again.
    m_document.setAttribute(melody, zuvo::kDuration, intToText(mode.m_measure_steps * divisionsPerQuarter(0) / 480));
    m_document.setAttribute(melody, zuvo::kVoice, intToText(voiceNumber(partMeasure.getPartIndex(), m_voice_counter + 1, 0)));
    if (partMeasure.getMeasureIndex() == 0 && m_score->getPickupFlag())
        m_document.setAttribute(melody, "pickup", "true");

    // The in-accord parts: a part bracketed by a part-measure in-accord sign
    // joins the group of the parts before it up to the closing sign; a part
    // set apart only by separators stands in an "in-accord" of its own.
    const auto isCode = [&](int index, int column) {
        // Signs outside this melody don't count, so the first part has no sign before it and
        // neighbouring voices can't influence the grouping.
        if (index < first || index > last)
            return false;
        const Symbol& symbol = *m_symbol_list[static_cast<std::size_t>(index)];
        return symbol.kind() == eDPartChord && symbol.column() == column;
    };
    XmlElement* group = nullptr;
    int s = first;
    for (int i = first; i <= last; ++i) {
        const Symbol& symbol = *m_symbol_list[static_cast<std::size_t>(i)];
        // A part ends at an in-accord sign or at the melody's last symbol, and its range includes
        // that closing symbol.
        const bool ends = (symbol.kind() == eDPartChord && symbol.column() != 0) || i == last;
        if (!ends)
            continue;
        const Symbol* l = nextNoteOrRest(s);
        const Symbol* e = previousNoteOrRest(i == last ? i : i - 1);
        const bool bracketed = isCode(s - 1, 1) || isCode(i, 1);
        const bool separated = isCode(s - 1, 2) || isCode(i, 2);
        // Mode 0 writes straight into the melody, which covers a part without a following note or
        // with second voice key 0. Mode 1 needs a bracketing sign on either side and wins over
        // mode 2, which needs a separator on either side.
        const int mode = !l || l->getVoiceKey2() == 0 ? 0 : bracketed ? 1 : separated ? 2 : 0;
        XmlElement* target = melody;
        if (mode == 1) {
            // An open group is kept if a separator precedes this part. In the sequence column 1
            // sign, part, column 2 sign, part, column 1 sign, the first part opens the group and
            // the second joins it.
            if (!group || !isCode(s - 1, 2)) {
                group = m_document.addElement(melody, "in-accord-group");
                const int groupStart = static_cast<int>(l->getStartStep() + 0.5);
                // The group's end comes from the last note or rest of the part that opens it;
                // parts that join later don't extend it.
                const int groupEnd = e ? static_cast<int>(e->getStartStep() + e->getDuration() + 0.5) : groupStart;
                m_document.setAttribute(group, zuvo::kDStart, intToText(groupStart));
                m_document.setAttribute(group, zuvo::kDEnd, intToText(groupEnd));
                if (s > 0)
                    m_document.setAttribute(group, "_b-code-s", KyConverter::encodeBCode(brailleOf(eDPartChord, 0, 1), false, true));
                // The closing sign is recorded if the measure runs more than 10 steps beyond the
                // group: with end step 1920, a group ending at 960 gets it and one ending at 1915
                // doesn't.
                if (partMeasure.getEndStep() - 10 > groupEnd)
                    m_document.setAttribute(group, "_b-code-e", KyConverter::encodeBCode(brailleOf(eDPartChord, 0, 1), false, true));
            }
            target = m_document.addElement(group, "in-accord");
            m_document.setAttribute(target, zuvo::kVoice,
                intToText(voiceNumber(partMeasure.getPartIndex(), l->getVoiceKey1(), l->getVoiceKey2())));
        } else if (mode == 2) {
            group = nullptr;
            target = m_document.addElement(melody, "in-accord");
            m_document.setAttribute(target, zuvo::kVoice,
                intToText(voiceNumber(partMeasure.getPartIndex(), l->getVoiceKey1(), l->getVoiceKey2())));
            m_document.setAttribute(target, zuvo::kBCode, KyConverter::encodeBCode(brailleOf(eDPartChord, 0, 2), false, true));
        } else {
            group = nullptr;
        }
        writeSymbolRun(target, partMeasure, s, i);
        s = i + 1;
    }
}

void KyZuvoWriter::applyKeySign(const Symbol& key)
{
    // The rows of the key signs as the translator counts them: sharps,
    // flats, and the naturals that cancel a key.
    if (key.row() % 3 == 2 || key.row() == 9) {
        m_key_kind = 2;
        m_key_count = 0;
    } else {
        m_key_kind = key.row() % 3;
        m_key_count = key.column() + 1;
    }
}

void KyZuvoWriter::writeSymbolRun(XmlElement* element, ScPart& partMeasure, int first, int last)
{
    for (int b = first; b <= last && b < static_cast<int>(m_symbol_list.size()); ++b) {
        Symbol& symbol = *m_symbol_list[static_cast<std::size_t>(b)];
        const int kind = symbol.kind();
        if (kind <= eDRest) {
            // The group writer returns the last index it used, and the loop's own increment moves
            // on from there. Returning the index after it would skip a symbol.
            b = writeNoteOrTremoloGroup(element, b, last, partMeasure);
        } else if (kind == eDTempoNote) {
            const std::vector<Symbol*> rest(m_symbol_list.begin() + b, m_symbol_list.begin() + last + 1);
            std::vector<bool> used(rest.size(), false);
            writeMetronome(element, rest, used);
            int consumed = 0;
            // Skips the symbols the metronome used directly after the first one. If used holds
            // true, true, true, false, two are skipped and the loop resumes at the fourth; a used
            // symbol after a gap isn't skipped.
            while (consumed + 1 < static_cast<int>(used.size()) && used[static_cast<std::size_t>(consumed + 1)])
                ++consumed;
            b += consumed;
        } else if (kind == eDKey) {
            // The key changes at its place in the run, so it affects the notes after it and not
            // those before.
            applyKeySign(symbol);
        } else if (kind == eDClef) {
            writeClefAtNote(false, element, symbol, b);
        } else if (kind == eDHarmony) {
            b = writeHarmony(element, b, last);
        }
    }
}

int KyZuvoWriter::writeChord(XmlElement* element, int index, const std::vector<int>& members)
{
    Symbol& symbol = *m_symbol_list[static_cast<std::size_t>(index)];
    // The first note is written with position -1 and the members with 1, 2 and so on. The chord
    // number includes the first note, so two members give 3.
    if (symbol.isNote() && !members.empty()) {
        XmlElement* chord = m_document.addElement(element, "chord");
        const int start = static_cast<int>(symbol.getStartStep() + 0.5);
        m_document.setAttribute(chord, zuvo::kChordNumber, intToText(static_cast<int>(members.size()) + 1));
        m_document.setAttribute(chord, zuvo::kDStart, intToText(start));
        m_document.setAttribute(chord, zuvo::kDEnd, intToText(start + static_cast<int>(symbol.getDuration() + 0.5)));
        index = writeNote(chord, index, -1);
        // The members' signs may reach further than the first note's, so the furthest index is
        // kept; otherwise the caller would visit the same symbols again.
        for (std::size_t j = 0; j < members.size(); ++j)
            index = std::max(index, writeNote(chord, members[j], static_cast<int>(j) + 1));
        return index;
    }
    if (isNoteOrRest(symbol))
        return writeNote(element, index, -1);
    return index;
}

std::vector<int> KyZuvoWriter::collectChordMembers(const Symbol& note)
{
    // The members are the later notes linked to this one as chord notes; the
    // translation links them without counting them into the note's chord
    // pitches, which a repeated chord alone carries.
    std::vector<int> members;
    // A linked note already belongs to another note's chord and so never heads one itself.
    if (!note.isNote() || note.hasLinkedNote())
        return members;
    const int counted = note.getChordCount();
    const SymbolID* lastStem = nullptr;
    const auto at = std::find(m_symbol_list.begin(), m_symbol_list.end(), &note);
    for (auto it = at == m_symbol_list.end() ? at : at + 1; it != m_symbol_list.end(); ++it) {
        const Symbol& other = **it;
        const SymbolID* linked = other.getLinkedNoteId();
        if (!other.isNote() || !linked || !(*linked == note.m_id))
            continue;
        // A linked note in row 8 is no chord member but is remembered for a warning. The others
        // need column 9 or higher, and a positive chord count caps how many are taken.
        if (other.row() == 8)
            lastStem = &other.m_id;
        else if (other.column() >= 9 && (counted <= 0 || static_cast<int>(members.size()) < counted))
            members.push_back(static_cast<int>(it - m_symbol_list.begin()));
    }
    if (!members.empty() && lastStem) {
        const SymbolID* previous = m_stem_warnings.empty() ? nullptr : m_stem_warnings.back();
        // Successive warnings from the same measure and part are reduced to one. The list keeps
        // pointers to ids inside the symbols, so the symbols must live as long as the list is
        // read.
        if (!previous || previous->getMeasureNo() != lastStem->getMeasureNo()
            || previous->getPartIndex() != lastStem->getPartIndex())
            m_stem_warnings.push_back(lastStem);
    }
    return members;
}

bool KyZuvoWriter::hasTremoloDouble(int index, const std::vector<int>& members) const
{
    if (hasTremoloSign(*m_symbol_list[static_cast<std::size_t>(index)]))
        return true;
    // A sign on any chord member makes the whole chord a tremolo, not just one on its first note.
    return std::any_of(members.begin(), members.end(),
        [&](int member) { return hasTremoloSign(*m_symbol_list[static_cast<std::size_t>(member)]); });
}

bool KyZuvoWriter::isInTremoloPair(const Symbol& note, int index) const
{
    if (hasTremoloSign(note))
        return true;
    for (int i = index - 1; i >= 0; --i) {
        const Symbol& earlier = *m_symbol_list[static_cast<std::size_t>(i)];
        // The nearest earlier note alone decides; rests and other symbols in between are passed
        // over.
        if (earlier.isNote())
            return hasTremoloSign(earlier);
    }
    return false;
}

int KyZuvoWriter::writeNoteOrTremoloGroup(XmlElement* parent, int index, int last, ScPart& partMeasure)
{
    const bool chordPart = m_chord_part >= 0 && partMeasure.getPartIndex() == m_chord_part;
    for (; index <= last; ++index) {
        Symbol& symbol = *m_symbol_list[static_cast<std::size_t>(index)];
        // In the chord part, notes stand for a stem with its length, so this test must come before
        // the chord and tremolo handling.
        if (chordPart && symbol.isNote())
            return writeStemHarmony(parent, index, last);
        if (symbol.isNote()) {
            const std::vector<int> members = collectChordMembers(symbol);
            if (!hasTremoloDouble(index, members))
                return writeChord(parent, index, members);
            XmlElement* group = m_document.addElement(parent, "tremolo-group");
            m_document.setAttribute(group, zuvo::kDStart, stepText(symbol.getStartStep()));
            index = writeChord(group, index, members);
            // The second half of the tremolo is the next unlinked note up to last. Linked notes
            // are skipped as members of a chord. Without a second note the group holds one chord
            // and gets no end.
            for (int next = index + 1; next <= last; ++next) {
                Symbol& second = *m_symbol_list[static_cast<std::size_t>(next)];
                if (!second.isNote() || second.hasLinkedNote())
                    continue;
                m_document.setAttribute(group, zuvo::kDEnd, stepText(second.getStartStep() + second.getDuration()));
                return writeChord(group, next, collectChordMembers(second));
            }
            return index;
        }
        if (symbol.kind() == eDRest)
            return writeChord(parent, index, {});
    }
    return last;
}

int KyZuvoWriter::writeStemHarmony(XmlElement* parent, int index, int last)
{
    const Symbol& note = *m_symbol_list[static_cast<std::size_t>(index)];
    XmlElement* stem = m_document.addElement(parent, "stem-harmony");
    const int start = static_cast<int>(note.getStartStep() + 0.5);
    const int duration = static_cast<int>(note.getDuration() + 0.5);
    m_document.setAttribute(stem, zuvo::kDStart, intToText(start));
    m_document.setAttribute(stem, zuvo::kDEnd, intToText(start + duration));
    XmlElement* stemElement = m_document.addElement(stem, "stem");
    m_document.addElement(stemElement, "type", noteTypeName(noteTypeColumn(note)));
    std::string braille = note.braille();
    int i = index + 1;
    // Takes in the dots directly after the note. Each becomes an element, and its braille joins
    // the note's in one code; the index of the last dot, or of the note itself, is returned.
    for (; i <= last && m_symbol_list[static_cast<std::size_t>(i)]->kind() == eDDot; ++i) {
        m_document.addElement(stemElement, "dot");
        braille += m_symbol_list[static_cast<std::size_t>(i)]->braille();
    }
    m_document.addElement(stem, "duration", intToText(duration));
    m_document.setAttribute(stem, zuvo::kBCode, KyConverter::encodeBCode(braille, false, true));
    return i - 1;
}

void KyZuvoWriter::writeHarmonyGroup(XmlElement* hand, int /*firstMusicPart*/, int chordPart, int measure)
{
    if (!m_score || !hand)
        return;
    ScPart* part = m_score->getPart(measure, chordPart);
    if (!part || part->isChanged())
        return;
    m_symbol_list.clear();
    // A part-measure with the repeat flag keeps the list empty. The run then goes from 0 to -1 and
    // writes nothing, but the group element is still there.
    if ((part->getFlags() & ScPart::kRepeatLengthFlag) == 0)
        m_symbol_list = part->getSymbolArray();
    XmlElement* group = m_document.addElement(hand, "harmony-group");
    writeSymbolRun(group, *part, 0, static_cast<int>(m_symbol_list.size()) - 1);
    m_symbol_list.clear();
}
