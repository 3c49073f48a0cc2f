// The fixed-word pass of the translation of a part-measure: bar lines, line
// changes and the words that are read the same in any context (time
// signatures in header lines, repeat marks, tuplets, special lines and voice
// divisions of a measure) are marked on the cells before the tree is built,
// so that no other segmentation is tried over their cells.

#include "translate/engine/TrPart.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/symbols/Symbol.h"

#include <algorithm>
#include <array>

namespace {

// The metronome signs (eDTempoNote) from this column on are the notes.
constexpr int kFirstTempoNoteColumn = 3;

constexpr SymbolCode code(int kind, int row, int column)
{
    return makeSymbolCode(kind, row, column);
}

// The order is a priority: findFixedWords searches the codes one after the other, and cells
// claimed by an earlier word are closed to the later ones. Moving an entry can therefore change
// how cells that fit two words are read. Columns 0 and 6 to 14 are not searched in a header line.
std::vector<SymbolCode> headerFixedWords()
{
    std::vector<SymbolCode> list;
    for (int c = 34; c >= 15; --c)
        list.push_back(code(eDTime, 0, c));
    for (int c : {5, 4, 3, 2, 1})
        list.push_back(code(eDTime, 0, c));
    return list;
}

// Covers each column from 0 to 34 once, but not in plain falling order: 14 and 13 come before 22
// to 15 and so win any cells they could share with them.
std::vector<SymbolCode> topLineFixedWords()
{
    std::vector<SymbolCode> list;
    for (int c = 34; c >= 23; --c)
        list.push_back(code(eDTime, 0, c));
    for (int c : {14, 13})
        list.push_back(code(eDTime, 0, c));
    for (int c = 22; c >= 15; --c)
        list.push_back(code(eDTime, 0, c));
    for (int c = 12; c >= 0; --c)
        list.push_back(code(eDTime, 0, c));
    return list;
}

// As in the lists above, the order decides which word gets cells that fit several; the size in the
// type must follow the number of entries.
constexpr std::array<SymbolCode, 23> kMusicFixedWords{
    code(eDJumpMark, 0, 8),     code(eDJumpMark, 0, 9),     code(eDJumpMark, 0, 10),    code(eDJumpMark, 0, 11),
    code(eDJumpMark, 0, 5),     code(eDTriplet, 1, 46),     code(eDTriplet, 1, 36),     code(eDTriplet, 1, 26),
    code(eDTriplet, 1, 16),     code(eDJumpMark, 0, 2),     code(eDJumpMark, 0, 3),     code(eDJumpMark, 0, 6),
    code(eDTriplet, 1, 6),      code(eDTriplet, 0, 46),     code(eDTriplet, 0, 36),     code(eDTriplet, 0, 26),
    code(eDTriplet, 0, 16),     code(eDSpecialLine, 0, 4),  code(eDSpecialLine, 0, 5),  code(eDSpecialLine, 0, 0),
    code(eDSpecialLine, 0, 1),  code(eDSpecialLine, 0, 2),  code(eDSpecialLine, 0, 3),
};

// Kept apart from the list above because these words are searched after it and only outside letter
// text.
constexpr std::array<SymbolCode, 3> kPartChordWords{code(eDPartChord, 0, 0), code(eDPartChord, 0, 1),
                                                    code(eDPartChord, 0, 2)};

// A BeforeWord cell belongs to no word itself, so it can still be claimed; LetterText cells
// cannot.
bool isFree(std::int32_t mark)
{
    return mark == TrCellMark::Free || mark == TrCellMark::BeforeWord;
}

// Nothing is checked here: the word must fit between `at` and the end of the marks. A word of
// three cells at 5 makes cell 5 WordStart and cells 6 and 7 WordRest, and turns cell 4 into
// BeforeWord if it was Free. A cell 4 that is part of another word keeps its mark.
void markWord(std::vector<TrCellMark>& marks, const DiWord& word, int at)
{
    const int length = static_cast<int>(word.braille.size());
    marks[static_cast<std::size_t>(at)] = {TrCellMark::WordStart, &word};
    for (int c = 1; c < length; ++c)
        marks[static_cast<std::size_t>(at + c)] = {TrCellMark::WordRest, nullptr};
    if (at > 0 && marks[static_cast<std::size_t>(at - 1)].mark == TrCellMark::Free)
        marks[static_cast<std::size_t>(at - 1)].mark = TrCellMark::BeforeWord;
}

} // namespace

// Marks in two rounds: first the words of symbols whose entered reading is to be kept, then the
// words found by searching the braille for the kind of line at hand. The entered words go first so
// that the search cannot claim their cells.
void TrPart::markFixedWords()
{
    int offset = 0;
    for (const auto& symbol : oldSymbols) {
        // Such a symbol has no cells in the braille, so the offset must not move for it.
        if (symbol->m_translate == 0)
            continue;
        const int length = static_cast<int>(symbol->braille().size());
        const int kind = symbol->kind();
        // A metronome note shares its cell with the note of a value sixteen
        // times smaller (a quarter with a 64th): the sign as it was entered
        // decides which one it is.
        const bool tempoNote = kind == eDTempoNote && symbol->column() >= kFirstTempoNoteColumn;
        // In keep mode every translated symbol keeps the word it was entered with, which is why
        // the search below is skipped.
        const bool fixed = mode == kKeepMode || kind == eDBarLine || kind == eDEndLine || kind == eDChangeLine
                        || kind == eDChangeBlock || tempoNote;
        if (fixed && length > 0 && symbol->m_word != nullptr && offset + length <= static_cast<int>(cellMarks.size()))
            markWord(cellMarks, *symbol->m_word, offset);
        // Advances also for symbols that were not marked; otherwise the words after them would
        // land on the wrong cells.
        offset += length;
    }
    if (mode == kKeepMode)
        return;
    const std::uint16_t partWord = part->getId().m_part;
    if ((partWord & SymbolID::kHeaderLineBit) != 0) {
        findFixedWords(headerFixedWords(), false);
    } else if ((partWord & SymbolID::kTopLineBit) != 0) {
        findFixedWords(topLineFixedWords(), false);
    } else {
        findFixedWords({kMusicFixedWords.begin(), kMusicFixedWords.end()}, false);
        if (std::any_of(cellMarks.begin(), cellMarks.end(), [](const TrCellMark& m) { return isFree(m.mark); }))
            findFixedWords({kPartChordWords.begin(), kPartChordWords.end()}, true);
    }
}

// Searches on a copy of the marks and writes only the words found back to cellMarks. The letter
// and kana signs and the LetterText marks made below thus steer this one search and never reach
// the tree.
void TrPart::findFixedWords(const std::vector<SymbolCode>& codes, bool excludeLetterText)
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    std::vector<TrCellMark> marks = cellMarks;
    const int cells = static_cast<int>(marks.size());
    if (excludeLetterText) {
        // Cells of letter-mode text, from a letter sign up to a kana sign, are
        // never read as the words searched.
        const DiWord* letterSign = dictionary.getEntry(eDLetter, 2, 13);
        const DiWord* kanaSign = dictionary.getEntry(eDKana, 1, 70);
        // Letter text may run on from before this part-measure, so the start mode decides how the
        // first cell is taken.
        bool inText = (part->getStartMode().m_di_mode.m_on_bits & ScPart::kKanaModeBit) != 0;
        // Refusing an empty word keeps the loop below moving, since it advances by the length of
        // the sign matched.
        auto matches = [&](const DiWord* w, int at) {
            return w != nullptr && !w->braille.empty() && at + static_cast<int>(w->braille.size()) <= cells
                && braille.compare(static_cast<std::size_t>(at), w->braille.size(), w->braille) == 0;
        };
        for (int i = 0; i < cells;) {
            if (!isFree(marks[static_cast<std::size_t>(i)].mark)) {
                ++i;
                continue;
            }
            if (matches(letterSign, i)) {
                markWord(marks, *letterSign, i);
                inText = true;
                i += static_cast<int>(letterSign->braille.size());
            } else if (matches(kanaSign, i)) {
                markWord(marks, *kanaSign, i);
                inText = false;
                i += static_cast<int>(kanaSign->braille.size());
            } else {
                if (inText)
                    marks[static_cast<std::size_t>(i)].mark = TrCellMark::LetterText;
                ++i;
            }
        }
    }

    std::vector<std::pair<int, const DiWord*>> found;
    for (const SymbolCode wanted : codes) {
        const DiWord* word = dictionary.entryForCode(wanted);
        // The entry must carry exactly the code asked for. An empty braille would match at the
        // same cell for ever in the loop that steps on by its length.
        if (word == nullptr || word->code != wanted || word->braille.empty())
            continue;
        // Splits the cells into runs of free cells, a BeforeWord cell being the last of its run.
        // With marks Free, Free, BeforeWord, WordStart, WordRest, Free the runs are cells 0 to 2
        // and cell 5, so a word is never matched across one already marked.
        for (int i = 0; i < cells;) {
            int start = i;
            while (i < cells && isFree(marks[static_cast<std::size_t>(i)].mark)) {
                const bool last = marks[static_cast<std::size_t>(i)].mark == TrCellMark::BeforeWord;
                ++i;
                if (last)
                    break;
            }
            if (i > start) {
                // Takes matches from left to right without overlap: in a run of five equal cells a
                // word of two such cells is found at 0 and 2, and the fifth cell stays free.
                int from = start;
                while (markWordInRun(marks, *word, from, i)) {
                    found.emplace_back(from, word);
                    from += static_cast<int>(word->braille.size());
                }
            } else {
                ++i;
            }
        }
        if (std::none_of(marks.begin(), marks.end(), [](const TrCellMark& m) { return isFree(m.mark); }))
            break;
    }
    for (const auto& [at, word] : found)
        markWord(cellMarks, *word, at);
}

// Marks the first match that lies wholly before runEnd, which is exclusive, and moves runStart to
// it; the caller must step past the word before asking again. Without a match runStart keeps its
// value.
bool TrPart::markWordInRun(std::vector<TrCellMark>& marks, const DiWord& word, int& runStart, int runEnd)
{
    const int length = static_cast<int>(word.braille.size());
    for (int at = runStart; at + length <= runEnd; ++at) {
        if (braille.compare(static_cast<std::size_t>(at), word.braille.size(), word.braille) != 0)
            continue;
        markWord(marks, word, at);
        runStart = at;
        return true;
    }
    return false;
}
