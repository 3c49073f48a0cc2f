// After an edit the line layout cuts again only the lines of the part-measures
// the score noted as changed; the lines it keeps and the lines it cuts must
// be, field by field, those a layout cut afresh from the same score holds.
// Each edit changes the score's symbols in place and notes the part-measures
// it changed, as the engine's undo recording does; the incremental layout
// goes on from its own lines, edit after edit, while a full build beside it
// is the reference.

#include "model/lines/ScBPrinterLayout.h"
#include "model/lines/ScLayout.h"
#include "model/score/ChangedParts.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/dictionary/SymbolDictionary.h"

#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string idText(const SymbolID& id)
{
    std::ostringstream out;
    out << id.m_measure << "." << id.m_part << "." << id.m_serial;
    return out.str();
}

// Every field of every line, and the symbols a walk of the line meets.
std::vector<std::string> layoutLines(const Score& score, const ScLayout& layout)
{
    std::vector<std::string> lines;
    const auto add = [&](const char* where, std::size_t block, const ScLayoutLine& line) {
        std::ostringstream out;
        out << where << block << " #" << line.getLineNumber() << " p" << line.getPage() << "/" << line.getLineInPage()
            << " " << idText(line.getFirstId()) << "-" << idText(line.getLastId()) << " marks "
            << int{line.getMarks()} << ":";
        for (const Symbol* symbol : line.getSymbols(score))
            out << " " << idText(symbol->m_id);
        lines.push_back(out.str());
    };
    for (const ScLayoutLine& line : layout.getHeaderLines())
        add("header ", 0, line);
    for (const ScLayoutLine& line : layout.getPageTopLines())
        add("top ", 0, line);
    for (std::size_t b = 0; b < layout.getBlocks().size(); ++b) {
        for (const ScLayoutLine& line : layout.getBlocks()[b].lines())
            add("block ", b, line);
        lines.push_back("end of block");
    }
    return lines;
}

const DiWord* dictionaryEntry(SymbolCode code)
{
    return SymbolDictionary::instance().entryForCode(code);
}

class ScLayoutRecutTest : public testing::Test {
protected:
    // 30 measures of 3 parts: a line every 2 measures, a block every 6, the
    // line change of every fifth line a page change; 20 lines a page.
    ScLayoutRecutTest() : m_pageLength(currentBPrinterSettings().lines)
    {
        currentBPrinterSettings().lines = 20;
        builder.header({codes::letter(0), codes::LineChange});
        for (int m = 0; m < 30; ++m) {
            ScoreBuilder::Codes codes{codes::note(m % 7, 3), codes::note((m + 2) % 7, 3), codes::BarLine};
            if (m % 6 == 5)
                codes.push_back(codes::BlockChange);
            else if (m % 10 == 7)
                codes.push_back(codes::PageChange);
            else if (m % 2 == 1)
                codes.push_back(codes::LineChange);
            builder.measure({codes, codes, codes});
        }
        builder.blankLines(1).layout();
    }
    ~ScLayoutRecutTest() override { currentBPrinterSettings().lines = m_pageLength; }

    Score& score() { return builder.score(); }
    ScLayout& layout() { return *CurrentScore::layout(); }
    ScPart& part(int measure, int p) { return *score().getPart(measure, p); }
    void note(int measure, int p) { score().changedParts().noteForLayout(measure, p); }
    void insert(int measure, int p, int index, SymbolCode code)
    {
        part(measure, p).createSymbol(dictionaryEntry(code), index);
        note(measure, p);
    }
    void remove(int measure, int p, int index)
    {
        part(measure, p).removeSymbolAt(index);
        note(measure, p);
    }

    // Lays the lines out again after an edit and compares them with a layout
    // cut afresh; the incremental layout goes on from its own lines. Answers
    // whether the incremental build cut every line.
    bool relayOutAndCompare(const std::string& edit)
    {
        score().updateChangedLineLayout(Score::PageTopMeasure);
        const ScLayout incremental = layout();
        const std::vector<std::string> cut = layoutLines(score(), incremental);
        score().updateLineLayout(Score::PageTopMeasure);
        const std::vector<std::string> afresh = layoutLines(score(), layout());
        EXPECT_EQ(cut.size(), afresh.size()) << edit;
        for (std::size_t i = 0; i < std::min(cut.size(), afresh.size()); ++i)
            if (cut[i] != afresh[i]) {
                ADD_FAILURE() << edit << ": line " << i << " is\n  " << cut[i] << "\ninstead of\n  " << afresh[i];
                break;
            }
        layout().assign(incremental);
        return incremental.lastCutWhole();
    }

    int m_pageLength;
    FixtureDictionary dictionary;
    ScoreBuilder builder{{kStaffPart, kStaffPart, kStaffPart}};
};

TEST_F(ScLayoutRecutTest, EveryEditLeavesTheLinesOfAFreshLayout)
{
    constexpr bool Some = false;
    constexpr bool Whole = true;
    const struct {
        const char* name;
        bool whole;
        std::function<void()> edit;
    } edits[] = {
        {"nothing changed", Some, [] {}},
        {"a note typed in the middle", Some, [&] { insert(14, 1, 1, codes::note(3, 3)); }},
        {"a note typed in the first measure", Some, [&] { insert(0, 0, 0, codes::note(3, 3)); }},
        {"a note typed in the last measure", Some, [&] { insert(29, 2, 2, codes::note(3, 3)); }},
        {"a line break in the middle of a line", Some, [&] { insert(12, 1, 1, codes::LineChange); }},
        {"a line break at the end of a page", Some, [&] { insert(16, 0, 2, codes::LineChange); }},
        {"a line change deleted: two lines join", Some, [&] { remove(9, 2, 3); }},
        {"a line change made a page change", Some, [&] {
             part(3, 1).getSymbol(3)->setEntry(dictionaryEntry(codes::PageChange));
             note(3, 1);
         }},
        {"a page change made a line change", Some, [&] {
             part(7, 0).getSymbol(3)->setEntry(dictionaryEntry(codes::LineChange));
             note(7, 0);
         }},
        {"a line made non-output", Some, [&] {
             part(21, 2).getSymbol(3)->m_output_mask = 0xfffe;
             note(21, 2);
         }},
        {"a block change in a part other than the first", Some, [&] { insert(20, 2, 0, codes::BlockChange); }},
        {"that block change deleted", Some, [&] { remove(20, 2, 0); }},
        {"the last line change of a part deleted", Some, [&] { remove(29, 1, 3); }},
        {"and typed again", Some, [&] { insert(29, 1, 3, codes::LineChange); }},
        {"edits in two parts and far apart", Some, [&] {
             insert(2, 0, 0, codes::LineChange);
             insert(25, 0, 1, codes::note(1, 3));
             insert(13, 2, 2, codes::LineChange);
         }},
        {"a part-measure emptied", Some, [&] {
             while (part(18, 1).getSymbolCount() > 0)
                 remove(18, 1, 0);
         }},
        {"a block change in the first part", Whole, [&] { insert(8, 0, 0, codes::BlockChange); }},
        {"a block change of the first part deleted", Whole, [&] { remove(11, 0, 3); }},
        {"a measure appended", Whole, [&] {
             score().appendMeasureLikeLast();
             insert(score().getMeasureCount() - 1, 0, 0, codes::note(0, 3));
         }},
        {"a header line added", Whole, [&] {
             builder.header({codes::letter(2), codes::LineChange});
             note(Score::HeaderMeasure, 1);
         }},
        {"the page length changed", Whole, [&] { currentBPrinterSettings().lines = 18; }},
        {"no blank lines between blocks", Whole, [&] { score().setBlankLinesBetweenBlocks(0); }},
        {"everything noted as changed", Whole, [&] { score().changedParts().noteAllForLayout(); }},
        {"more places noted than the score keeps", Whole, [&] {
             for (std::size_t i = 0; i <= ChangedParts::kMaxLoggedPlaces; ++i)
                 note(4, 1);
         }},
        {"a note typed after all that", Some, [&] { insert(4, 1, 0, codes::note(3, 3)); }},
    };
    for (const auto& [name, whole, edit] : edits) {
        edit();
        EXPECT_EQ(relayOutAndCompare(name), whole) << name;
    }
}

// An undo step puts back a copy of the layout as it was before the edit: the
// copy goes on from the lines it holds, with every change since.
TEST_F(ScLayoutRecutTest, ALayoutPutBackGoesOnFromItsOwnLines)
{
    const ScLayout before = layout();
    insert(10, 1, 1, codes::LineChange);
    EXPECT_FALSE(relayOutAndCompare("a line break"));
    insert(22, 0, 1, codes::LineChange);
    EXPECT_FALSE(relayOutAndCompare("another line break"));
    layout().assign(before);
    remove(10, 1, 1);
    EXPECT_FALSE(relayOutAndCompare("the first undone, the layout before both put back"));

    // A layout that another score's edits were noted for, or read from a
    // file, is cut afresh.
    const ScLayout own = layout();
    ScLayout otherLines;
    {
        const CurrentScore::Restorer restorer;
        ScoreBuilder other{{kStaffPart, kStaffPart, kStaffPart}};
        for (int m = 0; m < 30; ++m)
            other.measure({{codes::note(0, 3), codes::LineChange}});
        other.layout();
        otherLines = *CurrentScore::layout();
    }
    layout().assign(otherLines);
    EXPECT_TRUE(relayOutAndCompare("the lines of another score"));
    layout().blocks();
    EXPECT_TRUE(relayOutAndCompare("the lines changed from outside"));
    layout().assign(own);
    EXPECT_FALSE(relayOutAndCompare("its own lines again"));
}

// Random edits, each compared with a fresh layout: notes, line, page and
// block changes typed and deleted anywhere, lines made non-output, several
// part-measures at once.
TEST_F(ScLayoutRecutTest, RandomEditsLeaveTheLinesOfAFreshLayout)
{
    std::mt19937 random(20261217);
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    const SymbolCode kinds[] = {codes::note(2, 3), codes::note(5, 3), codes::LineChange, codes::PageChange,
                                codes::BlockChange};
    int incremental = 0;
    for (int step = 0; step < 400; ++step) {
        std::ostringstream name;
        name << "step " << step << ":";
        for (int places = 1 + (pick(4) == 0 ? pick(3) : 0); places > 0; --places) {
            const int m = pick(score().getMeasureCount());
            const int p = pick(score().getPartCount());
            ScPart& target = part(m, p);
            const int count = target.getSymbolCount();
            const int what = pick(10);
            if (what < 4 && count > 1) {
                const int index = pick(count);
                name << " delete " << m << "/" << p << "/" << index;
                remove(m, p, index);
            } else if (what < 5 && count > 0) {
                const int index = pick(count);
                name << " output " << m << "/" << p << "/" << index;
                target.getSymbol(index)->m_output_mask ^= 1;
                note(m, p);
            } else {
                // Block changes rarely, in part 0 rarer still.
                int kind = pick(5);
                if (kind == 4 && (pick(3) != 0 || (p == 0 && pick(3) != 0)))
                    kind = pick(4);
                const int index = pick(count + 1);
                name << " insert " << kind << " at " << m << "/" << p << "/" << index;
                insert(m, p, index, kinds[kind]);
            }
        }
        if (!relayOutAndCompare(name.str()))
            ++incremental;
        if (HasFailure())
            return;
    }
    EXPECT_GT(incremental, 300) << "edits outside part 0's block changes cut only some lines";
}

} // namespace
