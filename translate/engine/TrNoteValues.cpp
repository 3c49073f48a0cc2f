// Note-value resolution: a braille note or rest sign stands for two values
// (whole or 16th, half or 32nd, quarter or 64th, eighth or 128th); dots,
// value-size signs, tuplets and the grouping of short notes narrow the
// choice, and the values of each voice must fill the measure. Each note or
// rest gets a table of candidates; alike notes of a voice segment take the
// same candidate; the combinations that fit the measure are enumerated, the
// user is asked when none or several fit, and the chosen values, start steps
// and play lengths are written into the symbols.

#include "translate/engine/TrPart.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "model/symbols/SyRest.h"
#include "model/symbols/Symbol.h"
#include "platform/msgbox/DialogResult.h"
#include "translate/TranslateServices.h"
#include "translate/engine/TrPartTexts.h"
#include "translate/tree/TrBits.h"
#include "translate/tree/TrLeaf.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace {

// Steps by value class 0 to 3. A small value is its large partner divided by 16: 1920 and 120, 480
// and 30.
constexpr double kLarge[4] = {1920, 960, 480, 240};
constexpr double kSmall[4] = {120, 60, 30, 15};
// Indexed by the number of dots, each dot adding half of the previous addition: 240 with two dots
// is 240 x 1.75 = 420.
constexpr double kDotFactor[4] = {1.0, 1.5, 1.75, 1.875};

bool isNoteOrRestKind(int kind)
{
    return kind == eDNote || kind == eDRest;
}

bool plainType(int noteType)
{
    return noteType == 0 || noteType == 2;
}

// Note types passed over when the notes of a tuplet or run are counted.
bool passedOver(const TrNoteTable& table)
{
    return table.noteType == 1 || table.noteType == 4 || table.leaf->symbol->isGraceNote();
}

enum SwitchIndex { kShowErrors = 0, kConfirmBeats = 1, kConfirmTies = 2 };

} // namespace

// ---- value classes and ticks ----

int TrPart::valueClass(SymbolCode code)
{
    // The two readings of a sign differ by 4 in the column, so the low two bits give the class:
    // columns 1 and 5 are both class 1. Column 8, used for the following notes of a group, counts
    // as class 3. Row 7 gives -2, which still gets a table with candidates but must not index the
    // value arrays; -1 gets no candidates.
    const int kind = symbolCodeKind(code);
    const int row = symbolCodeRow(code);
    const int column = symbolCodeColumn(code);
    if (kind != eDNote)
        return column & 3;
    if (row <= 6 && column <= 7)
        return column & 3;
    if (row <= 6 && column == 8)
        return 3;
    if (row == 7 && column <= 8)
        return -2;
    return -1;
}

double TrPart::candidateTicks(SymbolCode code, bool small, int dots, int length)
{
    // Returns -1 for a sign without a value class. Dots above three are treated as three.
    const int valueClassOfCode = valueClass(code);
    if (valueClassOfCode < 0)
        return -1;
    double value = small ? kSmall[valueClassOfCode] : kLarge[valueClassOfCode];
    // A large rest of class 0 stands for the full measure whatever its length: in a measure of
    // 1440 steps it is worth 1440, not 1920.
    if (!small && valueClassOfCode == 0 && symbolCodeKind(code) == eDRest)
        value = length;
    return value * kDotFactor[std::clamp(dots, 0, 3)];
}

double TrPart::noteValueTicks(int type, int leafIndex) const
{
    // Takes the value from a type number rather than a value class, and reads the dots from the
    // leaves that directly follow. Type 2 is 1920 >> 2 = 480; with two dots it becomes 480 + 240 +
    // 120 = 840. The first leaf that is not a dot ends the count, and a type outside 0 to 7 gives
    // 0.
    if (type < 0 || type > 7)
        return 0;
    double addition = 1920 >> type;
    double value = addition;
    for (std::size_t i = static_cast<std::size_t>(leafIndex) + 1; i < m_leaves.size(); ++i) {
        if (m_leaves[i]->wordKind() != eDDot)
            break;
        addition /= 2;
        value += addition;
    }
    return value;
}

void TrPart::computePlayLength(Symbol& symbol) const
{
    // Works only on a SyRest whose play length is still -1, so a length set earlier is kept.
    auto* rest = dynamic_cast<SyRest*>(&symbol);
    if (rest == nullptr || rest->getPlayLength() != -1)
        return;
    int divisor = 1;
    // A staccato sign cuts the sounding length to a quarter. A symbol beyond column 8 without its
    // own sign takes this from the note it is linked to, so the notes of a chord sound equally
    // long.
    if (!symbol.getAttachedSigns(eDStaccato).empty()) {
        divisor = 4;
    } else if (symbol.column() > 8 && symbol.getLinkedNoteId() != nullptr) {
        const Symbol* linked = part->findSymbol(*symbol.getLinkedNoteId());
        if (linked != nullptr && !linked->getAttachedSigns(eDStaccato).empty())
            divisor = 4;
    }
    // The cast applies before the division: the duration is rounded to a whole step first and then
    // divided as an integer, so 240 with staccato gives 60. A result below 1, as from a duration
    // of 0, is replaced by 120 to keep the symbol audible.
    int length = static_cast<int>(symbol.getDuration() + 0.5) / divisor;
    if (length < 1)
        length = 120;
    rest->setPlayLength(length);
}

int TrPart::measureLength() const
{
    return state.partMode.m_measure_steps;
}

int TrPart::timeNumerator() const
{
    // The sign of the stored number is dropped, so the tests on the numerator only have to deal
    // with zero and positive values.
    return std::abs(state.partMode.m_beats);
}

int TrPart::timeDenominator() const
{
    return std::abs(state.partMode.m_beat_type);
}

// ---- finishing the measure ----

bool TrPart::finishMeasure(int /*measureIndex*/)
{
    // Runs the steps that close one measure, in an order that matters: the values must be resolved
    // before the notes are placed in time, and the checks come after both. A false return means
    // the measure was given up; the tables and segments are then empty.
    const ScPartType* type = score->getPartType(part->getPartIndex());
    const int partKind = type != nullptr ? type->m_kind : kStaffPart;
    // The segments hold raw pointers into the note tables, so the two are emptied together. Group
    // numbers restart because they are compared only within one measure.
    m_noteTables.clear();
    m_segments.clear();
    m_warned = false;
    tupletGroup = 0;
    if (partKind != kLyricPart && partKind != kChordNamePart) {
        assignPitches();
        propagateClef();
    }
    attachSignsToNotes();
    numberVoices();

    bool hadTables = false;
    if (partKind == kChordNamePart) {
        if (!chordPartDurations())
            return false;
    } else {
        // A measure without notes or rests has no tables, and its values are not resolved; placing
        // and checking still run.
        hadTables = buildNoteTables() > 0;
        if (hadTables && !resolveNoteValues()) {
            m_noteTables.clear();
            m_segments.clear();
            return false;
        }
        // Start steps are running sums of the durations that resolveNoteValues has just written,
        // so this cannot move ahead of it.
        placeNotesInTime();
        std::string text;
        const bool tiesClosed = checkTies(text);
        // Open ties fail the measure only while the document's switch for them is 1; otherwise the
        // remaining checks go on.
        const bool tieFailure = !tiesClosed && documentSwitch(kConfirmTies) == 1;
        int messageId = 0;
        bool ok = !tieFailure;
        // From here the first failing check stops the later ones, so the message id handed to
        // finishFailed comes from that check.
        if (ok)
            ok = checkOctaveShift();
        if (ok)
            ok = checkGlissandi(text);
        for (int t = 0; t < 4 && ok; ++t)
            ok = checkSlurs(t, messageId);
        if (ok)
            ok = checkPhraseSlurs(messageId);
        if (ok)
            ok = checkCrescendi(messageId);
        if (!ok) {
            if (!finishFailed(text, messageId, !tiesClosed, hadTables))
                return false;
        } else if (hadTables) {
            state.afterGroupClosed();
        }
    }
    // The descriptions are read only through the information window.
    if (translationMessageLevel() > 0)
        for (TrLeaf* leaf : m_leaves)
            leaf->describe();
    // A warning about the beats has already put its own line in the results, so the plain finished
    // message is left out then.
    if (!m_warned)
        reportResultItem(tr_texts::load(tr_texts::kTranslationFinished));
    m_noteTables.clear();
    m_segments.clear();
    return true;
}

bool TrPart::finishFailed(const std::string& text, int messageId, bool tieFailure, bool /*hadTables*/)
{
    // Builds one question from the collected text, the place and the optional message. The answer
    // starts as yes, so a run without interaction continues past the failure. With a tie failure
    // the question also carries the check box for the tie switch.
    std::string message = text;
    message += tr_texts::format(tr_texts::kPartMeasureLine, {std::to_string(part->getPartIndex() + 1),
                                                             std::to_string(displayMeasure(part->getMeasureIndex()))});
    if (messageId != 0)
        message += tr_texts::load(messageId);
    message += tr_texts::load(tr_texts::kGoAhead);
    int answer = platform::IDYES;
    if (interactive != 0)
        answer = tieFailure ? askYesNoWithCheck(message, kConfirmTies) : askYesNo(message);
    if (answer == platform::IDYES) {
        goAhead = 1;
        return true;
    }
    goAhead = 0;
    m_noteTables.clear();
    m_segments.clear();
    return false;
}

// ---- note tables ----

int TrPart::buildNoteTables()
{
    // Sizes use 0 for large, 1 for small and 2 for undecided. The array keeps the last decided
    // size of each value class, and pending holds the size given by a sign until the next note or
    // rest uses it up.
    std::array<int, 4> remembered{2, 2, 2, 2};
    int pending = 2;
    std::size_t divisionPoint = 0;
    bool dotFollows = false;
    for (std::size_t i = 0; i < m_leaves.size(); ++i) {
        TrLeaf& leaf = *m_leaves[i];
        const int kind = leaf.wordKind();
        if (kind == eDLongShortNote) {
            pending = leaf.wordColumn() == 0 ? 0 : 1;
            dotFollows = false;
        } else if (isNoteOrRestKind(kind)) {
            TrNoteTable table;
            table.leafIndex = static_cast<int>(i);
            table.leaf = &leaf;
            table.voiceKey1 = leaf.symbol->getVoiceKey1();
            table.voiceKey2 = leaf.symbol->getVoiceKey2();
            table.valueClass = valueClass(leaf.word->code);
            const SNoteAttrMode* noteState = leaf.symbol->getNoteState();
            // Without a note state the table gets type 4, which is kept out of the combinations
            // and valued straight from its column.
            table.noteType = noteState != nullptr ? noteState->m_note_type : 4;
            const int cls = table.valueClass;
            if (pending != 2) {
                table.size = pending;
                if (cls >= 0) {
                    // The first size sign of a class also settles the plain notes of that class
                    // before it, back to the last division: they must have the opposite size, or
                    // the sign would not have been needed. With two class 2 notes followed by a
                    // small sign and a third, the first two become large (1 - 1 = 0).
                    if (remembered[static_cast<std::size_t>(cls)] == 2)
                        for (std::size_t j = divisionPoint; j < m_noteTables.size(); ++j)
                            if (m_noteTables[j].valueClass == cls && plainType(m_noteTables[j].noteType))
                                m_noteTables[j].size = 1 - pending;
                    remembered[static_cast<std::size_t>(cls)] = pending;
                }
                // Later notes of classes 1 to 3 inherit the size last signed for their class.
                // Class 0 does not, so its notes stay open for both readings.
                pending = 2;
            } else if (cls >= 1 && cls <= 3) {
                table.size = remembered[static_cast<std::size_t>(cls)];
            }
            m_noteTables.push_back(table);
            dotFollows = true;
        } else if (kind == eDDot && dotFollows && !m_noteTables.empty()) {
            // Dots count only while they directly follow the note or another dot; a different leaf
            // in between clears dotFollows.
            ++m_noteTables.back().dots;
        } else if (kind == eDPartChord) {
            // A part-measure division starts afresh: sizes decided before it do not carry over,
            // and a later sign does not reach back beyond this point.
            remembered = {2, 2, 2, 2};
            divisionPoint = m_noteTables.size();
            dotFollows = false;
        } else {
            dotFollows = false;
        }
    }
    // Candidates are built only when the tables are complete, because a later sign may still
    // change the size of an earlier note and because tuplets and runs look ahead.
    if (!m_noteTables.empty())
        buildCandidates();
    return static_cast<int>(m_noteTables.size());
}

void TrPart::buildCandidates()
{
    // A flag of 1 means the table still needs candidates, -1 that it is done. Tuplets and runs
    // fill several tables at once and set the flags of their members, which this loop then skips.
    noteTableFlags.assign(m_noteTables.size(), 1);
    for (std::size_t i = 0; i < m_noteTables.size(); ++i) {
        if (noteTableFlags[i] == -1)
            continue;
        TrNoteTable& table = m_noteTables[i];
        if (table.valueClass == -1) {
            noteTableFlags[i] = -1;
            continue;
        }
        Symbol& symbol = *table.leaf->symbol;
        const bool grace = symbol.isGraceNote();
        // A plain note with a tuplet number gets candidates from the tuplet shapes alone. If none
        // of them fits, its table stays empty; an empty table leaves its segment without a
        // combination, and the measure ends in the step error.
        if (symbol.getTupletNumber() > 1 && plainType(table.noteType) && table.dots == 0 && !grace) {
            tryTuplet(i);
            continue;
        }
        // Tried before the plain values, since a run adds both the grouped and the plain reading
        // to its notes.
        if (!grace && tryGroupedRun(i))
            continue;
        if (plainType(table.noteType) && !grace)
            addPlainCandidates(table);
        else if (table.noteType == 5 && i > 0)
            addTimeSignatureCandidates(i);
        else if (table.noteType == 1)
            addChordCandidates(i);
        // A grace note gets value 0 so that it takes nothing from the measure's length. Columns 0
        // to 2 move to their small form, as 1 becomes 5, while column 7 without a decided size
        // goes to column 3.
        if (grace) {
            TrCandidate candidate;
            candidate.value = 0;
            int column = symbol.column();
            if (column <= 2)
                column += 4;
            else if (column == 7 && table.size == 2)
                column = 3;
            candidate.column = column;
            candidate.priority = TrNoteTable::kPlainValue;
            table.addCandidate(candidate);
        } else if (table.noteType == 4) {
            TrCandidate candidate;
            candidate.value = noteValueTicks(symbol.column(), table.leafIndex);
            candidate.column = symbol.column();
            candidate.priority = TrNoteTable::kPlainValue;
            table.addCandidate(candidate);
        }
        noteTableFlags[i] = -1;
    }
    // Halving waits until the loop is over, because it also reaches a later table and because
    // types 1 and 5 copy values from earlier tables, which must not be halved yet.
    halveTremoloValues();
    noteTableFlags.clear();
}

void TrPart::addPlainCandidates(TrNoteTable& table)
{
    const SymbolCode code = table.leaf->word->code;
    // Offers up to two readings of the sign: an undotted class 1 note is worth 960 or 60.
    const double large = candidateTicks(code, false, table.dots, measureLength());
    const double small = candidateTicks(code, true, table.dots, measureLength());
    const int length = measureLength();
    auto add = [&](double value, int column) {
        TrCandidate candidate;
        candidate.value = value;
        candidate.column = column;
        candidate.priority = TrNoteTable::kPlainValue;
        table.addCandidate(candidate);
    };
    // A large value longer than the measure cannot fit and is left out: in 1440 steps a class 0
    // note keeps only its small value 120. A measure length of 0 or less switches this test off.
    const bool largeFits = length <= 0 || compareSteps(large, length, -1) <= 0;
    if (table.size != 1 && largeFits)
        add(large, table.valueClass);
    if (table.size != 0)
        add(small, table.valueClass + 4);
}

void TrPart::addTimeSignatureCandidates(std::size_t tableIndex)
{
    // Collects values that divide the measure sensibly: groups of beats chosen by the numerator,
    // then the beat, half a beat, and the values of a nearby tuplet.
    TrNoteTable& table = m_noteTables[tableIndex];
    const int numerator = timeNumerator();
    const int denominator = timeDenominator();
    if (denominator <= 0)
        return;
    // The division is done in integers before the multiplication: 480 / 8 x 4 = 240. In 12/8 this
    // yields 1440 and 720, followed by 240 and 120.
    const int beat = 480 / denominator * 4;
    std::vector<double> values;
    switch (numerator) {
    case 12: values = {6.0 * beat, 3.0 * beat}; break;
    case 6:
    case 9: values = {3.0 * beat}; break;
    case 4: values = {2.0 * beat}; break;
    case 16: values = {8.0 * beat, 4.0 * beat, 2.0 * beat}; break;
    case 8: values = {4.0 * beat, 2.0 * beat}; break;
    default: break;
    }
    values.push_back(beat);
    values.push_back(beat / 2.0);
    // The values of the nearest earlier examined tuplet member (or of the first note).
    const TrNoteTable* model = &m_noteTables[0];
    for (std::size_t j = tableIndex; j-- > 0;)
        if (m_noteTables[j].valueClass >= 0 && m_noteTables[j].inGroup != 0) {
            model = &m_noteTables[j];
            break;
        }
    // Only the values are taken over. The group stays 0, so the choice is not bound to the tuplet
    // they came from, and values already offered are dropped as duplicates by addCandidate.
    for (int c = 0; c < model->count; ++c)
        values.push_back(model->candidate(c).value);
    for (const double value : values) {
        TrCandidate candidate;
        candidate.value = value;
        candidate.column = table.leaf->symbol->column();
        candidate.priority = TrNoteTable::kFromTimeSignature;
        table.addCandidate(candidate);
    }
}

void TrPart::addChordCandidates(std::size_t tableIndex)
{
    // Gathers the values of the earlier type 0 notes in the same voice. Those tables must already
    // be filled, which holds because buildCandidates goes through the tables from front to back.
    TrNoteTable& table = m_noteTables[tableIndex];
    for (std::size_t j = 0; j < tableIndex; ++j) {
        const TrNoteTable& earlier = m_noteTables[j];
        if (earlier.noteType != 0 || !sameVoice(earlier, table))
            continue;
        for (int c = 0; c < earlier.count; ++c) {
            TrCandidate candidate;
            candidate.value = earlier.candidate(c).value;
            candidate.column = table.leaf->symbol->column();
            candidate.priority = TrNoteTable::kPlainValue;
            table.addCandidate(candidate);
        }
    }
}

void TrPart::halveTremoloValues()
{
    auto halve = [](TrNoteTable& table) {
        for (int c = 0; c < table.count; ++c)
            table.candidates[static_cast<std::size_t>(c)].value /= 2;
    };
    for (std::size_t i = 0; i < m_noteTables.size(); ++i) {
        TrNoteTable& table = m_noteTables[i];
        // The tremolo mark is read from the state kept with the leaf, and both partners are
        // halved: two notes written as 480 become 240 each, so the pair fills 480 and not 960.
        if ((table.leaf->state.diMode().pendingSigns & pending_bits::kTremolo) == 0)
            continue;
        TrNoteTable* first = &table;
        // For a type 1 table the value to halve belongs to the nearest earlier type 0 note of the
        // same voice. If there is none, only the partner after it is halved.
        if (table.noteType == 1) {
            first = nullptr;
            for (std::size_t j = i; j-- > 0;)
                if (m_noteTables[j].noteType == 0 && sameVoice(m_noteTables[j], table)) {
                    first = &m_noteTables[j];
                    break;
                }
        }
        if (first != nullptr)
            halve(*first);
        // The search ends at the first later note in rows up to 6 and columns up to 8; rests and
        // other symbols are stepped over.
        for (std::size_t j = i + 1; j < m_noteTables.size(); ++j) {
            const Symbol* s = m_noteTables[j].leaf->symbol;
            if (s->isNote() && s->row() <= 6 && s->column() <= 8) {
                halve(m_noteTables[j]);
                break;
            }
        }
    }
}

bool TrPart::sameVoice(const TrNoteTable& a, const TrNoteTable& b) const
{
    // Second keys 0 and 1 count as one voice, in line with resolveVoiceBlock, which lets segments
    // with these keys follow one another in time.
    if (a.voiceKey1 != b.voiceKey1)
        return false;
    return a.voiceKey2 == b.voiceKey2 || (a.voiceKey2 <= 1 && b.voiceKey2 <= 1);
}

bool TrPart::lineChangeBetween(int firstLeaf, int lastLeaf) const
{
    // Both end leaves are excluded.
    for (int i = firstLeaf + 1; i < lastLeaf; ++i) {
        const int kind = m_leaves[static_cast<std::size_t>(i)]->wordKind();
        if (kind == eDChangeLine || kind == eDChangeBlock)
            return true;
    }
    return false;
}

bool TrPart::valueSizeSignBetween(int firstLeaf, int lastLeaf) const
{
    // Both ends are excluded, so a sign standing directly before the first note does not count; it
    // has already been used for that note's size.
    for (int i = firstLeaf + 1; i < lastLeaf; ++i)
        if (m_leaves[static_cast<std::size_t>(i)]->wordKind() == eDLongShortNote)
            return true;
    return false;
}

bool TrPart::tryGroupedRun(std::size_t tableIndex)
{
    // Recognises a short note followed by signs of class 3 that stand for the same short value.
    // Four such signs starting with class 0 are read as 4 x 120 = 480, one beat in a 4/4 measure
    // of 1920 steps. On false no table has been changed.
    TrNoteTable& first = m_noteTables[tableIndex];
    const Symbol& symbol = *first.leaf->symbol;
    // The first sign must be able to be small. Class 3 is excluded because its followers would
    // look just like it.
    if (first.size == 0 || !plainType(first.noteType) || first.valueClass < 0 || first.valueClass == 3
        || first.dots != 0 || symbol.getTupletNumber() > 1)
        return false;
    std::vector<std::size_t> run;
    std::size_t j = tableIndex + 1;
    for (; j < m_noteTables.size(); ++j) {
        TrNoteTable& next = m_noteTables[j];
        // A change of voice ends the run, whereas the tuplet searches step over notes of other
        // voices.
        if (!sameVoice(first, next))
            break;
        if (passedOver(next))
            continue;
        const Symbol& s = *next.leaf->symbol;
        // A note that cannot belong to the group ends the run but does not discard it; what was
        // collected so far is still measured below.
        if (next.valueClass != 3 || next.dots != 0 || s.getTupletNumber() > 1 || s.kind() == eDRest
            || next.noteType == 5)
            break;
        if (lineChangeBetween(first.leafIndex, next.leafIndex))
            break;
        run.push_back(j);
    }
    // With the first note this means that a group has at least three notes.
    if (run.size() < 2)
        return false;
    const double small = kSmall[first.valueClass];
    const double total = small * static_cast<double>(run.size() + 1);
    const int length = measureLength();
    const int numerator = timeNumerator();
    if (numerator <= 0 || length <= 0)
        return false;
    // The group must fill one beat or half a beat; three beats are also accepted when the
    // numerator divides by 3, and two beats in a measure of four. In 6/8 with 1440 steps the beat
    // is 240, so six notes of 120 pass as 3 x 240 = 720.
    const double beat = static_cast<double>(length) / numerator;
    const bool fits = nearlyEqual(total, beat, -1) || nearlyEqual(total, beat / 2, -1)
                   || (numerator % 3 == 0 && nearlyEqual(total, 3 * beat, -1))
                   || (numerator == 4 && nearlyEqual(total, 2 * beat, -1));
    // A size sign inside the run says that the values are written out, which rules out the grouped
    // reading.
    if (!fits || valueSizeSignBetween(first.leafIndex, m_noteTables[run.back()].leafIndex))
        return false;
    // One number for the whole run ties its notes together: the enumeration in buildTimeCombis
    // accepts the grouped value for all of them or for none.
    const int group = ++tupletGroup;
    TrCandidate candidate;
    candidate.value = small;
    candidate.column = first.valueClass + 4;
    candidate.group = group;
    candidate.priority = TrNoteTable::kGroupedRun;
    first.addCandidate(candidate);
    noteTableFlags[tableIndex] = -1;
    // The followers are rewritten to column 8, the column of a grouped note, while the first keeps
    // its own small column.
    candidate.column = 8;
    for (std::size_t index : run) {
        m_noteTables[index].addCandidate(candidate);
        noteTableFlags[index] = -1;
    }
    // The same signs may be plain values that happen to follow a short note
    // (a 16th before eighths): the measure's length decides between the two
    // readings, and the grouping is taken when both fill the measure.
    addPlainCandidates(first);
    for (std::size_t index : run)
        addPlainCandidates(m_noteTables[index]);
    return true;
}

// ---- tuplets ----

std::array<double, 4> TrPart::tupletValues(int cls, int n)
{
    // A tuplet sign does not say how long the tuplet lasts, so two ratios are offered: a power of
    // two over n and a multiple of three over n. For n = 3 and class 2 these are 2/3 and 3/3,
    // giving 480 and 320 as large values and 30 and 20 as small ones. Indexes 0 and 1 are the
    // large values and 2 and 3 the small ones, the greater first. The class must be 0 to 3 and n
    // above 0.
    const double c = kLarge[cls];
    const double s = kSmall[cls];
    const double e = n <= 3 ? 2 : n <= 7 ? 4 : n <= 15 ? 8 : 16;
    const double l = n <= 2 ? 1.5 : n <= 5 ? 3 : n <= 11 ? 6 : n <= 23 ? 12 : 24;
    return {std::max(c * e / n, c * l / n), std::min(c * e / n, c * l / n), std::max(s * e / n, s * l / n),
            std::min(s * e / n, s * l / n)};
}

bool TrPart::tryTuplet(std::size_t tableIndex)
{
    // Tries the three shapes in turn and keeps the first that fits. A shape returns false only
    // before it adds candidates, so the next one starts with untouched tables; the group counter
    // is put back as well.
    std::size_t index = tableIndex;
    bool formed = false;
    while (index < m_noteTables.size()) {
        const int n = m_noteTables[index].leaf->symbol->getTupletNumber();
        const int startGroup = tupletGroup;
        bool shaped = tupletEqualClasses(index, n);
        if (!shaped) {
            tupletGroup = startGroup;
            shaped = tupletGrouped(index, n);
        }
        if (!shaped) {
            tupletGroup = startGroup;
            shaped = tupletMixed(index, n);
        }
        if (!shaped) {
            // The note is marked as done even without a shape, so that buildCandidates does not
            // take it up again. Tuplets formed earlier in this loop stay valid.
            noteTableFlags[index] = -1;
            return formed;
        }
        formed = true;
        // A doubled tuplet sign goes on: the next note of the voice with the same number.
        std::size_t next = index + 1;
        // The members of the tuplet just formed carry -1, so this lands on the first table still
        // waiting for candidates.
        while (next < m_noteTables.size() && noteTableFlags[next] == -1)
            ++next;
        if (next >= m_noteTables.size() || !sameVoice(m_noteTables[index], m_noteTables[next]))
            break;
        const Symbol& s = *m_noteTables[next].leaf->symbol;
        const SNoteAttrMode* ns = s.getNoteState();
        // The series goes on only with a note of the same number that either has no tuplet start
        // of its own or is marked as continuing. A note with a fresh start is left to
        // buildCandidates, which begins a new series there.
        if (s.getTupletNumber() != n || ns == nullptr
            || !((ns->m_state_bits & SNoteAttrMode::TupletOn) == 0
                 || (ns->m_state_bits & SNoteAttrMode::TupletContinues) != 0))
            break;
        index = next;
    }
    return formed;
}

bool TrPart::tupletEqualClasses(std::size_t first, int n)
{
    // The plain shape: n undotted notes with the same value class as the first. A type 5 note may
    // differ in class and still counts as a member.
    TrNoteTable& head = m_noteTables[first];
    std::vector<std::size_t> members{first};
    for (std::size_t j = first + 1; j < m_noteTables.size() && static_cast<int>(members.size()) < n; ++j) {
        TrNoteTable& next = m_noteTables[j];
        if (!sameVoice(head, next))
            continue;
        if (passedOver(next))
            continue;
        if (next.dots != 0 || (next.valueClass != head.valueClass && next.noteType != 5))
            return false;
        members.push_back(j);
    }
    if (static_cast<int>(members.size()) < n || head.valueClass < 0)
        return false;
    // A size sign between the members would give them different sizes, which does not suit one
    // shared value.
    if (valueSizeSignBetween(head.leafIndex, m_noteTables[members.back()].leafIndex))
        return false;
    const std::array<double, 4> values = tupletValues(head.valueClass, n);
    const int length = part->getStartMode().m_measure_steps;
    std::vector<TrCandidate> candidates;
    auto add = [&](double value, int column) {
        TrCandidate candidate;
        candidate.value = value;
        candidate.column = column;
        // Each value gets its own group number, shared by the n members, so a combination cannot
        // mix two readings within one tuplet.
        candidate.group = ++tupletGroup;
        candidate.priority = TrNoteTable::kTupletShape;
        candidate.tupletCount = n;
        candidate.tupletTotal = n;
        candidates.push_back(candidate);
    };
    // Large values are offered unless the sign is fixed as small, and only if a single note fits
    // into the measure; small values are offered unless it is fixed as large.
    if (head.size != 1)
        for (int k = 0; k < 2; ++k)
            if (length <= 0 || compareSteps(values[static_cast<std::size_t>(k)], length, -1) <= 0)
                add(values[static_cast<std::size_t>(k)], head.valueClass);
    if (head.size != 0)
        for (int k = 2; k < 4; ++k)
            add(values[static_cast<std::size_t>(k)], head.valueClass + 4);
    int position = 0;
    for (std::size_t index : members) {
        ++position;
        TrNoteTable& table = m_noteTables[index];
        table.inGroup = 1;
        // The candidate is copied for each member, because the position and the column for type 5
        // differ while value and group stay the same.
        for (TrCandidate candidate : candidates) {
            candidate.tupletPosition = position;
            if (index != first && table.noteType == 5)
                candidate.column = table.leaf->symbol->column();
            table.addCandidate(candidate);
        }
        noteTableFlags[index] = -1;
    }
    return true;
}

bool TrPart::tupletGrouped(std::size_t first, int n)
{
    // The shape in which the first sign shows the short value and the other n - 1 are written with
    // class 3 signs. A first note of class 3 would be an equal tuplet, and one fixed as large
    // cannot be grouped.
    TrNoteTable& head = m_noteTables[first];
    if (head.valueClass < 0 || head.valueClass == 3 || head.size == 0 || n < 3)
        return false;
    std::vector<std::size_t> members{first};
    std::size_t j = first + 1;
    for (; j < m_noteTables.size() && static_cast<int>(members.size()) < n; ++j) {
        TrNoteTable& next = m_noteTables[j];
        if (!sameVoice(head, next) || passedOver(next))
            continue;
        if (next.valueClass != 3 || next.dots != 0)
            return false;
        members.push_back(j);
    }
    if (static_cast<int>(members.size()) < n)
        return false;
    const int lastLeaf = m_noteTables[members.back()].leafIndex;
    if (lineChangeBetween(head.leafIndex, lastLeaf) || valueSizeSignBetween(head.leafIndex, lastLeaf))
        return false;
    // The search goes on from the note after the last member. If the next note of the voice is
    // again class 3, the row of alike signs does not end with the tuplet and the grouped reading
    // is refused.
    for (; j < m_noteTables.size(); ++j) {
        const TrNoteTable& after = m_noteTables[j];
        if (!sameVoice(head, after) || passedOver(after))
            continue;
        if (after.valueClass == 3)
            return false;
        break;
    }
    const std::array<double, 4> values = tupletValues(head.valueClass, n);
    int position = 0;
    // Braced initialisers are evaluated from left to right, so the two numbers are distinct and
    // rising. One stands for each small value: with class 0 and n = 3, 120 and 80.
    std::array<int, 2> groups{++tupletGroup, ++tupletGroup};
    for (std::size_t index : members) {
        ++position;
        for (int k = 0; k < 2; ++k) {
            TrCandidate candidate;
            candidate.value = values[static_cast<std::size_t>(k + 2)];
            candidate.column = index == first ? head.valueClass + 4 : 8;
            candidate.group = groups[static_cast<std::size_t>(k)];
            candidate.priority = TrNoteTable::kGroupedTuplet;
            candidate.tupletCount = n;
            candidate.tupletPosition = position;
            candidate.tupletTotal = n;
            m_noteTables[index].addCandidate(candidate);
        }
        m_noteTables[index].inGroup = 1;
        noteTableFlags[index] = -1;
    }
    return true;
}

bool TrPart::tupletMixed(std::size_t first, int n)
{
    // The shape made of two neighbouring value classes, one twice as long as the other. A longer
    // note counts 2 and a shorter one 1, and the counts must reach exactly n.
    TrNoteTable& head = m_noteTables[first];
    const SNoteAttrMode* headState = head.leaf->symbol->getNoteState();
    if (headState != nullptr && (headState->m_state_bits & SNoteAttrMode::TupletContinues) != 0)
        return false;
    if (head.valueClass < 0)
        return false;
    // Class 0 paired with class 3 counts as the class below 3.
    auto effective = [](int cls, int other) { return cls == 0 && other == 3 ? 4 : cls; };
    std::vector<std::size_t> members;
    int otherClass = -1;
    bool complete = false;
    for (std::size_t j = first; j < m_noteTables.size(); ++j) {
        TrNoteTable& next = m_noteTables[j];
        if (!sameVoice(head, next) || passedOver(next))
            continue;
        if (next.noteType == 5 || next.dots != 0)
            return false;
        if (j != first && next.leaf->symbol->getTupletNumber() == n && members.size() == 1)
            return false;
        // A third value class rules the shape out.
        if (next.valueClass != head.valueClass) {
            if (otherClass == -1)
                otherClass = next.valueClass;
            else if (otherClass != next.valueClass)
                return false;
        }
        members.push_back(j);
        // Until a second class appears it is unknown whether the first is the longer or the
        // shorter one, so no weight can be given yet.
        if (otherClass == -1)
            continue;
        const int a = effective(head.valueClass, otherClass);
        const int b = effective(otherClass, head.valueClass);
        // Only neighbouring classes differ by the factor 2 on which the weights rest. Class 0
        // beside class 3 passes as 4 and 3.
        if (std::abs(a - b) != 1)
            return false;
        const int smallerValueClass = std::max(a, b);
        // The weights are summed again over the members so far. For n = 3 a class 2 note followed
        // by a class 3 note gives 2 + 1 = 3 and completes the tuplet; going beyond n refuses it.
        int weight = 0;
        for (std::size_t m : members)
            weight += effective(m_noteTables[m].valueClass, m_noteTables[m].valueClass == head.valueClass ? otherClass
                                                                                                          : head.valueClass)
                           == smallerValueClass
                        ? 1
                        : 2;
        if (weight > n)
            return false;
        if (weight == n) {
            complete = true;
            break;
        }
    }
    // Notes that run out before the weighted count reaches n form no tuplet.
    if (!complete)
        return false;
    const int a = effective(head.valueClass, otherClass);
    const int b = effective(otherClass, head.valueClass);
    const int smallerValueClass = std::max(a, b) == 4 ? 0 : std::max(a, b);
    const std::array<double, 4> values = tupletValues(smallerValueClass, n);
    const int length = part->getStartMode().m_measure_steps;
    std::array<int, 4> groups{};
    for (int& g : groups)
        g = ++tupletGroup;
    int position = 0;
    for (std::size_t m : members) {
        ++position;
        TrNoteTable& table = m_noteTables[m];
        // The values are those of the shorter class, and the longer notes get double. For class 3
        // and n = 3 the second value is 160, so a class 2 member gets 320 and the pair fills 480.
        const bool larger = effective(table.valueClass, table.valueClass == head.valueClass ? otherClass : head.valueClass)
                         != std::max(a, b);
        const double factor = larger ? 2 : 1;
        for (int k = 0; k < 4; ++k) {
            // Size and measure length are tested for each member, as a longer note may exceed the
            // measure where a shorter one still fits.
            if (k < 2 && (table.size == 1 || (length > 0 && values[static_cast<std::size_t>(k)] * factor > length)))
                continue;
            if (k >= 2 && table.size == 0)
                continue;
            TrCandidate candidate;
            candidate.value = values[static_cast<std::size_t>(k)] * factor;
            candidate.column = k < 2 ? table.valueClass : table.valueClass + 4;
            candidate.group = groups[static_cast<std::size_t>(k)];
            candidate.priority = TrNoteTable::kMixedTuplet;
            candidate.tupletCount = n;
            candidate.tupletPosition = position;
            candidate.tupletTotal = n;
            table.addCandidate(candidate);
        }
        table.inGroup = 1;
        noteTableFlags[m] = -1;
    }
    return true;
}

// ---- combinations ----

bool TrPart::resolveNoteValues()
{
    // Splits the tables into segments, lists the combinations of each segment, and then settles
    // one voice after another. Returns false as soon as one voice cannot be settled; the values of
    // the voices before it are by then already written.
    const std::uint32_t lines = state.lineFlags;
    if ((lines & line_bits::kLyricLine) != 0)
        return true;
    if ((lines & line_bits::kCodeLine) != 0 && (lines & line_bits::kHarmonyLine) != 0) {
        // A measure with code and harmony lines is resolved only if it holds a note in row 8; the
        // leaf's own column is passed in, so the column does not matter.
        const bool hasStem = std::any_of(m_leaves.begin(), m_leaves.end(),
                                         [](const TrLeaf* l) { return l->is(eDNote, 8, l->wordColumn()); });
        if (!hasStem)
            return true;
    }
    m_segments.clear();
    // A new segment begins at each change of either key, so a voice that comes back later gets a
    // segment of its own.
    for (TrNoteTable& table : m_noteTables) {
        if (m_segments.empty() || m_segments.back()->voiceKey1 != table.voiceKey1
            || m_segments.back()->voiceKey2 != table.voiceKey2) {
            auto segment = std::make_unique<TrVoiceSegment>();
            segment->voiceKey1 = table.voiceKey1;
            segment->voiceKey2 = table.voiceKey2;
            m_segments.push_back(std::move(segment));
        }
        // This keeps the address of an element of m_noteTables, so that vector must not grow or
        // shrink while segments exist.
        m_segments.back()->tables.push_back(&table);
    }
    for (auto& segment : m_segments)
        buildTimeCombis(*segment);
    std::size_t i = 0;
    while (i < m_segments.size()) {
        // A block is the row of neighbouring segments with the same first key, and it has to fill
        // the measure on its own.
        std::vector<TrVoiceSegment*> block;
        const int key1 = m_segments[i]->voiceKey1;
        while (i < m_segments.size() && m_segments[i]->voiceKey1 == key1)
            block.push_back(m_segments[i++].get());
        if (!resolveVoiceBlock(block))
            return false;
    }
    // Type 4 notes took no part in the combinations and get the value of their first candidate
    // here.
    for (TrNoteTable& table : m_noteTables)
        if (table.noteType == 4 && table.count > 0)
            table.leaf->symbol->setDuration(table.candidate(0).value);
    return true;
}

void TrPart::buildTimeCombis(TrVoiceSegment& segment)
{
    for (TrNoteTable* table : segment.tables) {
        // These types do not add to the length of the voice, so they must not enter the sums.
        if (table->noteType == 1 || table->noteType == 4)
            continue;
        // Notes join when class, values and columns agree. The group number is not compared, so
        // two triplets of the same class become one entry of six notes whose group numbers are
        // those of the first note. Joining keeps the enumeration small: four alike quarter signs
        // offer two choices and not sixteen.
        auto same = std::find_if(segment.combis.begin(), segment.combis.end(), [&](const TrTimeCombi& combi) {
            const TrNoteTable& head = *combi.tables.front();
            return head.valueClass == table->valueClass && head.sameCandidates(*table);
        });
        if (same == segment.combis.end()) {
            segment.combis.emplace_back();
            same = segment.combis.end() - 1;
        }
        same->tables.push_back(table);
        ++same->count;
    }
    // Entries with the greatest possible share come first, so sums that are too long are cut off
    // early. The chosen indexes are stored in this order, so nothing may reorder the entries
    // afterwards.
    std::stable_sort(segment.combis.begin(), segment.combis.end(), [](const TrTimeCombi& a, const TrTimeCombi& b) {
        const double va = a.tables.front()->count > 0 ? a.count * a.tables.front()->candidate(0).value : 0;
        const double vb = b.tables.front()->count > 0 ? b.count * b.tables.front()->candidate(0).value : 0;
        return va > vb;
    });

    // A partly built combination. chosenGroups holds the groups it has committed to, and
    // forbiddenGroups those it turned down by taking an ungrouped value for one of their notes.
    struct Partial {
        TrTotalTimeList list;
        std::set<int> chosenGroups;
        std::set<int> forbiddenGroups;
    };
    const double length = measureLength();
    // Starts with one empty combination and extends it entry by entry. A segment without entries
    // therefore still yields one combination with total 0 and does not block its voice. An entry
    // without candidates leaves nothing at all.
    std::vector<Partial> partials(1);
    for (std::size_t k = 0; k < segment.combis.size(); ++k) {
        const TrTimeCombi& combi = segment.combis[k];
        const TrNoteTable& head = *combi.tables.front();
        std::vector<Partial> extended;
        for (const Partial& partial : partials) {
            for (int c = 0; c < head.count; ++c) {
                if (extended.size() >= TrVoiceSegment::kMaxCombinations)
                    break;
                const TrCandidate& candidate = head.candidate(c);
                // One choice counts for all notes of the entry: four notes at 480 add 1920. Values
                // are not negative, so a sum beyond the measure cannot recover and is dropped at
                // once.
                const double sum = partial.list.total + combi.count * candidate.value;
                if (length > 0 && compareSteps(sum, length, -1) > 0)
                    continue;
                // The two group tests make grouping a joint decision. If the first note of a run
                // took its plain value, the followers may not take the grouped one.
                if (candidate.group != 0 && partial.forbiddenGroups.count(candidate.group) != 0)
                    continue;
                // The reverse case: if a group offered by this entry was already chosen elsewhere,
                // only the candidate of that group is accepted.
                bool consistent = true;
                for (int d = 0; d < head.count && consistent; ++d)
                    if (d != c && head.candidate(d).group != 0 && partial.chosenGroups.count(head.candidate(d).group) != 0
                        && head.candidate(d).group != candidate.group)
                        consistent = false;
                if (!consistent)
                    continue;
                Partial next = partial;
                next.list.total = sum;
                next.list.count = static_cast<int>(k + 1);
                next.list.values.push_back(combi.count * candidate.value);
                next.list.indexes.push_back(c);
                if (candidate.group != 0) {
                    next.chosenGroups.insert(candidate.group);
                } else {
                    // An ungrouped choice closes the groups this entry could have joined for the
                    // entries still to come.
                    for (int d = 0; d < head.count; ++d)
                        if (head.candidate(d).group != 0)
                            next.forbiddenGroups.insert(head.candidate(d).group);
                }
                extended.push_back(std::move(next));
            }
        }
        partials = std::move(extended);
    }

    // Filters over the notes in order: a note repeat is never shorter than
    // the note before it, and time-signature values divide the running total.
    // The combination of each table, found once rather than per partial.
    std::unordered_map<const TrNoteTable*, std::size_t> combiOf;
    for (std::size_t k = 0; k < segment.combis.size(); ++k)
        for (const TrNoteTable* t : segment.combis[k].tables)
            combiOf.emplace(t, k);
    for (Partial& partial : partials) {
        if (static_cast<std::size_t>(partial.list.count) != segment.combis.size())
            continue;
        auto valueOf = [&](const TrNoteTable* table) -> const TrCandidate* {
            const auto found = combiOf.find(table);
            if (found == combiOf.end())
                return nullptr;
            return &table->candidate(partial.list.indexes[found->second]);
        };
        bool keep = true;
        double lastValue = -1;
        double running = 0;
        for (const TrNoteTable* table : segment.tables) {
            const TrCandidate* chosen = valueOf(table);
            if (chosen == nullptr)
                continue;
            // The 0.01 leaves room for the fractions of tuplet values. lastValue is -1 until a
            // note of class 0 or above has been seen, so a repeat sign at the start passes.
            if (table->valueClass == -2 && lastValue >= 0 && chosen->value < lastValue - 0.01)
                keep = false;
            if (chosen->priority == TrNoteTable::kFromTimeSignature && chosen->value > 0 && running > 0) {
                // Such a note must begin at a multiple of its own value. After 480 steps a value
                // of 240 gives 2 and stays, while 960 gives 0.5 and drops the combination.
                const double ratio = running / chosen->value;
                if (std::abs(ratio - std::round(ratio)) > 0.01)
                    keep = false;
            }
            if (table->valueClass >= 0)
                lastValue = chosen->value;
            running += chosen->value;
        }
        if (keep)
            segment.list.push_back(std::move(partial.list));
    }
}

bool TrPart::resolveVoiceBlock(std::vector<TrVoiceSegment*>& block)
{
    // Settles one voice. Segments with a second key of 0 or 1 follow one another, so their totals
    // must add up to the measure; segments with a higher key run beside them and are left out of
    // the sum.
    const double length = measureLength();
    struct Sum {
        double total = 0;
        std::vector<double> totals;
        bool match = true;
    };
    std::vector<Sum> sums(1);
    bool anySerial = false;
    for (TrVoiceSegment* segment : block) {
        if (segment->voiceKey2 > 1)
            continue;
        anySerial = true;
        // Only different totals matter here, since combinations of equal length fill the measure
        // equally well. The choice among those is left to applyCombination.
        std::vector<double> distinct;
        for (const TrTotalTimeList& combination : segment->list)
            if (std::none_of(distinct.begin(), distinct.end(),
                             [&](double t) { return std::abs(t - combination.total) < 1e-6; }))
                distinct.push_back(combination.total);
        std::vector<Sum> extended;
        // Pairs each sum so far with each total of this segment. Totals of 960 and 480 followed by
        // 960 and 60 give 1920, 1020, 1440 and 540, of which only 1920 fills a measure of 1920. A
        // segment without combinations empties the list.
        for (const Sum& sum : sums)
            for (double total : distinct) {
                if (extended.size() >= TrVoiceSegment::kMaxCombinations)
                    break;
                Sum next = sum;
                next.total += total;
                next.totals.push_back(total);
                extended.push_back(std::move(next));
            }
        sums = std::move(extended);
    }
    if (!anySerial)
        sums.clear();
    int fits = 0;
    for (Sum& sum : sums) {
        sum.match = length <= 0 || nearlyEqual(sum.total, length, -1);
        if (sum.match)
            ++fits;
    }
    // With no sum at all there is nothing to apply, so the measure is given up whatever the user
    // answers.
    if (sums.empty()) {
        askBeatCombination(0, 0);
        return false;
    }
    // A single fitting sum is taken silently. With none or several the user decides whether to go
    // on, and a refusal clears goAhead.
    if (length > 0 && fits != 1) {
        if (askBeatCombination(fits == 0 ? 1 : 2, fits) != platform::IDYES) {
            goAhead = 0;
            return false;
        }
    }
    const Sum* applied = nullptr;
    for (const Sum& sum : sums)
        if (sum.match) {
            applied = &sum;
            break;
        }
    // If nothing fits and the user went on, a total of three measures is preferred, otherwise the
    // first sum found. The list is not empty at this point, so front() is valid.
    if (applied == nullptr)
        for (const Sum& sum : sums)
            if (nearlyEqual(sum.total, 3 * length, -1)) {
                applied = &sum;
                break;
            }
    if (applied == nullptr)
        applied = &sums.front();

    // The totals were stored in segment order, skipping the parallel ones, and must be read back
    // in the same way. A parallel segment takes the total of the serial segment before it, because
    // both cover the same stretch of time.
    std::size_t next = 0;
    double besideTotal = 0;
    for (TrVoiceSegment* segment : block) {
        double total = besideTotal;
        if (segment->voiceKey2 <= 1 && next < applied->totals.size()) {
            total = applied->totals[next++];
            besideTotal = total;
        }
        if (!applyCombination(*segment, total))
            return false;
    }
    return true;
}

int TrPart::askBeatCombination(int kind, int count)
{
    // Kind 0 means that no combination exists, 1 that none fills the measure and 2 that several
    // do; count is used only for kind 2.
    const std::string partNumber = std::to_string(part->getPartIndex() + 1);
    const int measure = part->getMeasureIndex();
    const std::string measureNumber = std::to_string(displayMeasure(measure));
    if (kind == 0) {
        const std::string text = tr_texts::format(tr_texts::kStepError, {partNumber, measureNumber});
        // A yes sets goAhead, but the return value is still no, since there are no values to
        // write.
        if (askYesNoWithCheck(text, kConfirmBeats) == platform::IDYES)
            goAhead = 1;
        return platform::IDNO;
    }
    std::string text;
    int answer = platform::IDYES;
    if (kind == 1) {
        text = tr_texts::format(tr_texts::kCannotCountBeats, {partNumber, measureNumber});
        // A pickup at the start and a measure closed by an end line may be incomplete, so the user
        // is not asked and the answer stays yes. The warning is still written to the results.
        const bool pickup = score->getPickupFlag() != 0 && measure == 0;
        const Symbol* last = part->getSymbolCount() > 0 ? part->getSymbol(part->getSymbolCount() - 1) : nullptr;
        const bool finalBar = last != nullptr && last->kind() == eDEndLine;
        if (!pickup && !finalBar)
            answer = askYesNoWithCheck(text, kConfirmBeats);
    } else {
        text = tr_texts::formatInts(tr_texts::kSeveralCombinations.text(), {displayMeasure(measure),
                                                                            part->getPartIndex() + 1, count});
        answer = askYesNoWithCheck(text, kConfirmBeats);
    }
    reportResultItem(std::string(tr_texts::kWarningPrefix) + text);
    // Stops finishMeasure from adding its finished message after this warning.
    m_warned = true;
    return answer;
}

bool TrPart::applyCombination(TrVoiceSegment& segment, double total)
{
    // Marks the combinations that have the wanted total, picks one, and writes its values into the
    // symbols.
    std::vector<const TrTotalTimeList*> marked;
    for (TrTotalTimeList& combination : segment.list) {
        combination.match = std::abs(combination.total - total) < 1e-6;
        if (combination.match)
            marked.push_back(&combination);
    }
    if (segment.combis.empty())
        return true;
    // This can happen to a parallel segment whose combinations do not reach the length of the
    // segment beside it.
    if (marked.empty()) {
        reportError(tr_texts::formatInts(tr_texts::kStepCountError,
                                         {part->getPartIndex() + 1, displayMeasure(part->getMeasureIndex())}));
        return false;
    }
    // Without a better reason the first one wins. Entries and candidates were both tried from the
    // largest down, so it leans towards the longer values.
    const TrTotalTimeList* chosen = marked.front();
    if (marked.size() > 1) {
        reportResultItem(std::string(tr_texts::kWarningPrefix)
                         + tr_texts::formatInts(tr_texts::kSeveralCombinations.text(),
                                                {displayMeasure(part->getMeasureIndex()), part->getPartIndex() + 1,
                                                 static_cast<int>(marked.size())}));
        m_warned = true;
        const TrTotalTimeList* special = nullptr;
        int specialCount = 0;
        // If exactly one of the equal combinations uses a grouped tuplet (2) or a grouped run (3),
        // it is preferred to the plain readings. With two or more of them the first combination
        // stays.
        for (const TrTotalTimeList* combination : marked) {
            bool usesSpecial = false;
            for (std::size_t k = 0; k < segment.combis.size(); ++k) {
                const int p = segment.combis[k].tables.front()->candidate(combination->indexes[k]).priority;
                usesSpecial = usesSpecial || p == 2 || p == 3 || p == 5;
            }
            if (usesSpecial) {
                special = combination;
                ++specialCount;
            }
        }
        if (specialCount == 1)
            chosen = special;
    }
    segment.chosen = chosen;
    for (std::size_t k = 0; k < segment.combis.size(); ++k) {
        TrTimeCombi& combi = segment.combis[k];
        int index = chosen->indexes[k];
        // A grace note takes its last candidate, because value 0 ranks lowest. An empty table
        // gives -1, which the range test below skips.
        if (combi.tables.front()->leaf->symbol->isGraceNote())
            index = combi.tables.front()->count - 1;
        for (TrNoteTable* table : combi.tables) {
            if (index < 0 || index >= table->count)
                continue;
            const TrCandidate& candidate = table->candidate(index);
            Symbol& symbol = *table->leaf->symbol;
            // The column turns the sign into the chosen reading: a class 2 note taken as small
            // goes to column 6, and a grouped follower goes to column 8.
            setSymbolColumn(symbol, candidate.column);
            symbol.setDuration(candidate.value);
            // The tuplet fields are written only for a tuplet candidate; with another choice they
            // keep what they had.
            if (SNoteAttrMode* noteState = symbol.getNoteState(); noteState != nullptr && candidate.tupletCount > 0) {
                noteState->m_tuplet_word = static_cast<std::int16_t>(candidate.tupletCount);
                noteState->m_tuplet_index = static_cast<std::uint16_t>(candidate.tupletPosition);
                noteState->m_tuplet_total = static_cast<std::uint16_t>(candidate.tupletTotal);
            }
        }
    }
    return true;
}

void TrPart::setSymbolColumn(Symbol& symbol, int column)
{
    if (column < 0 || column == symbol.column())
        return;
    // The symbol changes only if the dictionary returns an entry with exactly the wanted code;
    // otherwise it keeps its present entry. A negative column means that no change is wanted.
    const DiWord* entry = SymbolDictionary::instance().getEntry(symbol.kind(), symbol.row(), column);
    if (entry != nullptr && entry->code == makeSymbolCode(symbol.kind(), symbol.row(), column))
        symbol.setEntry(entry);
}

// ---- start steps ----

void TrPart::placeNotesInTime()
{
    // Walks through the leaves in order and gives each note or rest the sum of the durations
    // before it in its voice. The durations must be final by now.
    double running = 0;
    int currentKey1 = -1;
    int currentKey2 = -1;
    bool remembered = false;
    double rememberedStep = 0;
    const Symbol* previous = nullptr;  // previous note or rest of the voice, chord members passed over
    for (std::size_t i = 0; i < m_leaves.size(); ++i) {
        Symbol& symbol = *m_leaves[i]->symbol;
        if (!isNoteOrRestKind(symbol.kind()))
            continue;
        const int key1 = symbol.getVoiceKey1();
        const int key2 = symbol.getVoiceKey2();
        if (key1 != currentKey1) {
            running = 0;
            currentKey1 = key1;
            remembered = false;
            previous = nullptr;
        }
        // The first note with second key 1 marks where parallel voices begin, and each higher key
        // starts again from there. After 480 steps of key 0, the notes of key 1 and those of key 2
        // both begin at 480.
        if (key2 == 1 && !remembered) {
            remembered = true;
            rememberedStep = running;
        } else if (key2 > 1 && key2 != currentKey2) {
            running = rememberedStep;
            previous = nullptr;
        }
        currentKey2 = key2;
        const bool note = symbol.kind() == eDNote;
        // A note from column 9 on sounds together with the note it is linked to, so it copies
        // start and duration and does not move the running step. The linked note must come earlier
        // in the leaves for its start to be set already.
        if (note && symbol.column() >= 9) {
            if (const SymbolID* linked = symbol.getLinkedNoteId())
                if (const Symbol* main = part->findSymbol(*linked)) {
                    symbol.setStartStep(main->getStartStep());
                    symbol.setDuration(main->getDuration());
                }
            continue;
        }
        // Shares the start of its linked note but keeps its own duration, which resolveNoteValues
        // set.
        if (symbol.getNoteType() == 4) {
            if (const SymbolID* linked = symbol.getLinkedNoteId())
                if (const Symbol* main = part->findSymbol(*linked))
                    symbol.setStartStep(main->getStartStep());
            continue;
        }
        if (symbol.isGraceNote()) {
            // Grace notes are played before the beat and leave the running step alone. The first
            // of a row works out graceValue, and the following ones are spaced by it. After a note
            // from 0 to 480, two grace notes start at 240 and 360 and the main note still starts
            // at 480.
            if (previous != nullptr && previous->isGraceNote()) {
                symbol.setStartStep(previous->getStartStep() + graceValue);
            } else {
                double total = 0;
                findGraceValue(i, total);
                // Without an earlier note in the voice there is no time to borrow from, so the
                // grace note starts at the running step itself.
                const double before = previous != nullptr ? previous->getStartStep() + previous->getDuration() : running;
                symbol.setStartStep(before - (previous != nullptr ? total : 0));
            }
            previous = &symbol;
            continue;
        }
        symbol.setStartStep(running);
        running += symbol.getDuration();
        previous = &symbol;
    }
}

double TrPart::findGraceValue(std::size_t leafIndex, double& total)
{
    // Counts the grace notes in a row from leafIndex on, passing over other symbols and chord
    // members, and divides the borrowed time among them. The result is also kept in graceValue,
    // which placeNotesInTime uses for the rest of the row.
    int count = 0;
    for (std::size_t j = leafIndex; j < m_leaves.size(); ++j) {
        const Symbol& s = *m_leaves[j]->symbol;
        if (!isNoteOrRestKind(s.kind()) || (s.kind() == eDNote && s.column() >= 9))
            continue;
        if (!s.isGraceNote())
            break;
        ++count;
    }
    // Guards the division below against a count of 0.
    count = std::max(count, 1);
    const Symbol* before = nullptr;
    for (std::size_t j = leafIndex; j-- > 0;) {
        const Symbol& s = *m_leaves[j]->symbol;
        if (isNoteOrRestKind(s.kind()) && !(s.kind() == eDNote && s.column() >= 9)) {
            before = &s;
            break;
        }
    }
    // The row may borrow about three quarters of the preceding note, but no more than 120 steps
    // for each grace note. Two grace notes after 60 steps share 45.5, so 22.75 each; after 480
    // steps the limit gives 120 each. With no preceding note both results are 0.
    total = before != nullptr ? before->getDuration() * 0.75 + 0.5 : 0;
    if (total > 120.0 * count) {
        total = 120.0 * count;
        graceValue = 120;
    } else {
        graceValue = total / count;
    }
    return graceValue;
}

// ---- chord-name parts ----

bool TrPart::chordPartDurations()
{
    // One timed item of a chord-name part: either a chord name, which gets an equal share of the
    // free time (beatGroup), or a rest, whose value is fixed at once or left open between large
    // and large / 16.
    struct Entry {
        Symbol* symbol = nullptr;
        bool beatGroup = false;
        bool fixed = false;
        double value = 0;
        double large = 0;
        int selector = 0;
    };
    const double length = measureLength();
    std::vector<Entry> entries;
    std::array<int, 4> remembered{2, 2, 2, 2};
    int pending = 2;
    for (std::size_t i = 0; i < m_leaves.size(); ++i) {
        TrLeaf& leaf = *m_leaves[i];
        const int kind = leaf.wordKind();
        if (kind == eDLongShortNote) {
            pending = leaf.wordColumn() == 0 ? 0 : 1;
            continue;
        }
        if (kind == eDHarmony && leaf.wordColumn() >= 15 && leaf.wordColumn() <= 31) {
            // A chord symbol directly after this harmony sign belongs to the symbol before it and
            // gets no share of its own.
            if (i > 0 && m_leaves[i - 1]->is(eDHarmony, 0, 13))
                continue;
            Entry entry;
            entry.symbol = leaf.symbol;
            entry.beatGroup = true;
            entries.push_back(entry);
            continue;
        }
        if (kind != eDRest)
            continue;
        Entry entry;
        entry.symbol = leaf.symbol;
        // For a rest the class is the low two bits of the column, so it lies between 0 and 3 and
        // can index the arrays.
        const int cls = valueClass(leaf.word->code);
        entry.large = kLarge[cls];
        entry.selector = leaf.word->column() & 3;
        int size = pending != 2 ? pending : remembered[static_cast<std::size_t>(cls)];
        if (pending != 2) {
            // As in buildNoteTables, the first size sign of a class settles the open rests before
            // it with the opposite size: a large sign makes an earlier rest of 480 worth 30.
            for (Entry& earlier : entries)
                if (!earlier.beatGroup && !earlier.fixed && (earlier.symbol->column() & 3) == cls) {
                    earlier.fixed = true;
                    earlier.value = pending == 0 ? earlier.large / 16 : earlier.large;
                }
            remembered[static_cast<std::size_t>(cls)] = pending;
            pending = 2;
        }
        // A rest in column 3 without a size sign is taken as large at once and is not part of the
        // trials below.
        if (size != 2 || leaf.wordColumn() == 3) {
            entry.fixed = true;
            entry.value = size == 1 ? entry.large / 16 : entry.large;
        }
        entries.push_back(entry);
    }
    double fixedSum = 0;
    int groups = 0;
    int alternatives = 0;
    for (const Entry& entry : entries) {
        if (entry.beatGroup)
            ++groups;
        else if (entry.fixed)
            fixedSum += entry.value;
        else
            ++alternatives;
    }
    auto askCannotCount = [&]() {
        const std::string text = tr_texts::format(tr_texts::kCannotCountBeats, {std::to_string(part->getPartIndex() + 1),
                                                                                std::to_string(displayMeasure(part->getMeasureIndex()))});
        const int answer = interactive != 0 ? askYesNo(text) : platform::IDYES;
        if (answer != platform::IDYES)
            goAhead = 0;
        return answer == platform::IDYES;
    };
    // Asks when the fixed rests are already longer than the measure, or fill it exactly while
    // chord names or open rests still need time.
    if (length > 0 && (fixedSum > length + 0.01 || (nearlyEqual(fixedSum, length, -1) && (groups > 0 || alternatives > 0))))
        if (!askCannotCount())
            return false;
    int selectors = -1;
    // Tries the open rests in up to eight ways, one bit per rest kind, where a set bit means
    // small. The remainder is taken before the shift, so selectors 0 and 3 share bit 0. Open rests
    // of one kind thus change size together, and the trial begins with all of them large.
    for (int combination = 0; combination < 8 && selectors < 0; ++combination) {
        double total = fixedSum;
        for (const Entry& entry : entries)
            if (!entry.beatGroup && !entry.fixed)
                total += ((combination >> entry.selector % 3) & 1) != 0 ? entry.large / 16 : entry.large;
        // Without chord names the rests must fill the measure exactly; with them, some time must
        // be left over to share out.
        if ((groups == 0 && nearlyEqual(total, length, -1)) || (groups > 0 && total < length - 0.01))
            selectors = combination;
    }
    if (selectors < 0) {
        if (alternatives > 0 && !askCannotCount())
            return false;
        // When no trial fits, the open rests are all taken as small, which leaves the most room.
        selectors = 7;
    }
    double total = 0;
    for (Entry& entry : entries) {
        if (entry.beatGroup)
            continue;
        if (!entry.fixed)
            entry.value = ((selectors >> entry.selector % 3) & 1) != 0 ? entry.large / 16 : entry.large;
        entry.symbol->setDuration(entry.value);
        total += entry.value;
    }
    // The time left by the rests is divided evenly among the chord names, so the rests must be
    // summed first. In 1920 steps with one rest of 480, three chord names get 480 each. The share
    // is held at 0 when the rests overrun the measure.
    const double share = groups > 0 ? std::max(0.0, length - total) / groups : 0;
    double step = 0;
    for (Entry& entry : entries) {
        if (entry.beatGroup)
            entry.symbol->setDuration(share);
        entry.symbol->setStartStep(step);
        step += entry.beatGroup ? share : entry.value;
        // The rest's column follows its value: 120 in column 0 moves to column 4, and 480 in
        // column 6 moves to column 2.
        if (!entry.beatGroup) {
            const int column = entry.symbol->column();
            if (entry.value >= 480 && column > 3)
                setSymbolColumn(*entry.symbol, column - 4);
            else if (entry.value < 240 && column <= 2)
                setSymbolColumn(*entry.symbol, column + 4);
        }
    }
    return true;
}
