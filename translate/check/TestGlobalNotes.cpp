// Rules on notes: the order of in-accords against the chord direction,
// doubled signs over too few notes, octave marks, and the modes still open
// at the end of the score.
#include "translate/check/TestGlobal.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/ScLayout.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolAccess.h"
#include "platform/profile/Profile.h"
#include "platform/strings/StringTable.h"
#include "translate/TranslateServices.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace texts = test_global_texts;
using namespace symbol_access;

namespace {

constexpr int kMaxVoices = 20;
constexpr SymbolCode kMeasureRepeatEntry = makeSymbolCode(eDMeasureRepeat, 2, 0);
// Notes in columns up to this one count as plain; the octave rules treat those in higher columns
// differently.
constexpr int kPlainNoteLastColumn = 8;
constexpr std::uint32_t kOctaveMarkInForce = 0x1;
constexpr std::uint32_t kPedalDown = 0x8;
constexpr std::uint32_t kKanaMode = 0x8000;

// Puts notes on one scale of seven steps to the octave, so that differences are intervals. Octave
// 4 pitch 3 gives 31 and octave 5 pitch 1 gives 36, five steps apart.
int pitchValue(int octave, int pitch)
{
    return 7 * octave + pitch;
}

// An earlier note lower (direction 1) or higher (direction 0) than a later one.
bool isAgainstDirection(int direction, int earlier, int later)
{
    // With direction 1, an earlier 31 and a later 36 are out of order; with direction 0 they are
    // in order. Equal values pass both ways.
    return direction == 1 ? earlier < later : earlier > later;
}

// One entry for each distinct pair of voice keys in a part-measure, holding the first note found
// with that pair.
struct Voice {
    int key1;
    int key2;
    int value;
    const Symbol* note;
};

// One doubled sign: the bit that marks the notes inside its passage, and
// whether a run of r flagged notes is too short with the limit n.
struct DoubledSign {
    bool secondWord;
    std::uint32_t bit;
    bool (*tooShort)(int run, int limit);
    const test_global_texts::Pair* text4;
    const test_global_texts::Pair* text5;
};

// The flagged notes plus one more must reach the limit. With limit 4, runs of 1 and 2 are too
// short and 3 passes; with limit 5, 3 is too short as well.
bool slurTooShort(int run, int limit) { return run + 1 < limit; }
// Here the flagged notes alone must reach the limit, so with limit 4 a run of 3 is too short.
bool graceSlurTooShort(int run, int limit) { return run < limit; }
bool threeOrFewer(int run, int) { return run <= 3; }

// The position of a row is also its index in the run counters. Rows whose test ignores the limit
// carry the same text twice, so either choice of text suits them.
const std::array<DoubledSign, 8> kDoubledSigns{{
    {false, SNoteAttrMode::SlurContinues, slurTooShort, &texts::kDoubledSlur4, &texts::kDoubledSlur5},
    {false, SNoteAttrMode::GraceSlurContinues, graceSlurTooShort, &texts::kDoubledGraceSlur4,
     &texts::kDoubledGraceSlur5},
    {false, SNoteAttrMode::GraceNoteContinues, threeOrFewer, &texts::kDoubledGrace, &texts::kDoubledGrace},
    {false, SNoteAttrMode::StaccatoContinues, threeOrFewer, &texts::kDoubledStaccato, &texts::kDoubledStaccato},
    {false, SNoteAttrMode::AccentContinues, threeOrFewer, &texts::kDoubledAccent, &texts::kDoubledAccent},
    {false, SNoteAttrMode::TenutoContinues, threeOrFewer, &texts::kDoubledTenuto, &texts::kDoubledTenuto},
    {false, SNoteAttrMode::DivisionContinues, threeOrFewer, &texts::kDoubledDivision, &texts::kDoubledDivision},
    {true, SNoteAttrMode::StringContinues, threeOrFewer, &texts::kDoubledString, &texts::kDoubledString},
}};

bool isFlagged(const SNoteAttrMode& state, const DoubledSign& sign)
{
    return ((sign.secondWord ? state.m_state_bits2 : state.m_state_bits) & sign.bit) != 0;
}

// The limit of doubled slurs, read at each run: 4 or 5, anything else 4.
int doubledSlurLimit()
{
    int limit = platform::Profile::GetProfileInt("Settings", "GrobalCheckOptionDoubleSlurNotes", 4);
    if (limit != 4 && limit != 5)
        limit = 4;
    // The settings object, when there is one, receives the corrected value: a stored 7 reaches it
    // as 4.
    if (EditorSettings* settings = TranslateServices::settings.get())
        settings->setDoubleSlurOption(limit);
    return limit;
}

struct NotePlace {
    int pitch = Symbol::kUndefinedPitch;
    int octave = Symbol::kUndefinedOctave;
};

} // namespace

void TestGlobal::checkInAccordOrder()
{
    for (int p = 0; p < m_score->getPartCount(); ++p)
        for (int m = 0; m < m_score->getMeasureCount(); ++m)
            if (const ScPart* part = m_score->getPart(m, p); part && part->getEndMode().getAttrModeCount() > 1)
                checkInAccordOrder(*part, m, p);
}

// Collects the first note of each voice in order of appearance, then compares them in two passes.
// The first pass compares the leading voices of groups with rising key1, the second neighbouring
// voices inside one group.
void TestGlobal::checkInAccordOrder(const ScPart& part, int measure, int partIndex)
{
    std::vector<Voice> voices;
    for (const Symbol* symbol : part.getSymbolArray(true)) {
        if (symbol->kind() != eDNote)
            continue;
        const int key1 = symbol->getVoiceKey1();
        const int key2 = symbol->getVoiceKey2();
        // Later notes of a known voice are ignored, so order is judged by first notes alone.
        // Voices past the twentieth are left out.
        const bool seen = std::any_of(voices.begin(), voices.end(),
                                      [&](const Voice& v) { return v.key1 == key1 && v.key2 == key2; });
        if (!seen && static_cast<int>(voices.size()) < kMaxVoices)
            voices.push_back({key1, key2, pitchValue(symbol->getOctave(), symbol->getPitch()), symbol});
    }
    const int direction = chordDirection(partIndex);
    std::size_t groupStart = 0;
    for (std::size_t i = 0; i + 1 < voices.size(); ++i) {
        // A rise in key1 opens a new group, whose first voice is compared with the first voice of
        // the group before it. With direction 1, leaders of 36 and then 38 are reported.
        if (voices[i + 1].key1 > voices[i].key1) {
            if (isAgainstDirection(direction, voices[groupStart].value, voices[i + 1].value))
                addMessageAtSymbol(texts::kInAccordParts, kAdviceClass, *voices[i + 1].note, measure, partIndex);
            // The start moves only after the comparison, which still needs the old group.
            groupStart = i + 1;
        }
    }
    for (std::size_t i = 0; i + 1 < voices.size(); ++i) {
        const Voice& a = voices[i];
        const Voice& b = voices[i + 1];
        // Voices with key2 0 are not compared with their successor, so a step from key2 1 to 2 is
        // judged and one from 0 to 1 is not.
        if (a.key1 == b.key1 && a.key2 != 0 && a.key2 < b.key2 && isAgainstDirection(direction, a.value, b.value))
            addMessageAtSymbol(texts::kPartMeasureInAccords, kAdviceClass, *b.note, measure, partIndex);
    }
}

// Counts, for each sign, how many notes in a row lie inside its passage, and judges the run at the
// first note outside it. One counter per row of the table lets passages of different signs
// overlap.
void TestGlobal::checkDoubledSigns()
{
    const int limit = doubledSlurLimit();
    for (int p = 0; p < m_score->getPartCount(); ++p) {
        // The counters start anew for each part but carry over bar lines, so a passage across two
        // measures is one run.
        std::array<int, kDoubledSigns.size()> runs{};
        for (int m = 0; m < m_score->getMeasureCount(); ++m) {
            const ScPart* part = m_score->getPart(m, p);
            if (!part)
                continue;
            for (const Symbol* symbol : part->getSymbolArray(true)) {
                // Rests, other signs and notes without a state neither lengthen nor end a run.
                const SNoteAttrMode* state = symbol->kind() == eDNote ? symbol->getNoteState() : nullptr;
                if (!state)
                    continue;
                for (std::size_t s = 0; s < kDoubledSigns.size(); ++s) {
                    const DoubledSign& sign = kDoubledSigns[s];
                    if (isFlagged(*state, sign)) {
                        ++runs[s];
                        continue;
                    }
                    // The lower bound of 1 matters because three of fewer also holds for 0, which
                    // would report each note outside a passage. The message goes to the note that
                    // ended the run.
                    if (runs[s] >= 1 && sign.tooShort(runs[s], limit))
                        addSymbolMessage(limit == 5 ? *sign.text5 : *sign.text4, kRuleClass, *symbol);
                    runs[s] = 0;
                }
            }
        }
    }
}

// Decides from the interval between two notes whether the second needs an octave mark. The tests
// differ for plain notes and for the others, which also depend on the chord direction.
bool TestGlobal::octaveMarkNeeded(int direction, int fromOctave, int fromPitch, int toOctave, int toPitch, bool plain,
                                  bool fromCompared)
{
    const int d = pitchValue(fromOctave, fromPitch) - pitchValue(toOctave, toPitch);
    // Within one octave number a mark is needed from 5 steps on, across octave numbers from 3.
    // From octave 4 pitch 3 to octave 4 pitch 6 the distance is 3 and none is needed; the same
    // distance into octave 5 needs one.
    if (plain)
        return std::abs(d) >= (fromOctave == toOctave ? 5 : 3);
    // Direction 0 expects the second note above the first and direction 1 below it. A unison or a
    // step the other way needs a mark at any distance.
    if ((direction == 0 && d >= 0) || (direction == 1 && d <= 0))
        return true;
    // Seven steps, a full octave, need a mark when measured from the compared place, but not when
    // measured from the plain note, where 8 is the limit.
    return std::abs(d) >= (fromCompared ? 7 : 8);
}

void TestGlobal::checkOctaveMarks()
{
    for (int p = 0; p < m_score->getPartCount(); ++p)
        checkOctaveMarks(p);
}

// Follows the last notes of one part through all measures and reports octave marks that could be
// left out. The remembered places are used only while K is true; a reset makes the check pass over
// marks until a note, or the end state of the previous measure, makes the place known again.
void TestGlobal::checkOctaveMarks(int partIndex)
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    const int direction = chordDirection(partIndex);
    NotePlace last;       // P: the last note
    NotePlace lastPlain;  // R: the last note of column 8 or less
    bool known = false;   // K
    const auto reset = [&] {
        last = lastPlain = NotePlace{};
        known = false;
    };
    for (int m = 0; m < m_score->getMeasureCount(); ++m) {
        const ScPart* part = m_score->getPart(m, partIndex);
        if (!part)
            continue;
        // Unlike P, R and K, this flag starts afresh in each measure.
        bool lastWasPlain = false;  // L
        const std::vector<Symbol*> symbols = part->getSymbolArray(true);
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            const Symbol& symbol = *symbols[i];
            const int kind = symbol.kind();
            if (kind == eDNote) {
                lastWasPlain = symbol.column() <= kPlainNoteLastColumn;
                // A note in a higher column changes only P, so R still holds the plain note it
                // belongs with.
                if (lastWasPlain)
                    lastPlain = {symbol.getPitch(), symbol.getOctave()};
                last = {symbol.getPitch(), symbol.getOctave()};
                known = true;
            } else if (dictionary.getKindFlag(kind) != 0) {
                reset();
                lastWasPlain = false;
            } else if (kind == eDBarLine || kind == eDEndLine) {
                // Looks back to the nearest note or rest before the bar sign. If it has key1 of 2
                // or more, or key2 of 1 or more, the remembered places are dropped; otherwise they
                // carry on into the next measure.
                for (std::size_t j = i; j > 0; --j)
                    if (isNoteOrRest(*symbols[j - 1])) {
                        if (symbols[j - 1]->getVoiceKey1() >= 2 || symbols[j - 1]->getVoiceKey2() >= 1) {
                            reset();
                            lastWasPlain = false;
                        }
                        break;
                    }
            } else if (kind == eDOctave) {
                const Symbol* next = i + 1 < symbols.size() ? symbols[i + 1] : nullptr;
                // A mark must stand directly before a note or a measure repeat entry. The
                // remembered places stay as they were when it does not.
                if (!next || (next->kind() != eDNote && next->code() != kMeasureRepeatEntry)) {
                    addMessageAtSymbol(texts::kNoNoteAfterOctave, kAdviceClass, symbol, m, partIndex);
                    continue;
                }
                // A mark that opens a measure takes P and K from the end state of the previous
                // measure instead of the values carried by the loop. R is kept. In the first
                // measure K becomes false, so the mark is not judged.
                if (i == 0) {
                    const ScPart* previous = m > 0 ? m_score->getPart(m - 1, partIndex) : nullptr;
                    known = previous && (previous->getEndMode().m_di_mode.m_on_bits & kOctaveMarkInForce) != 0;
                    if (previous)
                        last = {previous->getEndMode().m_pitch, previous->getEndMode().m_octave};
                }
                // A mark from another row is not judged; the note after it makes the place known
                // again.
                if (symbol.row() != 0)
                    known = false;
                // No single note follows the mark here, so there is nothing to compare and the
                // places are forgotten.
                if (next->code() == kMeasureRepeatEntry) {
                    reset();
                    lastWasPlain = false;
                    continue;
                }
                const bool plain = next->column() <= kPlainNoteLastColumn;
                // Plain notes are measured from the last plain note, the others from the last note
                // of either sort.
                const NotePlace compared = plain ? lastPlain : last;
                last = compared;
                if (!known)
                    continue;
                // A note in a higher column after a plain one is measured from that plain note,
                // with the limit of 8. In all other cases the compared place is used, and the
                // limit for higher columns is 7.
                const bool fromCompared = plain || !lastWasPlain;
                const NotePlace from = fromCompared ? compared : lastPlain;
                if (!octaveMarkNeeded(direction, from.octave, from.pitch, next->getOctave(), next->getPitch(), plain,
                                      fromCompared)) {
                    // The text is already in the language of the locale, so it is passed for both
                    // languages below. Part and symbol positions are shown from 1: a mark at index
                    // 0 appears as 1.
                    const std::string text = formatCheckText(
                        platform::localeText(texts::kOctaveCanBeLeftOut.japanese, texts::kOctaveCanBeLeftOut.english),
                        {partIndex + 1, displayMeasure(m), static_cast<int>(i) + 1});
                    addMessage(lineOf(symbol), text, text, kAdviceClass, -1, 0);
                }
            }
        }
    }
}

// Reads the end state of the last usable header part and of each part's last usable measure, and
// reports modes still open there. Empty and changed ones are passed over, going backwards.
void TestGlobal::checkOpenStatesAtEnd()
{
    // For language 1 an open kana mode is accepted, both in the header and in the parts.
    const bool japanese = m_score->getLanguage() == 1;
    const auto& headers = m_score->getHeader().getHeaderParts();
    for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
        const ScPart& header = **it;
        if (header.getSymbolCount() == 0 || header.isChanged())
            continue;
        if ((header.getEndMode().m_di_mode.m_on_bits & kKanaMode) != 0 && !japanese)
            addMessage(lineOf(*header.getSymbols().back()), texts::kKanaOpenAtHeaderEnd, kAdviceClass, -1, 0);
        // Only one header part is judged, whether or not it gave a message.
        break;
    }
    for (int p = 0; p < m_score->getPartCount(); ++p)
        for (int m = m_score->getMeasureCount() - 1; m >= 0; --m) {
            const ScPart* part = m_score->getPart(m, p);
            if (!part || part->getSymbolCount() == 0 || part->isChanged())
                continue;
            const ScPartMode& end = part->getEndMode();
            const Symbol& lastSymbol = *part->getSymbols().back();
            // The three tests are independent, so the last symbol can receive up to three
            // messages.
            if ((end.m_di_mode.m_on_bits & kPedalDown) != 0)
                addMessageAtSymbol(texts::kPedalOpenAtEnd, kErrorClass, lastSymbol, m, p);
            if ((end.m_di_mode.m_on_bits & kKanaMode) != 0 && !japanese)
                addMessageAtSymbol(texts::kKanaOpenAtEnd, kErrorClass, lastSymbol, m, p);
            if (end.countStartSymbols(eDCresStart) > 0)
                addMessageAtSymbol(texts::kWedgeOpenAtEnd, kErrorClass, lastSymbol, m, p);
            // Earlier measures are not looked at, since a mode open there may still be closed
            // later.
            break;
        }
}
