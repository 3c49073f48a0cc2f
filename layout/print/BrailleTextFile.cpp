/*
 * Saves a laid-out document as a braille text file: it creates the file, writes a header for two
 * of the kinds, lets the layout draw into a BOutNABCC printer, and commits only when every step
 * worked. The printer's bytes pass through TextFileStream, which gathers them in memory, so the
 * flush has to come after the printer's close, which may still add a newline, and before the
 * commit.
 */
#include "layout/print/BrailleTextFile.h"

#include "layout/page/GlLayout.h"
#include "layout/print/BOutNABCC.h"
#include "layout/print/BrailleOutputStream.h"

#include "model/lines/ScBPrinterLayout.h"
#include "platform/files/DataFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kHeaderSpaces = 504;
constexpr std::size_t kBufferSize = 64 * 1024;

// A text stream over the file being saved: newlines become CR LF.
class TextFileStream : public BrailleOutputStream {
public:
    explicit TextFileStream(platform::AtomicOutputFile& file) : m_file(file) {}

    bool write(std::string_view bytes) override
    {
        if (!m_reason.empty())
            return false;
        for (const char c : bytes) {
            if (c == '\n')
                m_buffer += '\r';
            m_buffer += c;
        }
        // The buffer may run past its limit by one write, as it is emptied only after the bytes
        // are added.
        return m_buffer.size() < kBufferSize || flush();
    }

    bool flush()
    {
        if (!m_reason.empty())
            return false;
        if (!m_file.write(m_buffer.data(), m_buffer.size())) {
            // EIO stands in when the file gives no error number, so that a reason is always
            // stored: a non-empty reason is what marks this stream as failed.
            m_reason = std::strerror(m_file.errorNumber() != 0 ? m_file.errorNumber() : EIO);
            return false;
        }
        m_buffer.clear();
        return true;
    }

    std::string failureReason() const override { return m_reason; }

private:
    platform::AtomicOutputFile& m_file;
    std::string m_buffer;
    std::string m_reason;
};

std::string fileHeader(int pages, int cells, int lines)
{
    char numbers[64];
    // 12 pages of 32 cells by 25 lines give 00123225. The widths are minimums, so larger numbers
    // lengthen the header.
    std::snprintf(numbers, sizeof numbers, "%04d%2d%2d\n", pages, cells, lines);
    return std::string(kHeaderSpaces, ' ') + numbers;
}

} // namespace

bool saveBrailleText(const std::filesystem::path& file, BrailleTextKind kind, GlLayout& layout,
    const ScBPrinterLayout& printerLayout, int pageCount, std::string& failureReason)
{
    platform::AtomicOutputFile output;
    if (!output.create(file)) {
        failureReason = std::strerror(output.errorNumber() != 0 ? output.errorNumber() : EIO);
        return false;
    }
    TextFileStream stream(output);
    if ((kind == BrailleTextKind::Bse || kind == BrailleTextKind::Nab)
        && !stream.write(fileHeader(pageCount, printerLayout.m_cells, printerLayout.m_lines))) {
        failureReason = stream.failureReason();
        return false;
    }
    BOutNABCC printer;
    printer.textMode = kind == BrailleTextKind::Txt ? 1 : 0;
    printer.openTextFile(&stream, &printerLayout);
    // The printer is both a drawing context and a braille device; the cast picks the second.
    layout.draw(static_cast<BrailleDevice&>(printer));
    printer.close();
    if (printer.failed() || !stream.flush()) {
        failureReason = printer.failed() ? printer.failureReason() : stream.failureReason();
        return false;
    }
    if (!output.commit()) {
        failureReason = std::strerror(output.errorNumber() != 0 ? output.errorNumber() : EIO);
        return false;
    }
    return true;
}
