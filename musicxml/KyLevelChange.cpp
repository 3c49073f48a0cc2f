/*
 * Simplifies a score in place by removing signs the options leave out and repairing the blanks and
 * separators around them. The page-top signature runs of part 0 are taken out first, because the
 * filter would otherwise remove their line and block changes. Each selected part is then filtered
 * measure by measure, with the signs of a measure walked from last to first. Tidying follows, and
 * the runs go back in last, so neither the filter nor the tidying touches them.
 */
#include "musicxml/KyLevelChange.h"

#include "musicxml/KyOption.h"

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool hasCode(const Symbol& symbol, int kind, int row, int column)
{
    return symbol.code() == makeSymbolCode(kind, row, column);
}

bool kindIn(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// True when the first cell of the braille has none of the dots 1, 2 and 3.
bool startsWithoutUpperDots(const Symbol& symbol)
{
    // A sign without braille gives no evidence and counts as not starting this way, as does a
    // character with a negative cell value.
    if (symbol.braille().empty())
        return false;
    const int cell = brailleCharToCell(symbol.braille().front());
    return cell >= 0 && cell < 8;
}

// The sign filter's walk over one part: its three flags carry over from one
// measure to the next.
class SignFilter {
public:
    SignFilter(const KyOption& options, bool lastMeasure) : m_options(options), m_lastMeasure(lastMeasure) {}

    void setLastMeasure(bool last) { m_lastMeasure = last; }
    void filter(ScPart& part);

private:
    // Does no range check, so callers have to test the index against count() after any removal.
    Symbol& at(int index) { return *m_part->getSymbols()[static_cast<std::size_t>(index)]; }
    int count() const { return m_part->getSymbolCount(); }
    bool isLast(int index) const { return index == count() - 1; }
    void remove(int index) { m_part->removeSymbolAt(index); }
    void insert(int index, int kind, int row, int column)
    {
        m_part->createSymbol(SymbolDictionary::instance().getEntry(kind, row, column), index);
    }
    bool flag(KyOption::Flag which) const { return m_options.flag(which) != 0; }
    // The rules that remove a sign; false when the sign stays (the index
    // then names the sign for the separator check). `next` is where the walk goes on.
    bool removed(int& index, int& next);
    void checkSeparator(int index);

    const KyOption& m_options;
    bool m_lastMeasure;
    ScPart* m_part = nullptr;
    bool m_words = false;   // W: inside words (an expression end, eDExpress column 1, was met walking back)
    bool m_number = false;  // S: a measure number (eDMeasureNo) was just removed
    bool m_hidden = false;  // G: inside a run enclosed by part-name signs (eDPartName) of columns 5 to 7
};

void SignFilter::filter(ScPart& part)
{
    m_part = &part;
    // Walking backwards means that removing or inserting at the current index leaves the signs
    // still to be visited where they are.
    for (int a = count() - 1; a >= 0;) {
        int next = a - 1;
        if (!removed(a, next))
            checkSeparator(a);
        // A rule may have removed several signs, so the next index is held within what is left. An
        // emptied measure gives -1 and ends the walk.
        a = std::min(next, count() - 1);
    }
    m_part = nullptr;
}

// Tests the rules in a fixed order and stops at the first that decides. A rule that also removes
// signs before the current one has to set next past them.
bool SignFilter::removed(int& a, int& next)
{
    const Symbol& x = at(a);
    // Kind and column are copied because x refers to a sign that the rules below may remove.
    const int k = x.kind();
    const int c = x.column();
    // Tested before everything else, so a sign that is not translated or not output never changes
    // the three flags.
    if (x.m_translate == 0 || (x.m_output_mask & 1) == 0) {
        remove(a);
        return true;
    }
    if (!flag(KyOption::kClef) && k == eDClef) {
        remove(a);
        // The continuation sign and blank ahead of a removed clef go with it. For a clef at 5,
        // signs 4 and 3 are removed, the later one first so that the other index stays right, and
        // the walk resumes at 2.
        if (a >= 3 && at(a - 1).kind() == eDSpace && hasCode(at(a - 2), eDContinue, 0, 0)) {
            remove(a - 1);
            remove(a - 2);
            next = a - 3;
        }
        return true;
    }
    const bool expression = flag(KyOption::kExpression);
    if (k == eDExpress && c == 1) {
        // In a backward walk the end of the words comes first, so column 1 raises the flag and
        // column 0, the start, lowers it.
        m_words = true;
        if (!expression) {
            // The blank after the words goes first. Being behind index a, it does not shift the
            // sign removed next.
            if (!isLast(a) && at(a + 1).kind() == eDSpace)
                remove(a + 1);
            remove(a);
            return true;
        }
    } else if (k == eDExpress && c == 0) {
        m_words = false;
        if (!expression) {
            remove(a);
            if (a >= 2 && at(a - 1).kind() == eDSpace) {
                remove(a - 1);
                next = a - 2;
                // Together with the blank, the continuation sign goes too, but not when it is the
                // first sign of the measure: a has to be 3 or more.
                if (a - 1 >= 2 && hasCode(at(a - 2), eDContinue, 0, 0)) {
                    remove(a - 2);
                    next = a - 3;
                }
            }
            return true;
        }
    }
    // Without expression marks everything between the two ends of the words goes, whatever its
    // kind. With them the flag still matters, as it keeps the blanks between the words.
    if (!expression && (m_words || kindIn(k, { eDAbbrev, eDDynamics, eDCresAbbrev, eDCresStart, eDCresEnd }))) {
        remove(a);
        return true;
    }
    if ((!flag(KyOption::kSlur) && kindIn(k, { eDPhraseSlurStart, eDPrevSlur, eDSlur, eDPhraseSlurEnd }))
        || (!flag(KyOption::kStaccato)
            && kindIn(k, { eDOrnament, eDStaccato, eDAccent, eDTenuto, eDTremolo, eDFermata, eDGliss }))
        || (!flag(KyOption::kPedal)
            && kindIn(k, { eDPedalStart, eDStringNumber, eDPosition, eDBow, eDArtificialHarmonics, eDOpenString,
                eDFinger, eDNaturalHarmonics, eDPedalEnd, eDBreath }))) {
        remove(a);
        return true;
    }
    if (k == eDMeasureNo) {
        // The number-mode sign stands before the measure number and is therefore met next, where
        // this flag has it removed as well.
        m_number = true;
        remove(a);
        return true;
    }
    if (m_number && k == eDNumberMode) {
        m_number = false;
        remove(a);
        return true;
    }
    // Reached by signs that no earlier rule took. A sign removed above leaves the flag standing,
    // so a number-mode sign beyond it still goes.
    m_number = false;
    if (k == eDPartName && !m_hidden) {
        // Going backwards, column 6 or 7 opens the hidden run and column 5 or 7 closes it. Column
        // 7 can thus stand at both ends. Part-name signs of other columns stay when no run is
        // open.
        if (c == 6 || c == 7) {
            m_hidden = true;
            remove(a);
            return true;
        }
        return false;
    }
    if (k == eDPartName && m_hidden && (c == 5 || c == 7)) {
        m_hidden = false;
        remove(a);
        return true;
    }
    if (m_hidden) {
        remove(a);
        return true;
    }
    if (k == eDChangeLine || k == eDChangeBlock) {
        // Whether the sign is last is judged on what is left, so a change followed only by signs
        // already removed still counts as the end of the score.
        if (!(m_lastMeasure && isLast(a)))
            remove(a);
        if (a > 0 && hasCode(at(a - 1), eDContinue, 0, 0)) {
            // Looks past blanks for the sign the removed change now runs into, as that decides the
            // fate of the continuation sign before it.
            int found = a;
            while (found < count() && at(found).kind() == eDSpace)
                ++found;
            if (found < count()) {
                if (kindIn(at(found).kind(),
                        { eDExpress, eDKey, eDClef, eDJumpStart, eDJumpEnd, eDJumpMark, eDHarmony })) {
                    // Before these kinds the continuation sign stays and gets a blank after it.
                    // The walk goes on at a - 1, so the blank rule never judges this new blank.
                    insert(a, eDSpace, 0, 0);
                } else {
                    // The continuation sign has lost its purpose. With the change at 6 it stood at
                    // 5; once it is gone, index 5 names the following sign and the walk resumes at
                    // 4.
                    remove(a - 1);
                    a = a - 1;
                    next = a - 1;
                }
            }
        }
        return false;
    }
    if (k == eDSpace) {
        // A blank survives before the start of words, a key or a jump sign, after the end of words
        // or a continuation of column 1, and inside words.
        const bool keptByNext = !isLast(a)
            && (hasCode(at(a + 1), eDExpress, 0, 0)
                || kindIn(at(a + 1).kind(), { eDKey, eDJumpStart, eDJumpEnd, eDJumpMark }));
        const bool keptByPrevious
            = a > 0 && (hasCode(at(a - 1), eDContinue, 0, 1) || hasCode(at(a - 1), eDExpress, 0, 1));
        if (!keptByNext && !keptByPrevious && !m_words) {
            remove(a);
            return true;
        }
        return false;
    }
    if (k == eDBracket) {
        remove(a);
        return true;
    }
    return false;
}

// A sign that needs the separator before an upper-dot sign gets one.
void SignFilter::checkSeparator(int a)
{
    // The index can lie past the end, because a line change removed as the last sign leaves
    // nothing at its place.
    if (a < 0 || a >= count() || isLast(a))
        return;
    const Symbol& y = at(a);
    const int ky = y.kind();
    if (!kindIn(ky, { eDDynamics, eDCresStart, eDCresEnd, eDClef, eDJumpStart, eDPartName })
        || (!y.braille().empty() && y.braille().back() == '\''))
        return;
    // Blanks are looked through to find the sign that matters, yet the separator is inserted
    // directly after the first sign, ahead of them.
    int z = a + 1;
    while (z < count() && at(z).kind() == eDSpace)
        ++z;
    if (z >= count())
        return;
    const Symbol& following = at(z);
    const int kz = following.kind();
    // An existing separator ends the matter, which makes checking the same sign twice harmless.
    if (hasCode(following, eDDelimiter, 0, 0) || startsWithoutUpperDots(following))
        return;
    if (kindIn(ky, { eDDynamics, eDCresStart, eDCresEnd })
        && kindIn(kz, { eDAbbrev, eDDynamics, eDCresStart, eDCresEnd }))
        return;
    if (ky == eDJumpStart && kz == eDJumpStart)
        return;
    insert(a + 1, eDDelimiter, 0, 0);
}

} // namespace

KyLevelChange::KyLevelChange(Score& score, const KyOption& options) : m_score(score), m_options(options) {}

// Defined here, where Symbol is a complete type. The header only declares it, and destroying the
// held unique_ptr members needs the full definition.
KyLevelChange::~KyLevelChange() = default;

void KyLevelChange::run()
{
    setAsideSignatureRuns();
    const int measures = m_score.getMeasureCount();
    for (int p = 0; p < m_score.getPartCount(); ++p) {
        if (m_options.getPartFlag(p) == 0)
            continue;
        // A new filter for each part, so that open words or a hidden run cannot reach into the
        // next part.
        SignFilter filter(m_options, false);
        for (int m = 0; m < measures; ++m) {
            filter.setLastMeasure(m == measures - 1);
            if (ScPart* part = m_score.getPart(m, p))
                filter.filter(*part);
        }
    }
    // Covers every part, including those the options leave unselected.
    tidy(m_score);
    restoreSignatureRuns();
}

void KyLevelChange::setAsideSignatureRuns()
{
    for (int m = 0; m < m_score.getMeasureCount(); ++m) {
        ScPart* part = m_score.getPart(m, 0);
        if (!part)
            continue;
        int start = -1;
        int end = -1;
        bool marked = false;
        bool closed = false;
        for (int i = 0; i < part->getSymbolCount(); ++i) {
            const Symbol& symbol = *part->getSymbols()[static_cast<std::size_t>(i)];
            // A later block change in the same measure starts the run anew, so the last one
            // counts. Without a closing line change the run is that single sign.
            if (symbol.kind() == eDChangeBlock) {
                start = i;
                end = i;
                closed = false;
            } else if (symbol.kind() == eDChangeLine && marked && !closed) {
                // The run ends at the line change that closes the signatures;
                // the music after it stays in its part.
                end = i;
                closed = true;
            }
            // Updated after the tests above, so the closing line change needs a marked sign before
            // it. With a block change at 2, marked signs at 3 and 4 and a line change at 5, the
            // run is 2 to 5.
            marked = marked || symbol.m_mark != 0;
        }
        if (start < 0)
            continue;
        SetAside entry;
        entry.measureIndex = m;
        // Takes from the same index each time, because the following signs move down as one
        // leaves. This keeps their order.
        for (int i = start; i <= end; ++i)
            entry.symbols.push_back(part->takeSymbolAt(start));
        m_set_aside.push_back(std::move(entry));
    }
}

void KyLevelChange::restoreSignatureRuns()
{
    int first = -1;
    for (int p = 0; p < m_score.getPartCount() && first < 0; ++p)
        if (m_options.getPartFlag(p) != 0)
            first = p;
    for (SetAside& entry : m_set_aside) {
        // With no part selected the run goes back where it came from, so
        // that nothing of the score is lost.
        const int home = first >= 0 ? first : 0;
        // The first selected part gets the whole run at the front of the measure, in its old
        // order. Other selected parts get a plain block change at the front, so that they break at
        // the same place.
        for (int p = home; p < m_score.getPartCount(); ++p) {
            if (p != home && m_options.getPartFlag(p) == 0)
                continue;
            ScPart* part = m_score.getPart(entry.measureIndex, p);
            if (!part)
                continue;
            if (p == home) {
                int index = 0;
                for (auto& symbol : entry.symbols)
                    if (symbol)
                        part->insertSymbol(std::move(symbol), index++);
                entry.symbols.clear();
            } else {
                part->createSymbol(SymbolDictionary::instance().getEntry(eDChangeBlock, 0, 0), 0);
            }
        }
    }
}
