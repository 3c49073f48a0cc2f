/*
 * Feeds single cell codes and dictionary words to the serial, parallel and text-file braille
 * printers and compares the exact bytes that reach a memory stream. The printers share one order
 * of calls: stream and layout first, then cells, then close, which may still write. Opening can
 * write as well, so several tests clear the streams before the step they look at. Write failures
 * are staged in the stream through failAfter, and message boxes are collected by a recording
 * prompter.
 */
#include "MemoryOutputStream.h"

#include "layout/print/BOutNABCC.h"
#include "layout/print/ParallelBPrinter.h"
#include "layout/print/SerialBPrinter.h"

#include "model/dictionary/DiWord.h"
#include "model/lines/ScBPrinterLayout.h"

#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// A hex escape swallows the hex digits that follow it, so "\x1bF00" would be read as one number.
// Keeping the two ESC bytes in a string of their own and adding "F00" at run time avoids that.
const std::string kEscEsc = "\x1b\x1b";

ScBPrinterLayout layoutOf(int model, int paper, int cells, int lines)
{
    ScBPrinterLayout layout;
    layout.setLayout(model, paper, cells, lines);
    return layout;
}

// The three printers over one memory stream; the serial one counts its pauses.
struct Printers {
    // The port is the address of a member and the pause callback holds this, so the object must
    // stay where it was built; a copied callback would still count into the first one. The streams
    // are declared before the printers and therefore outlive them.
    explicit Printers(const ScBPrinterLayout& l) : layout(l)
    {
        serial.setPort(&serialOut);
        serial.setPause([this](std::chrono::milliseconds pause) { pauses.push_back(pause.count()); });
    }
    bool open()
    {
        // Two results are kept in variables and nabcc comes first in the &&, so one refusal does
        // not stop the others from opening. With model 2 the parallel printer refuses and open()
        // is false, yet the serial and text printers are ready.
        const bool serialOpened = serial.openPort(&layout) == 1;
        const bool parallelOpened = parallel.openStream(&parallelOut, &layout) == 1;
        return nabcc.openTextFile(&nabccOut, &layout) == 1 && serialOpened && parallelOpened;
    }
    void put(const std::string& characters)
    {
        // The results of putCell are ignored: a printer that refused its job or has failed gets
        // the cells too, and the tests judge it by its stream.
        for (const char c : characters) {
            serial.putCell(c);
            parallel.putCell(c);
            nabcc.putCell(c);
        }
    }

    ScBPrinterLayout layout;
    MemoryOutputStream serialOut, parallelOut, nabccOut;
    SerialBPrinter serial;
    ParallelBPrinter parallel;
    BOutNABCC nabcc;
    std::vector<long> pauses;
};

DiWord word(int kind, std::string braille)
{
    DiWord entry;
    entry.code = makeSymbolCode(kind, 0, 0);
    entry.braille = std::move(braille);
    entry.name = "name";
    return entry;
}

} // namespace

TEST(BPrinter, EachTextModelSendsEachCellAsItsCode)
{
    struct Case {
        int model, paper, cells, lines;
        char cell;
        std::string serial, parallel, nabcc;
    };
    // A (dot 1), _ (dots 4-5-6), @ (dot 4), ] (dots 1-2-4-5-6), the blank
    // cell, the two line ends and the page end (the text file fills the page).
    const Case cases[] = {
        {0, 1, 28, 24, 'A', "a", "a", "A"},
        {0, 1, 28, 24, '_', "_", "_", "_"},
        {0, 1, 28, 24, '@', "`", "`", "@"},
        {0, 1, 28, 24, ']', "}", "}", "]"},
        {0, 1, 28, 24, 's', " ", " ", " "},
        {0, 1, 28, 24, 'r', "\n", "\r\n", "\n"},
        {0, 1, 28, 24, 'q', "\n", "\r\n", "\n"},
        {0, 1, 28, 24, 'p', "\f", "\f", ""},
        {3, 1, 32, 22, 'A', "A", "A", "A"},
        {3, 1, 32, 22, '@', "@", "@", "@"},
        {3, 1, 32, 22, ']', "]", "]", "]"},
        {3, 1, 32, 22, 's', " ", " ", " "},
        {3, 1, 32, 22, 'r', "\r\n", "\r\n", "\n"},
        {4, 1, 32, 22, 'q', "\r\n", "\r\n", "\n"},
        {4, 1, 32, 22, 'p', "\f", "\f", ""},
        {2, 1, 32, 22, 'A', "A", "", "A"},  // the printer port refuses this model
    };
    auto prompter = RecordingPrompter::install();
    for (const Case& c : cases) {
        SCOPED_TRACE("model "s + std::to_string(c.model) + " cell " + c.cell);
        // New printers for each case, so no line count carries over. That is why 'p' leaves the
        // text file empty here: no line has ended yet on the page, so there is nothing to fill.
        Printers p(layoutOf(c.model, c.paper, c.cells, c.lines));
        // The result is not checked because it is false for model 2, whose parallel output is
        // expected to stay empty.
        p.open();
        // Drops the start codes that opening sent. The parallel stream needs no clearing for the
        // models in this table; model 1 would, since it writes its start there too.
        p.serialOut.bytes.clear();
        p.put(std::string(1, c.cell));
        EXPECT_EQ(p.serialOut.bytes, c.serial);
        EXPECT_EQ(p.parallelOut.bytes, c.parallel);
        EXPECT_EQ(p.nabccOut.bytes, c.nabcc);
        // lastCell keeps the cell code, such as 'r', not the "\r\n" sent for it.
        EXPECT_EQ(p.serial.lastCell, c.cell);
        // The lower-case model takes one cell every 50 ms on the serial port.
        EXPECT_EQ(p.pauses, c.model == 0 ? std::vector<long>{50} : std::vector<long>{});
    }
}

TEST(BPrinter, JobStartAndEndOfEachModel)
{
    struct Case {
        int model, paper, cells, lines;
        std::string serialStart, serialEnd, serialEndAfterPage, parallelEnd, parallelEndAfterPage;
    };
    const std::string plotterStart = "IN; SP 1;IW 0, 0, 9760, 7255;SC 0, 221, 0, 164;";
    // For models 0, 2, 3 and 4 the two serial ends differ by the leading form feed alone: a page
    // left open must still be put out, while after 'p' that is done. Model 3 ends with "\f", ESC
    // ESC "N" after a blank, but with ESC ESC "N" after 'p'.
    const Case cases[] = {
        {0, 1, 28, 24, "", "\f", "", "", ""},
        {1, 1, 32, 22, plotterStart, "PUAF", "", "PU;AF;", "PU;AF;"},
        {2, 1, 32, 22,
            kEscEsc + "F00" + kEscEsc + "N" + kEscEsc + "P2" + kEscEsc + "SA" + kEscEsc + "RB" + kEscEsc + "RC"
                + kEscEsc + "SD" + kEscEsc + "F00" + kEscEsc + "F00",
            "\f" + kEscEsc + "F00", kEscEsc + "F00", "", ""},
        {3, 1, 32, 18,
            kEscEsc + "N" + kEscEsc + "P1" + kEscEsc + "SA" + kEscEsc + "RB" + kEscEsc + "RC" + kEscEsc + "SD"
                + kEscEsc + "F00" + kEscEsc + "F14",
            "\f" + kEscEsc + "N", kEscEsc + "N", "\f" + kEscEsc + "N", kEscEsc + "N"},
        {3, 2, 40, 24,
            kEscEsc + "N" + kEscEsc + "P6" + kEscEsc + "SA" + kEscEsc + "RB" + kEscEsc + "RC" + kEscEsc + "SD"
                + kEscEsc + "F00" + kEscEsc + "P6",
            "\f" + kEscEsc + "N", kEscEsc + "N", "\f" + kEscEsc + "N", kEscEsc + "N"},
        {4, 1, 32, 35, kEscEsc + "F00" + kEscEsc + "F07", "\f" + kEscEsc + "F00", kEscEsc + "F00",
            "\f" + kEscEsc + "F00", kEscEsc + "F00"},
        {5, 0, 30, 20, "", "", "", "", ""},
    };
    auto prompter = RecordingPrompter::install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        for (const bool pageEnded : {false, true}) {
            Printers p(layoutOf(c.model, c.paper, c.cells, c.lines));
            EXPECT_EQ(p.serial.openPort(&p.layout), 1);
            EXPECT_EQ(p.parallel.openStream(&p.parallelOut, &p.layout), c.model == 2 ? 0 : 1);
            EXPECT_EQ(p.serialOut.bytes, c.serialStart);
            EXPECT_EQ(p.parallelOut.bytes, c.model == 1 ? plotterStart : "");
            // The blank leaves a page begun and 'p' leaves it ended, which is the difference
            // close() has to notice.
            p.put(pageEnded ? "p" : "s");
            // Clearing here leaves just the bytes of the close to compare.
            p.serialOut.bytes.clear();
            p.parallelOut.bytes.clear();
            EXPECT_EQ(p.serial.close(), 1);
            p.parallel.close();
            EXPECT_EQ(p.serialOut.bytes, pageEnded ? c.serialEndAfterPage : c.serialEnd);
            EXPECT_EQ(p.parallelOut.bytes, pageEnded ? c.parallelEndAfterPage : c.parallelEnd);
        }
    }
    // The refusal of the ESA721 on the printer port, once per job opened.
    ASSERT_EQ(prompter->boxes.size(), 2u);
    EXPECT_EQ(prompter->boxes[0].request.text, "Cannot use ESA721 Braille Printer on WindowsNT.");
}

TEST(BPrinter, AnEscapeModelWithoutAPageLengthCodeSendsTheEscapesAlone)
{
    ScBPrinterLayout layout;
    layout.setLayout(4, 1, 32, 22);
    // Changed after setLayout, so the other fields stay those of a valid layout.
    layout.m_lines = 30;  // not a line count of the table
    MemoryOutputStream out;
    SerialBPrinter printer;
    printer.setPort(&out);
    printer.openPort(&layout);
    // The second pair of escapes still goes out, with no code behind it; with 35 lines "F07"
    // stands in that place.
    EXPECT_EQ(out.bytes, kEscEsc + "F00" + kEscEsc);
}

TEST(BPrinter, ThePlotterDrawsEachDotWhereThePageHasIt)
{
    Printers p(layoutOf(1, 1, 32, 22));
    ASSERT_TRUE(p.open());
    p.serialOut.bytes.clear();
    p.parallelOut.bytes.clear();
    // Dot 1 of the first cell, then dots 1 and 4, and dots 3 and 6 (the bottom
    // row), each followed by its circle.
    const std::string circle = "CI 0.400000, 60;";
    p.put("A");
    // The position across the page counts down from 164, so the left edge is 164 - 0.4 = 163.6.
    // The printed 163.600006 is that value held in a float, hence the odd last digits here and
    // below.
    EXPECT_EQ(p.serialOut.bytes, "PA 0.400000, 163.600006;" + circle);
    p.serialOut.bytes.clear();
    p.put("C");
    // One cell further on, 163.6 - 5.184 = 158.416, and the cell's other column is 2.0448 beyond
    // it at 156.3712. The farther column is sent first.
    EXPECT_EQ(p.serialOut.bytes, "PA 0.400000, 156.371201;" + circle + "PA 0.400000, 158.416000;" + circle);
    p.serialOut.bytes.clear();
    // A line end writes nothing and moves down a line; the next cell is at the left edge again.
    p.put("rA");
    // A line is 2 x 2.2752 + 5.712 = 10.2624 high, so the second one starts at 0.4 + 10.2624 =
    // 10.6624.
    EXPECT_EQ(p.serialOut.bytes, "PA 10.662399, 163.600006;" + circle);
    // The page end: pen up and next sheet, then the first cell again.
    p.serialOut.bytes.clear();
    p.parallelOut.bytes.clear();
    p.put("pA");
    EXPECT_EQ(p.serialOut.bytes, "PUAFPA 0.400000, 163.600006;" + circle);
    EXPECT_EQ(p.parallelOut.bytes, "PU;AF;PA 0.400000, 163.600006;" + circle);
}

TEST(BPrinter, ThePlotterStartsEachBraillePageOnASheetOfItsOwn)
{
    const auto countOf = [](const std::string& text, const std::string& part) {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    };
    // The distances down the sheet of every dot plotted, sheet by sheet.
    const auto sheetsOf = [](const std::string& commands, const std::string& sheetEnd) {
        // Starts with one open sheet and adds another at each sheet end, so three ends give four
        // entries, the last one empty if nothing is plotted after them.
        std::vector<std::vector<double>> sheets(1);
        // Matches dot positions and both spellings of the sheet end, and passes over the circles.
        // Group 1 is empty for a sheet end, so that case must be sorted out before stod, which
        // throws on empty text.
        static const std::regex kItem("PA ([0-9.]+), [0-9.]+;|" + std::string("PU;?AF;?"));
        for (std::sregex_iterator it(commands.begin(), commands.end(), kItem), end; it != end; ++it) {
            if (it->str().rfind(sheetEnd, 0) == 0)
                sheets.emplace_back();
            else
                sheets.back().push_back(std::stod((*it)[1].str()));
        }
        return sheets;
    };
    const ScBPrinterLayout layout = layoutOf(1, 1, 32, 22);
    ASSERT_EQ(layout.m_page_height, 221);
    std::string threePages;
    // There is no 'p' in these 66 lines: the sheet changes have to come from the printer's own
    // count of lines.
    for (int line = 0; line < 3 * 22; ++line)
        threePages += "Ar";
    Printers p(layout);
    ASSERT_TRUE(p.open());
    p.serialOut.bytes.clear();
    p.parallelOut.bytes.clear();
    p.put(threePages);
    EXPECT_EQ(p.serial.close(), 1);
    EXPECT_EQ(p.parallel.close(), 1);
    for (const auto& [commands, sheetEnd] :
         {std::pair{p.serialOut.bytes, "PUAF"s}, std::pair{p.parallelOut.bytes, "PU;AF;"s}}) {
        SCOPED_TRACE(sheetEnd);
        // Each page ends its own sheet; the close adds no empty one.
        EXPECT_EQ(countOf(commands, sheetEnd), 3u);
        const auto sheets = sheetsOf(commands, sheetEnd);
        ASSERT_EQ(sheets.size(), 4u);
        EXPECT_TRUE(sheets[3].empty());
        for (std::size_t sheet = 0; sheet < 3; ++sheet) {
            ASSERT_EQ(sheets[sheet].size(), 22u) << sheet;
            EXPECT_NEAR(sheets[sheet].front(), 0.4, 1e-4) << sheet;
            // The 22nd line's top dot row: 0.4 + 21 lines of 2 x 2.2752 + 5.712.
            EXPECT_NEAR(sheets[sheet].back(), 215.9104, 1e-3) << sheet;
            // A 23rd line on the same sheet would begin at 0.4 + 22 x 10.2624 = 226.1728, past the
            // height of 221.
            for (const double down : sheets[sheet])
                EXPECT_LE(down, layout.m_page_height) << sheet;
        }
    }

    // A typed page change at the end of a full page does not add an empty sheet.
    std::string typed;
    for (int line = 0; line < 21; ++line)
        typed += "Ar";
    // The 22nd line end already finishes the sheet, so the 'p' right behind it must add nothing,
    // and 'A' opens the next sheet.
    typed += "ArpA";
    Printers q(layout);
    ASSERT_TRUE(q.open());
    q.serialOut.bytes.clear();
    q.put(typed);
    EXPECT_EQ(countOf(q.serialOut.bytes, "PUAF"), 1u);
    EXPECT_TRUE(q.serialOut.bytes.ends_with("PUAFPA 0.400000, 163.600006;CI 0.400000, 60;"));
    // A typed page change earlier on a page still ends its sheet.
    q.serialOut.bytes.clear();
    q.put("ArArpA");
    // Comparing everything from the first "PUAF" on also shows that no second one follows. Without
    // any, substr throws and the test fails.
    EXPECT_EQ(q.serialOut.bytes.substr(q.serialOut.bytes.find("PUAF")), "PUAFPA 0.400000, 163.600006;CI 0.400000, 60;");
}

TEST(BOutNABCC, APageIsFilledToItsLinesAndTheFileEndsWithALineEnd)
{
    const ScBPrinterLayout layout = layoutOf(2, 1, 32, 22);
    struct Case {
        std::string cells;
        std::string text;
    };
    const std::string fullPage = std::string(22, 'r');
    // In the first case five line ends on a 22-line page leave 22 - 5 = 17 to add at 'p', and the
    // close then adds no newline.
    const Case cases[] = {
        {"Arrrrrp", "A" + std::string(5, '\n') + std::string(17, '\n')},
        {fullPage + "p", std::string(22, '\n')},  // the count is back at 0: nothing added
        {"AB", "AB\n"},                           // a cell last: one newline at the close
        {"ABr", "AB\n"},                          // a line end last: none
        {"", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        MemoryOutputStream out;
        BOutNABCC printer;
        ASSERT_EQ(printer.openTextFile(&out, &layout), 1);
        for (const char cell : c.cells)
            printer.putCell(cell);
        EXPECT_EQ(printer.close(), 1);
        EXPECT_EQ(out.bytes, c.text);
    }
}

TEST(BPrinter, ASignIsCutAtTheLineWidthWhileALineChangePasses)
{
    const ScBPrinterLayout layout = layoutOf(5, 0, 4, 22);
    MemoryOutputStream out;
    BOutNABCC printer;
    printer.openTextFile(&out, &layout);
    // The caller owns the column and putWord updates it: at 3 of 4 cells there is room for one
    // more.
    int column = 3;
    printer.putWord(word(eDNote, "AB"), column);  // one cell fits, the other is dropped
    EXPECT_EQ(column, 4);
    printer.putWord(word(eDNote, "C"), column);   // at the width: nothing
    EXPECT_EQ(column, 4);
    printer.putWord(word(eDChangeLine, "r"), column);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(out.bytes, "A\n");
}

TEST(BPrinter, NamesGoOutWithHalfWidthPunctuationAndTheirSeparators)
{
    const ScBPrinterLayout layout = layoutOf(5, 0, 32, 22);
    MemoryOutputStream out;
    BOutNABCC printer;
    // Set before the file is opened, as the text output is to hold names instead of cells.
    printer.textMode = 1;
    printer.openTextFile(&out, &layout);
    printer.putByteOrderMark();
    DiWord stop = word(eDNote, "A");
    stop.name = "．";
    DiWord inner = word(eDNote, "A");
    inner.name = "ド．";  // only a whole text is replaced
    printer.putWordText(stop);
    printer.putWordText(inner);
    printer.putWordText(word(eDChangeBlock, "q"));
    // A sign's name is followed by a comma, the block change's name by a line end.
    EXPECT_EQ(out.bytes, "\xEF\xBB\xBF.,ド．,name\n");
}

TEST(BPrinter, TheFirstFailedWriteStopsTheJobAndKeepsItsReason)
{
    auto prompter = RecordingPrompter::install();
    // Model 2 cannot be in this list, as the parallel printer refuses it and the assertion on
    // open() would end the test.
    for (const int model : {0, 1, 3}) {
        SCOPED_TRACE(model);
        Printers p(layoutOf(model, 1, 32, 22));
        ASSERT_TRUE(p.open());
        for (MemoryOutputStream* out : {&p.serialOut, &p.parallelOut, &p.nabccOut})
            out->failAfter = out->bytes.size() + 3;
        // Three more bytes fit after those of the opening. Model 0 sends one byte a cell, so its
        // fourth cell fails.
        p.put("====");  // all six dots: the plotter fails inside the first cell
        const int serialWrites = p.serialOut.writes;
        EXPECT_EQ(p.serial.putCell('A'), 0);
        EXPECT_EQ(p.serialOut.writes, serialWrites);  // nothing more is tried
        // The casts give the list one common pointer type, without which it could not be deduced.
        for (BPrinter* printer : {static_cast<BPrinter*>(&p.serial), static_cast<BPrinter*>(&p.parallel),
                 static_cast<BPrinter*>(&p.nabcc)}) {
            EXPECT_TRUE(printer->failed());
            EXPECT_EQ(printer->failureReason(), "Input/output error");
            EXPECT_EQ(printer->close(), 0);
        }
    }
    EXPECT_TRUE(prompter->boxes.empty());  // the command reports it, once
}

TEST(BPrinter, APrinterWithoutALayoutDoesNothing)
{
    MemoryOutputStream out;
    SerialBPrinter serial;
    serial.setPort(&out);
    EXPECT_EQ(serial.openPort(nullptr), 0);
    EXPECT_EQ(serial.putCell('A'), 0);
    EXPECT_EQ(serial.close(), 0);
    BOutNABCC nabcc;
    // This printer was never opened, so it has neither a stream nor a layout.
    EXPECT_EQ(nabcc.putCell('A'), 0);
    EXPECT_TRUE(out.bytes.empty());
}
