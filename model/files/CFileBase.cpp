#include "model/files/CFileBase.h"

#include "model/score/CurrentScore.h"
#include "model/ModelServices.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/Score.h"
#include "model/ModelStrings.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <algorithm>

namespace {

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
    m_emptyLines = 0;
    m_bytesRead = 0;
    // Braille files are saved through a temporary too: what killed saves of
    // this one left beside it goes when it is opened.
    platform::removeStaleTemporariesOf(path);
    if (!m_file.open(path))
        return false;
    m_tooLarge = m_file.size() > kMaxFileBytes;
    return true;
}

void CFileBase::flushAndClose()
{
    m_file.close();
}

char CFileBase::brailleChar(char fileByte)
{
    // A space is the blank cell, and lower-case letters (and the lower-case
    // forms of [ \ ] ^ @) are the same cells as their upper-case forms, as
    // many editors write them.
    if (fileByte == ' ')
        return kBlankCell;
    if (fileByte >= 0x60 && fileByte <= 0x7e)
        return static_cast<char>(fileByte - 0x20);
    return fileByte;
}

bool CFileBase::refill()
{
    // A file that grows while it is read ends at the limit.
    if (m_endOfFile || m_bytesRead >= kMaxFileBytes)
        return false;
    const long count = m_file.read(m_buffer.data(), m_buffer.size());
    if (count <= 0) {
        m_endOfFile = true;
        return false;
    }
    m_bytesRead += static_cast<std::uint64_t>(count);
    m_bytesInBuffer = static_cast<int>(count);
    m_position = 0;
    return true;
}

bool CFileBase::readLine(std::string& line, int& emptyLines)
{
    line.clear();
    // The run of control bytes before the line. A run of CRs closed by an LF
    // (CR LF, and the CR CR LF some braille translators write) is one line
    // end, and so are a lone LF and a lone CR; other control bytes only
    // separate. The first line end closes the previous line; each further one
    // is an empty line.
    int breaks = 0;
    int pendingCrs = 0;
    for (;;) {
        if (m_position >= m_bytesInBuffer && !refill())
            return false;
        const char c = m_buffer[static_cast<std::size_t>(m_position)];
        if (!isControl(c))
            break;
        ++m_position;
        if (c == '\r') {
            ++pendingCrs;
        } else if (c == '\n') {
            ++breaks;
            pendingCrs = 0;
        } else {
            breaks += pendingCrs;
            pendingCrs = 0;
        }
    }
    breaks += pendingCrs;
    emptyLines = breaks > 1 ? breaks - 1 : 0;
    m_emptyLines = emptyLines;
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

void CFileBase::readHeaderRecord()
{
    std::string record;
    int emptyLines = 0;
    readLine(record, emptyLines);
    m_headerValue = headerNumber(record, kHeaderValueOffset, 4);
    m_cellsPerLine = headerNumber(record, kCellsOffset, 2);
    m_linesPerPage = headerNumber(record, kLinesOffset, 2);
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
    if (m_tooLarge) {
        platform::MsgBox::show(platform::StringTable::load(model_strings::kBrailleFileTooLarge), platform::MbButtons::Ok,
                               platform::MbIcon::Warning);
        return nullptr;
    }
    CurrentScore::Restorer restorer;
    auto score = std::make_unique<Score>(nullptr);
    score->init(0, false);
    score->readBrailleFile(*this);
    restorer.keep();
    return score;
}
