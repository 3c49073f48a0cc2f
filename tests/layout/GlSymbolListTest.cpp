/*
 * Lays out one header line from hand-made dictionary entries and checks how it hands out cells,
 * finds the symbol at a column, counts leading blanks and switches its output bits. The fixture
 * turns entries into symbols of a fresh score, and the tests read the resulting line or the
 * symbols' output masks. A separate test covers the deletion of shared marks held by a mark list.
 */
#include "LayoutFixture.h"

#include "layout/page/GlMarkList.h"

#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

namespace {

DiWord entry(int kind, const char* braille)
{
    DiWord word;
    word.code = makeSymbolCode(kind, 0, 0);
    word.braille = braille;
    return word;
}

class GlSymbolListTest : public LayoutTest {
protected:
    // A header line of symbols with the given entries, laid out.
    GlLine& lineOf(const std::vector<const DiWord*>& entries)
    {
        // Replaces the score and drops the previous layout root, so a line returned by an earlier
        // call must not be used after this one.
        makeScore().header({});
        ScPart& header = *builder->score().getPart(-1, 0);
        for (const DiWord* word : entries)
            header.addSymbol(std::make_unique<Symbol>(std::int16_t(0), word));
        return *relayout().findLine(1);
    }

    const DiWord two = entry(eDLetter, "AB");
    const DiWord one = entry(eDLetter, "C");
    const DiWord three = entry(eDLetter, "DEF");
    const DiWord empty = entry(eDLetter, "");
    const DiWord change = entry(eDChangeLine, "r");
    const DiWord blank = entry(eDSpace, "s");
};

TEST_F(GlSymbolListTest, SymbolsStartWhereThePreviousEndAndALineChangeTakesNoCell)
{
    GlLine& line = lineOf({&two, &one, &three, &change});
    std::vector<int> starts;
    for (const auto& placed : line.symbols().symbols())
        starts.push_back(placed->getStart());
    EXPECT_EQ(starts, (std::vector<int>{0, 2, 3, 6}));
    EXPECT_EQ(line.getCellLength(), 6);
    EXPECT_EQ(line.symbolAtColumn(4), line.getSymbol(2));
    EXPECT_EQ(line.symbolAtColumn(6), line.getSymbol(3));  // the line change covers the end
    EXPECT_EQ(line.symbolAtColumn(7), nullptr);
    EXPECT_EQ(line.symbolIndexAtColumn(2), 1);
    EXPECT_EQ(line.symbolIndexAtColumn(9), 0);

    line.symbols().truncate(2);
    // Keeps "AB" and "C": 2 + 1 cells.
    EXPECT_EQ(line.getCellLength(), 3);
    EXPECT_EQ(line.getSymbolCount(), 2);
}

TEST_F(GlSymbolListTest, AnEmptyBrailleTextAdvancesOneCellButCoversNoColumn)
{
    GlLine& line = lineOf({&one, &empty, &one, &change});
    EXPECT_EQ(line.getSymbol(2)->getStart(), 2);
    // "C" covers column 0 and the empty entry starts at 1, yet the next symbol starts at 2, which
    // leaves column 1 without a symbol.
    EXPECT_EQ(line.symbolAtColumn(1), nullptr);
    EXPECT_EQ(line.getCellLength(), 3);
}

TEST_F(GlSymbolListTest, BlankCellsAreCountedFromTheStartOfTheLine)
{
    EXPECT_EQ(lineOf({&blank, &blank, &one, &blank, &change}).leadingBlankCount(), 2);
    EXPECT_EQ(lineOf({&blank, &blank, &change}).isAllBlank(), 1);
    EXPECT_EQ(lineOf({&blank, &one, &change}).isAllBlank(), 0);
}

TEST_F(GlSymbolListTest, OutputBitsFollowTheLineSwitch)
{
    GlLine& line = lineOf({&two, &one, &change});
    EXPECT_EQ(line.isOutput(), 1);
    // The 3 equals the line's cells: two of "AB" and one of "C".
    EXPECT_EQ(line.setOutput(0), 3);
    EXPECT_EQ(line.isOutput(), 0);
    const ScPart& header = *builder->score().getPart(-1, 0);
    EXPECT_EQ(header.getSymbol(0)->m_output_mask, 0xfffc);  // the two cells of "AB"
    EXPECT_EQ(line.getPage()->getIndexOf(line, 1), GlPage::kNotOnPage);
    line.setOutput(1);
    EXPECT_EQ(header.getSymbol(0)->m_output_mask, 0xffff);
    EXPECT_EQ(line.getPage()->getIndexOf(line, 1), 1);
}

class CountedMark : public GlMark {
public:
    explicit CountedMark(int& deleted) : GlMark(kNoteKind), m_deleted(deleted) {}
    ~CountedMark() override { ++m_deleted; }

private:
    int& m_deleted;
};

TEST(GlMarkListTest, AMarkListedTwiceIsDeletedOnce)
{
    int deleted = 0;
    {
        GlMarkList list;
        auto mark = std::make_shared<CountedMark>(deleted);
        list.append(mark);
        list.append(mark);
        // From here only the list's two entries keep the mark alive, so the count shows what the
        // list itself deletes.
        mark.reset();
        int index = 0;
        EXPECT_EQ(list.findFirstOfKind(eDNote, index), nullptr);
        // A failed search overwrites the caller's index, which was 0.
        EXPECT_EQ(index, -999);
        list.deleteAll();
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 1);
}

} // namespace
