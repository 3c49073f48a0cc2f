#include "model/files/CFileBase.h"

#include "model/score/CurrentScore.h"
#include "model/ModelServices.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/Score.h"
#include "model/dictionary/SymbolDictionary.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kBlankCell = 's';
constexpr int kNoClef = 17;
constexpr int kProgressTotal = 100;

bool isControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20;
}

// The decimal number of the header record at [offset, offset + width); 0 when
// it lies beyond the record or holds anything but digits.
int headerNumber(const std::string& record, std::size_t offset, std::size_t width)
{
    if (record.size() < offset + width)
        return 0;
    int value = 0;
    for (std::size_t i = offset; i < offset + width; ++i) {
        const char c = record[i];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The ASCII-braille character of a file byte: a space is the blank cell, and
// lower-case letters (and the lower-case forms of [ \ ] ^ @) are the same
// cells as their upper-case forms, as many editors write them.
char cellChar(char c)
{
    if (c == ' ')
        return kBlankCell;
    if (c >= 0x60 && c <= 0x7e)
        return static_cast<char>(c - 0x20);
    return c;
}

struct BrailleLine {
    std::string cells;
    bool isEmptyPart = false;  // stands for an empty line: only the line change
};

void resetCarriedStates(ScPart& part)
{
    for (ScPartMode* mode : { &part.getStartMode(), &part.getEndMode() }) {
        const auto kana = mode->m_di_mode.m_on_bits & ScPart::KanaModeBit;
        mode->clear();
        mode->m_di_mode.m_on_bits |= kana;
        mode->m_clef = kNoClef;
    }
}

// One header or page top-line part holding the cells of a line and a line change.
std::unique_ptr<ScPart> makeLinePart(int measure, int index, const std::string& cells, int cellsPerLine)
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    auto part = std::make_unique<ScPart>(measure, index);
    part->markChanged();
    part->setLayoutMask(ScPart::AllLayouts);
    resetCarriedStates(*part);
    const std::size_t limit = cellsPerLine > 0 ? static_cast<std::size_t>(cellsPerLine) : cells.size();
    for (std::size_t i = 0; i < cells.size() && i < limit; ++i) {
        if (cells[i] == '\0')
            break;
        // Bytes that are no braille cell (non-ASCII text) have no entry and are left out.
        if (const DiWord* entry = dictionary.noteEntryForChar(cellChar(cells[i]), false, 0, false, 0))
            part->createSymbol(entry);
    }
    part->createSymbol(dictionary.noteEntryForChar(kBlankCell, false, 1, false, 1));
    return part;
}

} // namespace

CFileBase::CFileBase(FileProgress* progress, FileKind)
    : m_progress(progress)
{
}

bool CFileBase::openForRead(const std::filesystem::path& path)
{
    m_bytesInBuffer = 0;
    m_position = 0;
    m_endOfFile = false;
    return m_file.open(path);
}

void CFileBase::flushAndClose()
{
    m_file.close();
}

bool CFileBase::refill()
{
    if (m_endOfFile)
        return false;
    const long count = m_file.read(m_buffer.data(), m_buffer.size());
    if (count <= 0) {
        m_endOfFile = true;
        return false;
    }
    m_bytesInBuffer = static_cast<int>(count);
    m_position = 0;
    return true;
}

bool CFileBase::readLine(std::string& line, int& emptyLines)
{
    line.clear();
    // The run of control bytes before the line: CR LF, a lone CR and a lone LF
    // are one line end each (other control bytes only separate). The first
    // line end closes the previous line; each further one is an empty line.
    int breaks = 0;
    char previous = '\0';
    for (;;) {
        if (m_position >= m_bytesInBuffer && !refill())
            return false;
        const char c = m_buffer[static_cast<std::size_t>(m_position)];
        if (!isControl(c))
            break;
        ++m_position;
        if ((c == '\r') || (c == '\n' && previous != '\r'))
            ++breaks;
        previous = c;
    }
    emptyLines = breaks > 1 ? breaks - 1 : 0;
    for (;;) {
        if (m_position >= m_bytesInBuffer && !refill())
            return true;
        const char c = m_buffer[static_cast<std::size_t>(m_position)];
        if (isControl(c))
            return true;
        line.push_back(c);
        ++m_position;
    }
}

int CFileBase::pageLength() const
{
    // A header without a usable page length (a page needs its top line and at
    // least one line of text) takes the current embosser's.
    if (m_linesPerPage >= 2)
        return m_linesPerPage;
    return std::max(currentBPrinterSettings().lines, 1);
}

std::unique_ptr<Score> CFileBase::readScore()
{
    CurrentScore::Restorer restorer;
    auto score = std::make_unique<Score>(nullptr);
    score->init(0, false);
    readBrailleLines(*score);
    // Paged by the file's own format: the embosser settings' page length
    // would fit the page top-line parts to another page count and drop
    // lines of the file before the user is asked which format to keep.
    score->updateLineLayout(-2, pageLength());
    restorer.keep();
    return score;
}

void CFileBase::readBrailleLines(Score& score)
{
    if (m_progress) {
        m_progress->setTotal(kProgressTotal);
        m_progress->reset();
    }
    std::string record;
    int empty = 0;
    readLine(record, empty);
    m_headerValue = headerNumber(record, kHeaderValueOffset, 4);
    m_cellsPerLine = headerNumber(record, kCellsOffset, 2);
    m_linesPerPage = headerNumber(record, kLinesOffset, 2);

    std::vector<BrailleLine> lines;
    for (;;) {
        if (m_progress)
            m_progress->step();
        std::string text;
        if (!readLine(text, empty)) {
            lines.push_back({ {}, true });  // the last part of every read: only a line change
            break;
        }
        lines.insert(lines.end(), static_cast<std::size_t>(empty), BrailleLine{ {}, true });
        lines.push_back({ std::move(text), false });
    }

    const int perPage = pageLength();
    auto& header = score.getHeader();
    header.getHeaderParts().clear();
    header.getPageTopParts().clear();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const bool topLine = k % static_cast<std::size_t>(perPage) == 0;
        auto& target = topLine ? header.getPageTopParts() : header.getHeaderParts();
        const int measure = topLine ? Score::PageTopMeasure : Score::HeaderMeasure;
        target.push_back(makeLinePart(measure, static_cast<int>(target.size()), lines[k].cells, m_cellsPerLine));
    }
}
