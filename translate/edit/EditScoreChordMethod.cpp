// The change of the chord writing method: the signs whose form depends on it
// are rewritten throughout the score.
#include "translate/edit/EditScore.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/SyNotePitchOctave.h"
#include "model/symbols/Symbol.h"
#include "platform/msgbox/MsgBox.h"

#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kConversionFailed = "音符法から音程法への変換に失敗しました";
constexpr int kIntervalMethod = 0;
constexpr int kNoteMethod1 = 1;
constexpr int kNoteMethod2 = 2;
constexpr int kIntervalRow = 7;
constexpr int kChordNoteColumn = 9;
constexpr int kIntervalColumn = 10;
// Ornaments in this row keep their code under each of the methods.
constexpr int kOrnamentFixedRow = 7;

const DiWord* entry(int kind, int row, int column)
{
    return SymbolDictionary::instance().getEntry(kind, row, column);
}

// A note or one of its signs (kinds eDNote to eDBreath).
bool isNoteOrSign(const Symbol* symbol)
{
    // Null is accepted and gives false; the first symbol of a measure has nothing before it, so it
    // never counts as following a note.
    return symbol && symbol->kind() >= eDNote && symbol->kind() <= eDBreath;
}

bool isAttachmentSign(const Symbol& symbol)
{
    const int kind = symbol.kind();
    return (kind == eDTriplet && symbol.column() != 0) || kind == eDAppoNote || kind == eDStaccato
        || kind == eDAccent || kind == eDTenuto;
}

// An interval sign or a note written for an interval.
bool isIntervalNote(const Symbol& symbol)
{
    // Broader than the two tests below and overlapping with them: a note in row 7 with a low
    // column also passes isWrittenChordNote. The order in which callers ask therefore matters.
    return symbol.kind() == eDNote && (symbol.row() == kIntervalRow || symbol.column() > 8);
}

// A written note of a chord in interval form.
bool isWrittenChordNote(const Symbol& symbol)
{
    return symbol.kind() == eDNote && symbol.column() <= 6;
}

bool isIntervalMark(const Symbol& symbol)
{
    return symbol.row() == kIntervalRow && symbol.column() <= 4;
}

void recode(Symbol& symbol, int row, int column)
{
    symbol.setEntry(entry(symbol.kind(), row, column));
}

// Counts from the main note in the writing direction and folds the result below an octave. With a
// nonzero direction, main pitch 1 and note pitch 5 give -4 + 7 = 3. Equal pitches give 7 in
// different octaves and 0 in the same one; wider intervals lose their extra octaves.
int intervalToMain(const Symbol& note, const Symbol& main, int direction)
{
    int interval = direction != 0 ? main.getPitch() - note.getPitch() : note.getPitch() - main.getPitch();
    if (interval == 0 && main.getOctave() != note.getOctave())
        interval = 7;
    if (interval < 0)
        interval += 7;
    return interval;
}

const Symbol* linkedMainNote(const Score& score, const Symbol& note)
{
    // A note without a link gives null, and callers test for it.
    const SymbolID* linked = note.getLinkedNoteId();
    return linked ? score.findSymbol(*linked) : nullptr;
}

// Every interval to be written anew has the note it belongs to.
bool canConvertToIntervals(const Score& score, int oldMethod)
{
    // Coming from interval writing, nothing has to be traced back to a main note.
    if (oldMethod == kIntervalMethod)
        return true;
    for (const auto& measure : score.getMeasures())
        for (const auto& part : measure->parts())
            for (const auto& symbol : part->getSymbols())
                if (isIntervalNote(*symbol) && !isWrittenChordNote(*symbol) && !isIntervalMark(*symbol)
                    && !linkedMainNote(score, *symbol))
                    return false;
    return true;
}

} // namespace

int EditScore::changeChordMethod(int method, int applyToBraille)
{
    Score* score = CurrentScore::score();
    // Asking for the method already in use counts as success and changes nothing.
    if (!score || method == score->getChordWritingMethod())
        return 1;
    // The conversion is checked first, so that a failure leaves the score
    // and its method as they were.
    if (applyToBraille && method == kIntervalMethod && !canConvertToIntervals(*score, score->getChordWritingMethod())) {
        platform::MsgBox::show(kConversionFailed);
        return 0;
    }
    // Reached without the check when the braille is left alone or the target is a note method,
    // since only intervals need the main note.
    return changeChordMethodIn(*score, method, applyToBraille);
}

int EditScore::changeChordMethodIn(Score& score, int method, int applyToBraille)
{
    // Read before the walk and needed throughout it, as the rewriting depends on the old method as
    // well as the new one. For the same reason the new method is stored only after the last part.
    const int oldMethod = score.getChordWritingMethod();
    for (int m = 0; m < score.getMeasureCount(); ++m)
        for (int p = 0; p < score.getPartCount(); ++p) {
            ScPart* part = score.getPart(m, p);
            if (!part)
                continue;
            const ScPartType* type = score.getPartType(p);
            const int direction = type ? type->m_chord_direction : 0;
            bool met = false;
            const Symbol* before = nullptr;
            // The count is read afresh on each pass because chord notes may be inserted during the
            // walk.
            for (int i = 0; i < part->getSymbolCount(); ++i) {
                Symbol& symbol = *part->getSymbol(i);
                const bool afterNote = isNoteOrSign(before);
                if (isAttachmentSign(symbol)) {
                    met = true;
                    if (applyToBraille) {
                        // The lowest bit of the row is the sign's own form and survives; the
                        // method only adds an offset. Row 5 has form 1: it becomes 5 under method
                        // 2, 3 under method 1 after a note or sign, and 1 otherwise.
                        const int added = method == kNoteMethod2 ? 4 : (method == kNoteMethod1 && afterNote ? 2 : 0);
                        recode(symbol, (symbol.row() & 1) + added, symbol.column());
                    }
                } else if (symbol.kind() == eDOrnament) {
                    met = true;
                    if (applyToBraille && symbol.row() != kOrnamentFixedRow) {
                        // The same scheme with eight forms: row 10 is form 2 and becomes 18 under
                        // method 2, 10 under method 1 after a note or sign, and 2 otherwise.
                        const int added = method == kNoteMethod2 ? 16 : (method == kNoteMethod1 && afterNote ? 8 : 0);
                        recode(symbol, symbol.row() % 8 + added, symbol.column());
                    }
                } else if (isWrittenChordNote(symbol) && oldMethod == kIntervalMethod && method != kIntervalMethod) {
                    met = true;
                    if (applyToBraille) {
                        int previousOctave = symbol.getOctave();
                        int previousStep = symbol.getPitch();
                        int at = i + 1;
                        for (const SyNotePitchOctave& pitch : symbol.getChordPitches()) {
                            const int distance =
                                7 * (pitch.getOctave() - previousOctave) + pitch.getPitch() - previousStep;
                            // An octave mark goes in when the next pitch is 7 or more steps away.
                            // From octave 4 step 0, step 6 in the same octave is 6 away and gets
                            // none, while octave 5 step 0 is 7 away and gets one.
                            if (std::abs(distance) > 6)
                                part->createSymbol(entry(eDOctave, 0, pitch.getOctave()), at++);
                            part->createSymbol(entry(eDNote, pitch.getPitch(), kChordNoteColumn), at++);
                            previousOctave = pitch.getOctave();
                            previousStep = pitch.getPitch();
                        }
                        // Moves on to the last inserted symbol, so that the new notes aren't taken
                        // for intervals on the next pass. With no chord pitches `i` stays as it
                        // was.
                        i = at - 1;
                    }
                } else if (isIntervalNote(symbol)) {
                    met = true;
                    if (applyToBraille) {
                        // Marks keep row 7 and only change column: 2 for intervals, 4 for method
                        // 2, and under method 1 either 3 after a note or sign or 2 after something
                        // else. Under method 1 a mark at the very start of the measure is left
                        // alone.
                        if (isIntervalMark(symbol)) {
                            if (method == kIntervalMethod)
                                recode(symbol, kIntervalRow, 2);
                            else if (method == kNoteMethod2)
                                recode(symbol, kIntervalRow, 4);
                            else if (before)
                                recode(symbol, kIntervalRow, afterNote ? 3 : 2);
                        } else if (method == kIntervalMethod) {
                            const Symbol* main = linkedMainNote(score, symbol);
                            // Still needed after the check in changeChordMethod, which exempts
                            // notes of row 7 in columns 5 and 6. A note without a main note keeps
                            // its code.
                            if (main)
                                recode(symbol, intervalToMain(symbol, *main, direction), kIntervalColumn);
                        } else if (oldMethod == kIntervalMethod) {
                            // The row changes from a distance to the note's own pitch. Between the
                            // two note methods neither branch applies, and such notes keep their
                            // code.
                            recode(symbol, symbol.getPitch(), kChordNoteColumn);
                        }
                    }
                }
                // Fetched by index after `i` may have moved, so the next symbol is judged by what
                // now stands directly before it, inserted notes included.
                before = part->getSymbol(i);
            }
            // Applies also when the braille isn't rewritten: a part-measure holding a sign that
            // depends on the method is marked in either case.
            if (met)
                part->markChanged();
        }
    score.setChordWritingMethod(method);
    return 1;
}
