/*
 * Tidies every part of a score in three passes that take no account of the layout options. The
 * first follows the pitch through a part, across its measures, and drops octave marks that the
 * distance to the pitch before makes needless. The second drops separators whose neighbours do not
 * call for one, and the third removes clefs from measures divided by in-accord signs. The last two
 * judge each measure by itself.
 */
#include "musicxml/KyLevelChange.h"

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include <cstdlib>

namespace {

bool hasCode(const Symbol* symbol, int kind, int row, int column)
{
    return symbol && symbol->code() == makeSymbolCode(kind, row, column);
}

// True when the first cell of the braille has none of the dots 1, 2 and 3.
bool startsWithoutUpperDots(const Symbol* symbol)
{
    if (!symbol || symbol->braille().empty())
        return false;
    const int cell = brailleCharToCell(symbol->braille().front());
    return cell >= 0 && cell < 8;
}

// Pitch memory for one part. The previous pair is the last pitch, interval signs included; the
// note pair is the last written note, from which intervals are counted. Steps run from 0 to 6, so
// 7 stands for none. A mark can be dropped only while known is true.
struct OctaveWalk {
    int previousOctave = -15;
    int previousStep = 7;
    int noteOctave = -15;
    int noteStep = 7;
    bool interval = false;
    bool known = false;
    // Starts true so that the first measure begins without a known octave. An in-accord sign sets
    // it again for the measure after.
    bool section = true;

    void forget()
    {
        previousOctave = -15;
        previousStep = 7;
        noteOctave = -15;
        noteStep = 7;
        known = false;
    }
};

// Signs after which the translator asks for the next note's octave again,
// though their dictionary kind carries no such flag: a double bar, a key
// signature, a hand sign, a measure repeat and a change of line or block.
bool restatesOctave(int kind)
{
    return kind == eDEndLine || kind == eDKey || kind == eDHand || kind == eDMeasureRepeat || kind == eDChangeLine
        || kind == eDChangeBlock;
}

} // namespace

void KyLevelChange::tidy(Score& score)
{
    removeRedundantOctaveMarks(score);
    removeRedundantSeparators(score);
    removeInAccordClefs(score);
}

void KyLevelChange::removeRedundantOctaveMarks(Score& score)
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    for (int p = 0; p < score.getPartCount(); ++p) {
        const ScPartType* type = score.getPartType(p);
        const int order = type ? type->m_chord_direction : 0;
        // Counts an interval from the last written note, upwards for direction 0 and downwards
        // otherwise. The added 77 keeps the dividend from going negative. From step 5 with row 3,
        // upwards gives 85 % 7 = 1 and downwards 79 % 7 = 2.
        const auto intervalStep = [&](int row, const OctaveWalk& walk) {
            return ((order == 0 ? row : -row) + walk.noteStep + 7 + 70) % 7;
        };
        // Lives through all measures of the part, since an octave stays valid across a plain bar
        // line.
        OctaveWalk walk;
        for (int m = 0; m < score.getMeasureCount(); ++m) {
            ScPart* part = score.getPart(m, p);
            if (!part)
                continue;
            if (walk.section)
                walk.known = false;
            walk.section = false;
            // Marks are only collected during the walk and removed after it, so the index k and
            // the look at the next sign stay valid.
            std::vector<const Symbol*> redundant;
            const std::vector<Symbol*> symbols = part->getSymbolArray();
            for (std::size_t k = 0; k < symbols.size(); ++k) {
                const Symbol& symbol = *symbols[k];
                const int kind = symbol.kind();
                if (kind == eDOctave) {
                    // An octave sign of another row is kept: with nothing known, the test for
                    // dropping is skipped.
                    if (symbol.row() != 0)
                        walk.known = false;
                    // A mark that is not directly before a note is left in place and sets no
                    // pitch.
                    if (k + 1 >= symbols.size() || symbols[k + 1]->kind() != eDNote)
                        continue;
                    const Symbol& note = *symbols[k + 1];
                    const int h = symbol.column();
                    int r = note.row() % 7;
                    const bool isInterval = note.column() >= 9;
                    // Columns 10 and 12 give their step relative to the last note. Other columns
                    // carry the step in their own row.
                    if (note.column() == 10 || note.column() == 12)
                        r = intervalStep(note.row(), walk);
                    if (walk.known) {
                        bool drop = false;
                        if (!isInterval) {
                            // After an interval the comparison goes back to the written note it
                            // belongs to, not to the interval's own pitch.
                            const int q = walk.interval ? walk.noteStep : walk.previousStep;
                            const int reference = walk.interval ? walk.noteOctave : walk.previousOctave;
                            // Within one octave the mark is needless up to 4 steps apart. Across
                            // an octave border it is needless for 1 or 2 steps only: from step 6
                            // to step 0 of the next octave, r - q is -6 and the mark goes.
                            if (h == reference)
                                drop = r - q >= -4 && r - q <= 4;
                            else if (h == reference + 1)
                                drop = r - q <= -5;
                            else if (h == reference - 1)
                                drop = q - r + 7 <= 2;
                        } else {
                            // Signed distance in steps, 7 to an octave. From octave 4 step 2 to
                            // octave 5 step 0 it is 7 + 0 - 2 = 5.
                            const int u = (h - walk.previousOctave) * 7 + r - walk.previousStep;
                            // The interval has to lie on the side its direction asks for; a
                            // direction other than 0 or 1 accepts both. After a note up to 7 steps
                            // pass, after another interval up to 6.
                            const bool fits = (order == 0 && u > 0) || (order == 1 && u < 0) || (order != 0 && order != 1);
                            drop = fits && std::abs(u) < (walk.interval ? 7 : 8);
                        }
                        if (drop)
                            redundant.push_back(&symbol);
                    }
                    // The pitch is recorded whether or not the mark goes, because dropping it does
                    // not change what sounds.
                    walk.previousOctave = h;
                    walk.previousStep = r;
                    if (!isInterval) {
                        walk.noteOctave = h;
                        walk.noteStep = r;
                    }
                    walk.interval = isInterval;
                    walk.known = true;
                    // Skips the note after the mark, which has been accounted for here.
                    ++k;
                } else if (kind == eDNote) {
                    int t = symbol.row() % 7;
                    const int column = symbol.column();
                    walk.interval = column > 8;
                    if (column >= 9 && column <= 12) {
                        if (column == 10 || column == 12)
                            t = intervalStep(symbol.row(), walk);
                        // An unmarked interval lies beyond the previous pitch. Going up from step
                        // 5 to step 1 therefore enters the next octave, and going down the test is
                        // reversed.
                        if (order == 0 && walk.previousStep >= t)
                            ++walk.previousOctave;
                        else if (order == 1 && t >= walk.previousStep)
                            --walk.previousOctave;
                        walk.previousStep = t;
                    } else if (symbol.row() == 8) {
                        // Row 8 ends a chord but leaves the remembered pitches as they are.
                        walk.interval = false;
                    } else if (symbol.row() == 7) {
                        walk.interval = false;
                        walk.previousOctave = -15;
                        walk.previousStep = 7;
                    } else {
                        // An unmarked note takes the octave nearest to the last written note. From
                        // step 0 to step 6 the difference is 6, so it lies one octave lower; from
                        // 6 to 0 it lies one higher. This does not set known, so after a reset the
                        // next mark is kept.
                        walk.previousOctave = t - walk.noteStep >= 5 ? walk.noteOctave - 1
                            : t - walk.noteStep <= -5                ? walk.noteOctave + 1
                                                                     : walk.noteOctave;
                        walk.previousStep = t;
                        walk.noteStep = t;
                        walk.noteOctave = walk.previousOctave;
                    }
                } else if (kind == eDPartChord) {
                    walk.interval = false;
                    // The part after an in-accord sign starts without a pitch, and so does the
                    // next measure, even if a mark in between made the octave known again.
                    walk.section = true;
                    walk.forget();
                } else if (restatesOctave(kind) || (dictionary.isLoaded() && dictionary.getKindFlag(kind) != 0)) {
                    walk.forget();
                }
            }
            for (auto it = redundant.rbegin(); it != redundant.rend(); ++it)
                part->removeSymbol(*it);
        }
    }
}

void KyLevelChange::removeRedundantSeparators(Score& score)
{
    for (int p = 0; p < score.getPartCount(); ++p) {
        for (int m = 0; m < score.getMeasureCount(); ++m) {
            ScPart* part = score.getPart(m, p);
            if (!part || part->getSymbolCount() < 3)
                continue;
            // Stops at 1 because a separator is judged by the sign before it, and the first sign
            // has none.
            for (int i = part->getSymbolCount() - 1; i >= 1; --i) {
                if (i >= part->getSymbolCount())
                    continue;
                const Symbol* x = part->getSymbol(i);
                if (x->kind() != eDDelimiter && !hasCode(x, eDPartName, 0, 6) && !hasCode(x, eDLetter, 2, 14))
                    continue;
                const Symbol* a = part->getSymbol(i - 1);
                // At the end of the measure there is no following sign. The tests below then fail
                // and the separator stays.
                const Symbol* b = i + 1 < part->getSymbolCount() ? part->getSymbol(i + 1) : nullptr;
                const int kind = a->kind();
                bool remove = false;
                if (kind == eDDynamics || kind == eDCresStart || kind == eDCresEnd) {
                    const int next = b ? b->kind() : -1;
                    remove = startsWithoutUpperDots(b) || next == eDDynamics || next == eDCresAbbrev
                        || next == eDCresStart || next == eDCresEnd;
                } else if (kind == eDClef || kind == eDPartName) {
                    // A continuation sign and blank behind the separator go unless words start
                    // after them, even if the separator itself stays. With the separator at 4,
                    // signs 6 and 5 are removed and the old sign 7 moves to 5.
                    if (i + 3 < part->getSymbolCount() && hasCode(b, eDContinue, 0, 0)
                        && hasCode(part->getSymbol(i + 2), eDSpace, 0, 0) && !hasCode(part->getSymbol(i + 3), eDExpress, 0, 0)) {
                        part->removeSymbolAt(i + 2);
                        part->removeSymbolAt(i + 1);
                        // Fetched again, since the sign it pointed to has just been removed.
                        b = part->getSymbol(i + 1);
                    }
                    remove = startsWithoutUpperDots(b);
                } else if (kind == eDJumpStart) {
                    remove = startsWithoutUpperDots(b) || (b && b->kind() == eDJumpStart);
                }
                if (remove)
                    part->removeSymbolAt(i);
            }
        }
    }
}

void KyLevelChange::removeInAccordClefs(Score& score)
{
    for (int p = 0; p < score.getPartCount(); ++p) {
        for (int m = 0; m < score.getMeasureCount(); ++m) {
            ScPart* part = score.getPart(m, p);
            if (!part || part->getSymbolCount() < 3)
                continue;
            bool inAccord = false;
            // Starts at 1, so an in-accord sign in first place does not make this an in-accord
            // measure.
            for (int i = 1; i < part->getSymbolCount(); ++i)
                inAccord = inAccord || part->getSymbol(i)->kind() == eDPartChord;
            if (!inAccord)
                continue;
            // The first sign of the measure is never examined, so a clef standing there survives.
            for (int k = part->getSymbolCount() - 1; k >= 1; --k) {
                if (k >= part->getSymbolCount())
                    k = part->getSymbolCount() - 1;
                if (part->getSymbol(k)->kind() != eDClef)
                    continue;
                // The separator served the clef and goes with it. Removing it first leaves the
                // clef at index k.
                if (k + 1 < part->getSymbolCount() && part->getSymbol(k + 1)->kind() == eDDelimiter)
                    part->removeSymbolAt(k + 1);
                part->removeSymbolAt(k);
                if (k >= 3 && part->getSymbol(k - 1)->kind() == eDSpace && hasCode(part->getSymbol(k - 2), eDContinue, 0, 0)) {
                    part->removeSymbolAt(k - 1);
                    part->removeSymbolAt(k - 2);
                    // Two more signs before the clef are gone. For a clef at 6, signs 5 and 4 went
                    // as well; k becomes 4 and the loop's own step leads to 3, the next sign not
                    // yet seen.
                    k -= 2;
                }
            }
        }
    }
}
