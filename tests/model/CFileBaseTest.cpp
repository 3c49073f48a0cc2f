// BASE and NAB braille files read into header and page top-line parts.

#include "model/files/CFileBase.h"
#include "model/lines/ScBPrinterLayout.h"

#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/dictionary/SymbolDictionary.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/TestFiles.h"
#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr SymbolCode kLineChange = makeSymbolCode(eDChangeLine, 0, 0);

// The cells of a part as ASCII braille, without its closing line change.
std::string cellsOf(const ScPart& part)
{
    std::string cells;
    for (const auto& symbol : part.getSymbols()) {
        if (symbol->code() != kLineChange)
            cells += symbol->m_word ? std::string(1, symbol->m_word->getBraille()[0]) : "?";
    }
    return cells;
}

std::unique_ptr<Score> readFile(CFileBase& reader, const std::filesystem::path& file)
{
    EXPECT_TRUE(reader.openForRead(file));
    auto score = reader.readScore();
    reader.flushAndClose();
    return score;
}

std::string header(const std::string& cells, const std::string& lines)
{
    std::string record(512, ' ');
    record.replace(504, 8, "0000" + cells + lines);
    return record;
}

} // namespace

TEST(CFileBase, TheFirstLineOfEveryPageIsAPageTopLinePart)
{
    FixtureDictionary dictionary;
    CFileBase reader(nullptr, CFileBase::FileKind::Base);
    auto score = readFile(reader, testDataPath("pages.bse"));
    EXPECT_EQ(reader.headerValue(), 1);
    EXPECT_EQ(reader.cellsPerLine(), 32);
    EXPECT_EQ(reader.linesPerPage(), 22);
    // 45 lines "#A", "#B" ... and the closing empty part: list indexes 0, 22 and 44 start pages.
    const auto& tops = score->getHeader().getPageTopParts();
    const auto& headers = score->getHeader().getHeaderParts();
    ASSERT_EQ(tops.size(), 3u);
    ASSERT_EQ(headers.size(), 43u);
    EXPECT_EQ(cellsOf(*tops[0]), "#A");
    EXPECT_EQ(cellsOf(*tops[1]), "#W");
    EXPECT_EQ(cellsOf(*tops[2]), "#S");
    EXPECT_EQ(cellsOf(*headers[0]), "#B");
    EXPECT_EQ(cellsOf(*headers[42]), "");
    EXPECT_EQ(headers[42]->getSymbolCount(), 1);
    EXPECT_EQ(headers[5]->getId().m_part, 0x8000 | 5);
    EXPECT_EQ(tops[2]->getId().m_part, 0x4000 | 2);
    for (const auto* list : { &tops, &headers }) {
        for (const auto& part : *list) {
            EXPECT_TRUE(part->isChanged());
            EXPECT_EQ(part->getSymbols().back()->code(), kLineChange);
            EXPECT_EQ(part->getStartMode().m_clef, 17);
        }
    }
    EXPECT_EQ(CurrentScore::score(), score.get());
}

TEST(CFileBase, TheFilesPageTopLinesSurviveAnyEmbosserPageLength)
{
    FixtureDictionary dictionary;
    // The document asks only after reading whether to take the file's page
    // format; until then the read keeps every page top line of the file.
    for (const int embosserLines : { 12, 22, 28, 40 }) {
        SCOPED_TRACE(embosserLines);
        currentBPrinterSettings().lines = embosserLines;
        CFileBase reader(nullptr, CFileBase::FileKind::Base);
        auto score = readFile(reader, testDataPath("pages.bse"));
        const auto& tops = score->getHeader().getPageTopParts();
        ASSERT_EQ(tops.size(), 3u);
        EXPECT_EQ(cellsOf(*tops[0]), "#A");
        EXPECT_EQ(cellsOf(*tops[1]), "#W");
        EXPECT_EQ(cellsOf(*tops[2]), "#S");
        EXPECT_EQ(score->getHeader().getHeaderParts().size(), 43u);
        const auto& topLines = CurrentScore::layout()->getPageTopLines();
        ASSERT_EQ(topLines.size(), 3u);
        EXPECT_EQ(topLines[2].getFirstId(), tops[2]->getSymbols().front()->m_id);
        EXPECT_EQ(topLines[2].getLineNumber(), 44);
    }
}

TEST(CFileBase, LineEndsCellsAndOrdinaryText)
{
    FixtureDictionary dictionary;
    CFileBase reader(nullptr, CFileBase::FileKind::Nab);
    auto score = readFile(reader, testDataPath("mixed.nab"));
    EXPECT_EQ(reader.linesPerPage(), 0);
    // No page length in the header: the current embosser's 22 lines per page.
    const auto& tops = score->getHeader().getPageTopParts();
    const auto& headers = score->getHeader().getHeaderParts();
    ASSERT_EQ(tops.size(), 1u);
    std::vector<std::string> lines{ cellsOf(*tops[0]) };
    for (const auto& part : headers)
        lines.push_back(cellsOf(*part));
    // Two CR LF pairs and two LFs each give one empty line; a long line keeps
    // 32 cells; lower case reads as the same cells; a space is the blank cell;
    // bytes that are no cell are left out.
    const std::vector<std::string> expected{ "ABC", "", std::string(32, '='), "A[B]sC", "", "AB", "" };
    EXPECT_EQ(lines, expected);
}

TEST(CFileBase, EveryLineEndStyleGivesItsLines)
{
    FixtureDictionary dictionary;
    TempFolder folder;
    // The lines of the text after the header record: page top line, header
    // lines, and the closing empty line of every read.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        { "A\r\nB\r\n", { "A", "B", "" } },
        { "A\nB\n", { "A", "B", "" } },
        { "A\rB\r", { "A", "B", "" } },
        { "A\r\r\nB\r\r\n", { "A", "B", "" } },                 // CR CR LF is one line end
        { "A\r\r\r\nB", { "A", "B", "" } },                       // so is any run of CRs before LF
        { "A\r\r\n\r\r\nB\r\r\n", { "A", "", "B", "" } },       // two of them: one empty line
        { "A\r\n\r\nB", { "A", "", "B", "" } },
        { "A\n\nB", { "A", "", "B", "" } },
        { "A\r\rB", { "A", "", "B", "" } },                         // lone CRs each end a line
        { "A\n\rB", { "A", "", "B", "" } },
        { "A\r\x0c\r\nB", { "A", "", "B", "" } },                  // a form feed only separates
        // a line end across the second and third 512-byte reads
        { std::string(509, 'C') + "\r\r\nB", { std::string(32, 'C'), "B", "" } },
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(text.substr(0, 24)));
        writeFileBytes(folder.file("f.bse"), header("32", "22") + "\r\n" + text);
        CFileBase reader(nullptr, CFileBase::FileKind::Base);
        auto score = readFile(reader, folder.file("f.bse"));
        std::vector<std::string> lines;
        for (const auto& part : score->getHeader().getPageTopParts())
            lines.push_back(cellsOf(*part));
        for (const auto& part : score->getHeader().getHeaderParts())
            lines.push_back(cellsOf(*part));
        EXPECT_EQ(lines, expected);
    }
}

TEST(CFileBase, ShortOrDamagedFilesStillGiveAScore)
{
    FixtureDictionary dictionary;
    TempFolder folder;
    const std::pair<std::string, std::vector<int>> cases[] = {
        { "", { 1, 0, 0 } },                                      // empty file
        { "short header\r\nAB\r\n", { 2, 0, 0 } },              // numbers beyond the record are 0
        { header("3x", "22") + "\r\nAB", { 2, 0, 22 } },        // a number with a non-digit is 0
        { header("02", "01") + "\r\nABCD\r\nEF", { 3, 2, 1 } },  // one line per page: the embosser's paging
        { std::string("\0\0\0", 3) + header("32", "22"), { 1, 32, 22 } },
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(bytes.substr(0, 20));
        writeFileBytes(folder.file("f.bse"), bytes);
        CFileBase reader(nullptr, CFileBase::FileKind::Base);
        auto score = readFile(reader, folder.file("f.bse"));
        const int parts = static_cast<int>(score->getHeader().getPageTopParts().size()
            + score->getHeader().getHeaderParts().size());
        if (expected[0] >= 0) {
            EXPECT_EQ(parts, expected[0]);
        }
        EXPECT_EQ(reader.cellsPerLine(), expected[1]);
        EXPECT_EQ(reader.linesPerPage(), expected[2]);
    }
    CFileBase missing(nullptr, CFileBase::FileKind::Base);
    EXPECT_FALSE(missing.openForRead(folder.file("none.bse")));
}

TEST(CFileBase, AFileOverTheSizeLimitIsRefusedWithItsMessage)
{
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    platform::StringTable::setLanguage(platform::UiLanguage::English);
    TempFolder folder;
    // Long lines, of which only the first 32 cells are kept.
    std::string text = header("32", "22") + "\r\n";
    while (text.size() <= CFileBase::kMaxFileBytes)
        text += std::string(1022, 'A') + "\r\n";
    writeFileBytes(folder.file("big.bse"), text);
    CFileBase reader(nullptr, CFileBase::FileKind::Base);
    ASSERT_TRUE(reader.openForRead(folder.file("big.bse")));
    EXPECT_EQ(reader.readScore(), nullptr);
    reader.flushAndClose();
    EXPECT_EQ(prompter->lastText(), "The braille file is too large to open (1 MB at most).");
    EXPECT_EQ(CurrentScore::score(), nullptr);

    // A file just within the limit is read whole.
    text.resize(CFileBase::kMaxFileBytes);
    writeFileBytes(folder.file("limit.bse"), text);
    CFileBase limit(nullptr, CFileBase::FileKind::Base);
    auto score = readFile(limit, folder.file("limit.bse"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(prompter->boxes.size(), 1u);
    EXPECT_GT(score->getHeader().getHeaderParts().size() + score->getHeader().getPageTopParts().size(), 1020u);
}

TEST(CFileBase, OpeningRemovesWhatKilledSavesOfTheFileLeft)
{
    FixtureDictionary dictionary;
    TempFolder folder;
    const auto file = folder.file("score.bse");
    writeFileBytes(file, header("32", "22") + "\r\nAB\r\n");
    writeFileBytes(folder.file("score.bse.~a1b2c3"), "a save killed in the middle");
    platform::AtomicOutputFile running;  // a save in progress holds its temporary
    ASSERT_TRUE(running.create(file));
    CFileBase reader(nullptr, CFileBase::FileKind::Base);
    const auto score = readFile(reader, file);
    ASSERT_NE(score, nullptr);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(std::find(names.begin(), names.end(), "score.bse") != names.end());
    EXPECT_TRUE(std::find(names.begin(), names.end(), "score.bse.~a1b2c3") == names.end());
}
