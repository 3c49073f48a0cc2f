// The line layouts (classes 2, 3, 6 and 4: all layouts, one layout, a block,
// a line) and the printer layouts: the embosser's (class 19) and the staff
// print layout (class 21).

#include "model/files/ScoreSerializer.h"

#include "model/files/CDWArchive.h"
#include "model/score/ConstantTables.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// The embosser's dot metrics are stored in thousandths.
constexpr double kMetricScale = 1000.0;
// The layout index stored for a score that is not the current one.
constexpr int kDefaultLayoutIndex = 1;

// Both language versions need their placeholders in the same order (model name, cells and lines of
// the file, then the same three of the current setting), because fillQuestion hands out its values
// purely by position.
constexpr std::string_view kLayoutQuestionJapanese =
    "ファイルに書かれている点字プリンタの設定と、ドットウェンに設定されている点字プリンタの設定が異なります。\n"
    "ファイル：%s, %dマス, %d行\nドットウェン：%s, %dマス, %d行\n"
    "ファイル中の点字プリンタ設定を読み込む場合は「はい」を、現在のドットウェンの点字プリンタ設定のままにする場合は「いいえ」を押してください。";
constexpr std::string_view kLayoutQuestionEnglish =
    "The braille printer setting written in the file differs from the braille printer setting of Dotwen.\n"
    "File: %s, %d cells, %d lines\nDotwen: %s, %d cells, %d lines\n"
    "Press Yes to take the braille printer setting of the file, or No to keep the current setting of Dotwen.";

// Gives an empty name for a model outside the name table, so a number the table lacks leaves a
// blank in the question instead of indexing past the end.
std::string modelName(int model)
{
    if (model < 0 || model >= static_cast<int>(kEmbosserModelNames.size()))
        return {};
    return std::string(kEmbosserModelNames[static_cast<std::size_t>(model)]);
}

// The question text with its %s and %d filled in order.
std::string fillQuestion(const std::vector<std::string>& values)
{
    // Walks the pattern once and appends to a separate string, so a percent sign inside an
    // inserted value is never taken for a placeholder. With the values "A" and "32", the pattern
    // "File: %s, %d cells" becomes "File: A, 32 cells".
    std::string text;
    std::size_t next = 0;
    const std::string_view pattern = platform::localeText(kLayoutQuestionJapanese, kLayoutQuestionEnglish);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // %s and %d are treated alike, since every value arrives as text already. A percent sign
        // at the very end, or before another letter, is copied as it stands.
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
            // A placeholder beyond the last value becomes empty text, and values left over are
            // ignored.
            text += next < values.size() ? values[next++] : std::string();
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// Rounds to the nearest thousandth, so 1.25 gives 1250. The clamp comes before the cast because
// converting a double outside the range of int32 is undefined. The narrower limit of a word is
// enforced afterwards by writeWordValue, which refuses the save.
std::int32_t metricToInt(float value)
{
    const double scaled = std::round(static_cast<double>(value) * kMetricScale);
    return static_cast<std::int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

// The inverse of metricToInt: 1250 gives 1.25. The scale is a double, so the division keeps its
// fraction; the largest metric a word can carry is 65.535.
float metricFromWord(std::uint16_t word)
{
    return static_cast<float>(word / kMetricScale);
}

} // namespace

// ---- writing ----

void ScoreSerializer::writeLayouts(Score& score)
{
    openRecord(kAllLayout);
    m_archive.writeComma();
    // Only the current score has a live layout index; any other score gets the fixed default.
    // readLayouts refuses an index outside the layout count, so the value stored here has to stay
    // within it.
    m_archive.writeInt(CurrentScore::score() == &score ? CurrentScore::layoutIndex() : kDefaultLayoutIndex);
    // The layouts follow as bare records without reference lines or a count. The reader relies on
    // the same LayoutCount and the same order.
    for (int i = 0; i < ScAllLayout::LayoutCount; ++i)
        writeLayout(score.getLayout(i));
}

void ScoreSerializer::writeLayout(const ScLayout& layout)
{
    CDWArchive& a = m_archive;
    openRecord(kLayout);
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(layout.getSetUp()));
    a.writeComma();
    writeWordValue(layout.getSpare());
    a.writeComma();
    writeWordValue(layout.getLayoutMode());
    a.writeComma();
    a.writeInt(layout.getPartCount());
    a.writeNewline();
    // Page-top lines go first, then header lines. Nothing in the file tells the two lists apart,
    // so readLayout must take them in this order.
    for (const auto* lines : { &layout.getPageTopLines(), &layout.getHeaderLines() }) {
        a.writeNewline();
        writeCount(lines->size());
        // The loop variable is a reference so that the address given to writeObjectRef is that of
        // the stored line. A copy would offer the address of a loop temporary instead.
        for (const ScLayoutLine& line : *lines) {
            if (a.writeObjectRef(&line, kLayoutLine))
                writeLayoutLine(line);
        }
    }
    a.writeNewline();
    writeCount(layout.getBlocks().size());
    for (const ScLayoutBlock& block : layout.getBlocks()) {
        // The record is written only when writeObjectRef returns true. The reader accepts nothing
        // but new objects here, so each block must appear in the archive for the first time.
        if (a.writeObjectRef(&block, kLayoutBlock))
            writeLayoutBlock(block);
    }
}

void ScoreSerializer::writeLayoutBlock(const ScLayoutBlock& block)
{
    // A block's record holds just its list of lines. Version 0 had two integers before the list,
    // which readLayoutBlock still reads and drops.
    openRecord(kLayoutBlock);
    m_archive.writeNewline();
    writeCount(block.lines().size());
    for (const ScLayoutLine& line : block.lines()) {
        if (m_archive.writeObjectRef(&line, kLayoutLine))
            writeLayoutLine(line);
    }
}

void ScoreSerializer::writeLayoutLine(const ScLayoutLine& line)
{
    CDWArchive& a = m_archive;
    openRecord(kLayoutLine);
    a.writeComma();
    // The line number is stored first, although the ScLayoutLine constructor takes it last;
    // readLayoutLine does the reordering.
    a.writeInt(line.getLineNumber());
    a.writeComma();
    a.writeWord(static_cast<std::uint16_t>(line.getPage()));
    a.writeComma();
    a.writeWord(static_cast<std::uint16_t>(line.getLineInPage()));
    a.writeComma();
    writeSymbolId(line.getFirstId());
    writeSymbolId(line.getLastId());
}

void ScoreSerializer::writeBPrinterLayout(const ScBPrinterLayout& layout)
{
    CDWArchive& a = m_archive;
    openRecord(kBPrinterLayout);
    a.writeComma();
    writeWordValue(layout.m_model);
    a.writeComma();
    writeWordValue(layout.m_paper);
    a.writeComma();
    writeWordValue(layout.m_cells);
    a.writeComma();
    writeWordValue(layout.m_lines);
    a.writeComma();
    // Lengths pass through metricToInt, while the chord angle after them is stored as a plain
    // number. readEmbosserMetrics mirrors this mix, so a change of scale or order has to be made
    // in both.
    writeWordValue(metricToInt(layout.m_dot_radius));
    a.writeComma();
    writeWordValue(layout.m_chord_angle);
    for (float metric : { layout.m_dot_pitch_across, layout.m_cell_gap, layout.m_dot_pitch_down, layout.m_line_gap }) {
        a.writeComma();
        writeWordValue(metricToInt(metric));
    }
    a.writeComma();
    a.writeComma();
    a.writeWord(layout.m_page_width);
    a.writeComma();
    a.writeWord(layout.m_page_height);
}

void ScoreSerializer::writeSPrinterLayout(const ScSPrinterLayout& layout)
{
    CDWArchive& a = m_archive;
    // The six fields carry no tags, so their order is the only thing that lets readSPrinterLayout
    // put each value back in its place.
    openRecord(kSPrinterLayout);
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(layout.m_print_mode));
    a.writeComma();
    a.writeInt(layout.m_word2);
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(layout.m_auto_systems));
    a.writeComma();
    a.writeUInt(static_cast<std::uint32_t>(layout.m_auto_measures));
    a.writeComma();
    a.writeInt(layout.m_systems_per_page);
    a.writeComma();
    a.writeInt(layout.m_measures_per_line);
}

// ---- reading ----

void ScoreSerializer::readLayouts(Score& score)
{
    skipClassWord();
    // The index is checked before any layout is read, because it later selects a layout through
    // getLayout. A value below 0 or from LayoutCount upwards ends the read with TDMReadException.
    const int current = m_archive.readInt();
    if (current < 0 || current >= ScAllLayout::LayoutCount)
        throw TDMReadException();
    for (int i = 0; i < ScAllLayout::LayoutCount; ++i)
        readLayout(score.getLayout(i));
    // Done after the loop, so that the layout made current has already been filled from the file.
    CurrentScore::setLayout(current, &score.getLayout(current));
}

void ScoreSerializer::readLayout(ScLayout& layout)
{
    CDWArchive& a = m_archive;
    skipClassWord();
    const int setUp = a.readInt();
    const int spare = a.readWord();
    const int mode = a.readWord();
    const int partCount = a.readInt();
    // Version 0 stored one number per part after the part count. They are not used, but must be
    // consumed: with a part count of 3, skipping this would make the next three reads take the
    // wrong values.
    if (version(kLayout) == 0) {
        for (int i = 0; i < partCount; ++i)
            (void)a.readUInt();
    }
    // Blocks are appended further down, so the layout has to be emptied before anything from the
    // file goes in.
    layout.clear();
    layout.setRange(setUp, partCount, mode);
    layout.setSpare(spare);
    layout.setPageTopLines(readLayoutLines());
    layout.setHeaderLines(readLayoutLines());
    const int blocks = a.readWord();
    for (int b = 0; b < blocks; ++b) {
        // The reference index is registered with a null object, as the block is built by value and
        // then moved into the layout; there is no lasting address to register yet.
        expectNewObject(kLayoutBlock, nullptr);
        layout.blocks().push_back(readLayoutBlock());
    }
}

ScLayoutBlock ScoreSerializer::readLayoutBlock()
{
    CDWArchive& a = m_archive;
    skipClassWord();
    if (version(kLayoutBlock) == 0) {
        (void)a.readInt();
        (void)a.readInt();
    }
    ScLayoutBlock block;
    const int lines = a.readWord();
    for (int i = 0; i < lines; ++i) {
        expectNewObject(kLayoutLine, nullptr);
        block.lines().push_back(readLayoutLine());
    }
    return block;
}

// Serves both the page-top and the header list: a count, then a reference line and a record for
// each entry. A count of 0 gives an empty list.
std::vector<ScLayoutLine> ScoreSerializer::readLayoutLines()
{
    std::vector<ScLayoutLine> lines;
    const int count = m_archive.readWord();
    for (int i = 0; i < count; ++i) {
        expectNewObject(kLayoutLine, nullptr);
        lines.push_back(readLayoutLine());
    }
    return lines;
}

ScLayoutLine ScoreSerializer::readLayoutLine()
{
    skipClassWord();
    // Each field is read in a statement of its own. Reading inside the constructor call would
    // leave the order of the reads to the compiler, as C++ does not fix the evaluation order of
    // arguments.
    const int number = m_archive.readInt();
    const int page = m_archive.readWord();
    const int lineInPage = m_archive.readWord();
    const SymbolID first = readSymbolId();
    const SymbolID last = readSymbolId();
    return ScLayoutLine(page, lineInPage, first, last, number);
}

void ScoreSerializer::readBPrinterLayout(ScBPrinterLayout& layout)
{
    CDWArchive& a = m_archive;
    skipClassWord();
    int model = a.readWord();
    int paper = a.readWord();
    int cells = 0;
    int lines = 0;
    // From version 1 on the record also holds cells, lines and the dot metrics. Version 0 ends
    // after model and paper, so reading more there would run into the following data.
    if (version(kBPrinterLayout) >= 1) {
        cells = a.readWord();
        lines = a.readWord();
        readEmbosserMetrics(layout);
        // A model or paper outside the embosser table (a damaged file) is
        // made consistent before anything looks it up.
        if (!ScBPrinterLayout::isKnown(model, paper))
            ScBPrinterLayout::normalize(model, paper, cells, lines);
    } else {
        // Cells and lines go in as 0 here, since the old record has none. The metrics it lacks are
        // set to 0 as well, so no earlier values remain in the layout.
        ScBPrinterLayout::normalize(model, paper, cells, lines);
        layout.m_dot_radius = layout.m_dot_pitch_across = layout.m_cell_gap = 0;
        layout.m_dot_pitch_down = layout.m_line_gap = 0;
        layout.m_chord_angle = 0;
        layout.m_page_width = layout.m_page_height = 0;
    }
    // These four must be in place before chooseEmbosser runs, because it compares the layout's own
    // fields with the current setting.
    layout.m_model = model;
    layout.m_paper = paper;
    layout.m_cells = cells;
    layout.m_lines = lines;
    chooseEmbosser(layout);
}

void ScoreSerializer::readEmbosserMetrics(ScBPrinterLayout& layout)
{
    CDWArchive& a = m_archive;
    layout.m_dot_radius = metricFromWord(a.readWord());
    layout.m_chord_angle = a.readWord();
    for (float* metric :
        { &layout.m_dot_pitch_across, &layout.m_cell_gap, &layout.m_dot_pitch_down, &layout.m_line_gap })
        *metric = metricFromWord(a.readWord());
    layout.m_page_width = a.readWord();
    layout.m_page_height = a.readWord();
}

void ScoreSerializer::chooseEmbosser(ScBPrinterLayout& layout)
{
    const BPrinterSettings current = currentBPrinterSettings();
    // The paper is not compared: a file that differs only in paper raises no question and keeps
    // its own paper.
    if (layout.m_model == current.model && layout.m_cells == current.cells && layout.m_lines == current.lines)
        return;
    const std::string question = fillQuestion({ modelName(layout.m_model), std::to_string(layout.m_cells),
        std::to_string(layout.m_lines), modelName(current.model), std::to_string(current.cells),
        std::to_string(current.lines) });
    const int answer = platform::MsgBox::show(question, platform::MbButtons::YesNo, platform::MbIcon::Information);
    // Only a Yes keeps the file's setting. Any other answer replaces model, paper, cells and lines
    // together, so the four always come from one source.
    if (answer == platform::IDYES) {
        layout.setLayout(layout.m_model, layout.m_paper, layout.m_cells, layout.m_lines);
    } else {
        layout.m_model = current.model;
        layout.m_paper = current.paper;
        layout.m_cells = current.cells;
        layout.m_lines = current.lines;
    }
}

void ScoreSerializer::readSPrinterLayout(ScSPrinterLayout& layout)
{
    // Scores before version 2 stored no staff print layout: the defaults stand.
    if (version(kScore) < 2)
        return;
    // Must stay behind the version test. An older file has no record here, not even a class word,
    // so the test uses the score's version and returns before anything is consumed.
    skipClassWord();
    layout.m_print_mode = m_archive.readWord();
    layout.m_word2 = m_archive.readWord();
    layout.m_auto_systems = m_archive.readWord();
    layout.m_auto_measures = m_archive.readWord();
    layout.m_systems_per_page = m_archive.readWord();
    layout.m_measures_per_line = m_archive.readWord();
}
