// A braille file's text lines laid out for the score window: a line still
// held as the cells it was read as waits to be placed until something reads
// its symbols (a page painted, the caret on it, a search for a symbol), and
// then draws and answers exactly what a line placed at once does.

#include "LayoutFixture.h"

#include "platform/gdi/RecordingDrawContext.h"

#include "model/files/CFileBase.h"
#include "model/lines/ScLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "support/TestFiles.h"
#include "support/DrawCallText.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

std::string describe(const GlSymbol* placed)
{
    if (!placed)
        return "none";
    const SymbolID& id = placed->getId();
    return std::to_string(id.m_measure) + "," + std::to_string(id.m_part) + "," + std::to_string(id.m_serial) + " at "
         + std::to_string(placed->getStart()) + " kind " + std::to_string(placed->getKind()) + " flags "
         + std::to_string(placed->getFlags());
}

// A header of 32 cells and 6 lines a page, then text lines of every shape:
// short, full, longer than a line (cut), blank inside and at the start,
// blank only, empty, and bytes that are no cell.
std::string brailleFile()
{
    std::string bytes(CFileBase::kCellsOffset - 4, ' ');
    bytes += "0000" "32" "06" "\r\n";
    const std::vector<std::string> lines{
        "#A", "ABCDEFGHIJ#1234567890 <%?:$]\\[W!", "  INDENTED LINE", "", "    ", "WORDS AND  SPACES",
        "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ", "#B", "X\xff" "Y", "1234567890", ",.;-"};
    for (int i = 0; i < 33; ++i)
        bytes += lines[static_cast<std::size_t>(i) % lines.size()] + "\r\n";
    return bytes;
}

class BrailleFileLayoutTest : public LayoutTest {
protected:
    BrailleFileLayoutTest()
    {
        writeFileBytes(file, brailleFile());
        CFileBase reader(nullptr, CFileBase::FileKind::Base);
        EXPECT_TRUE(reader.openForRead(file));
        score = reader.readScore();
        reader.flushAndClose();
    }
    ~BrailleFileLayoutTest() override
    {
        // The placed symbols go before the score they point into.
        root.reset();
        document.layout = nullptr;
    }

    GlLayout& layOut()
    {
        root.reset();
        root = std::make_unique<GlLayout>(&view);
        document.layout = root.get();
        built = root->relayout();
        return *root;
    }

    // The text parts of the score, page top lines first.
    std::vector<const ScPart*> textParts() const
    {
        std::vector<const ScPart*> parts;
        for (const auto& part : score->getHeader().getPageTopParts())
            parts.push_back(part.get());
        for (const auto& part : score->getHeader().getHeaderParts())
            parts.push_back(part.get());
        return parts;
    }

    // Whether the part still holds its line as cells.
    static bool holdsCells(const ScPart& part)
    {
        const std::optional<ScPart::SymbolEnds> ends = part.getSymbolEnds();
        return ends && part.getHeldCellCount(ends->first, ends->last).has_value();
    }

    // What the caret asks at the line and column.
    std::string askCaret(GlLayout& layout, int number, int column)
    {
        placeCaret(number, column);
        const GlLine* line = layout.findLine(number);
        if (!line)
            return "no line " + std::to_string(number);
        std::ostringstream out;
        out << number << ":" << column << " cells " << line->getCellCount() << " symbols " << line->getSymbolCount()
            << " output " << line->isOutput() << " leading " << line->leadingBlankCount() << " blank "
            << line->isAllBlank() << " index " << layout.caretSymbolIndex() << " at "
            << describe(layout.symbolAtCaret()) << " before " << describe(layout.symbolBeforeCaret());
        return out.str();
    }

    // Everything the window asks of the layout, in an order that reaches
    // the lines of the last pages first: the lines' places, the caret on
    // lines here and there, a search for symbols, every page painted on its
    // own from the last, a search back from the caret through every line,
    // then the whole embossed.
    std::vector<std::string> session(GlLayout& layout)
    {
        view.client = {0, 0, 2000, 3000};
        std::vector<std::string> answers;
        answers.push_back("document " + std::to_string(layout.getDocumentWidth()) + "x"
                          + std::to_string(layout.getDocumentHeight()) + " longest "
                          + std::to_string(layout.getLongestLine()) + " lines " + std::to_string(layout.getLineCount()));
        for (const GlLine* line : lines())
            answers.push_back("line " + std::to_string(line->getNumber()) + " page "
                              + std::to_string(line->getPageIndex()) + " kind " + std::to_string(line->getKind())
                              + " part " + std::to_string(line->getPart()) + " y " + std::to_string(line->lineY())
                              + " height " + std::to_string(line->lineHeight()));
        const int count = static_cast<int>(lines().size());
        for (const int number : {count - 2, 3, count - 1, 0, count / 2})
            for (const int column : {0, 1, 5, 31, 32, 40})
                answers.push_back(askCaret(layout, number, column));
        const auto& headerLines = CurrentScore::layout()->getHeaderLines();
        for (const std::size_t k : {headerLines.size() - 3, std::size_t{4}}) {
            const GlLine* found = layout.findLineOfSymbol(headerLines[k].getLastId());
            answers.push_back("symbol of line " + std::to_string(headerLines[k].getLineNumber()) + " found on "
                              + (found ? std::to_string(found->getNumber()) : std::string("none")));
        }
        for (int p = layout.getPageCount() - 1; p >= 0; --p) {
            const GlPage& page = *layout.getPage(p);
            view.client = {0, page.getLine(0)->lineY(), 2000, page.getLastLine()->bottom()};
            gdi::RecordingDrawContext dc;
            layout.draw(dc);
            answers.push_back("page " + std::to_string(p) + " draws " + std::to_string(dc.calls().size()));
            for (const gdi::DrawCall& call : dc.calls())
                answers.push_back(drawCallText(call));
        }
        placeCaret(count - 1, 3);
        answers.push_back("note before the caret " + describe(layout.findNoteBeforeCaret()));
        RecordingBrailleDevice embosser;
        layout.draw(embosser);
        for (const std::string& word : embosser.words)
            answers.push_back("embossed " + word);
        return answers;
    }

    TempFolder folder;
    std::filesystem::path file = folder.file("text.bse");
    std::unique_ptr<Score> score;
};

TEST_F(BrailleFileLayoutTest, ALineHeldAsCellsCountsTheCellsItsSymbolsHave)
{
    const ScLayout& lines = *CurrentScore::layout();
    std::vector<const ScLayoutLine*> records;
    for (const auto* list : {&lines.getPageTopLines(), &lines.getHeaderLines()})
        for (const ScLayoutLine& record : *list)
            records.push_back(&record);
    ASSERT_EQ(records.size(), 34U);
    std::vector<int> held;
    for (const ScLayoutLine* record : records) {
        int cells = -1;
        ASSERT_NE(record->findHeldCells(*score, cells), nullptr) << record->getLineNumber();
        EXPECT_EQ(record->getCellCount(), cells);
        held.push_back(cells);
    }
    for (const ScPart* part : textParts())
        part->getSymbols();
    for (std::size_t i = 0; i < records.size(); ++i) {
        int cells = -1;
        EXPECT_EQ(records[i]->findHeldCells(*score, cells), nullptr);
        EXPECT_EQ(records[i]->getCellCount(), held[i]) << records[i]->getLineNumber();
    }
}

TEST_F(BrailleFileLayoutTest, LinesHeldAsCellsWaitUntilTheirSymbolsAreRead)
{
    GlLayout& layout = layOut();
    ASSERT_EQ(built, 1);
    ASSERT_GE(layout.getPageCount(), 5);
    // Opening placed no text line and made no symbol.
    for (const GlLine* line : lines())
        EXPECT_TRUE(line->isWaiting()) << line->getNumber();
    for (const ScPart* part : textParts())
        EXPECT_TRUE(holdsCells(*part));
    // The widest line is known from the cells: the 40-cell line cut to 32,
    // and the cell its line change stands for.
    EXPECT_EQ(layout.getLongestLine(), 33);

    // The caret's line is placed, and only its part makes its symbols.
    const GlLine& caretLine = *layout.getPage(2)->getLine(3);
    placeCaret(caretLine.getNumber(), 2);
    ASSERT_NE(layout.symbolAtCaret(), nullptr);
    EXPECT_FALSE(caretLine.isWaiting());
    int made = 0;
    for (const ScPart* part : textParts())
        made += holdsCells(*part) ? 0 : 1;
    EXPECT_EQ(made, 1);

    // A search for a symbol places the line holding it, not those before.
    const ScLayoutLine& lastRecord = CurrentScore::layout()->getHeaderLines().back();
    const GlLine* found = layout.findLineOfSymbol(lastRecord.getFirstId());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getNumber(), lastRecord.getLineNumber());
    EXPECT_TRUE(layout.getPage(1)->getLine(1)->isWaiting());

    // Painting the first page places the lines it shows; those of the last
    // page, far below, still wait.
    const GlPage& first = *layout.getPage(0);
    view.client = {0, 0, 2000, first.getLastLine()->bottom()};
    gdi::RecordingDrawContext dc;
    layout.draw(dc);
    for (int j = 0; j < first.getLineCount(); ++j)
        EXPECT_FALSE(first.getLine(j)->isWaiting()) << j;
    const GlPage& last = *layout.getPage(layout.getPageCount() - 1);
    EXPECT_TRUE(last.getLine(0)->isWaiting());
}

TEST_F(BrailleFileLayoutTest, WaitingLinesDrawAndAnswerAsLinesPlacedAtOnce)
{
    const std::vector<std::string> waited = session(layOut());
    // Every text part made its symbols while the session ran: a layout of
    // the score now places every line at once.
    for (const ScPart* part : textParts())
        ASSERT_FALSE(holdsCells(*part));
    GlLayout& atOnce = layOut();
    for (const GlLine* line : lines())
        ASSERT_FALSE(line->isWaiting());
    const std::vector<std::string> placed = session(atOnce);

    ASSERT_GT(placed.size(), 2000U);
    ASSERT_EQ(waited.size(), placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i)
        ASSERT_EQ(waited[i], placed[i]) << "answer " << i;
}

TEST_F(BrailleFileLayoutTest, AWaitingLineOfAnotherScoreStaysEmpty)
{
    GlLayout& layout = layOut();
    GlLine& line = *layout.getPage(1)->getLine(2);
    ASSERT_TRUE(line.isWaiting());
    {
        // Another score current: the line's ids would name its symbols.
        CurrentScore::Restorer restorer;
        ScoreBuilder other({0}, &document);
        EXPECT_EQ(line.getSymbolCount(), 0);
        EXPECT_FALSE(line.isWaiting());
    }
    EXPECT_EQ(line.getSymbolCount(), 0);
}

} // namespace
