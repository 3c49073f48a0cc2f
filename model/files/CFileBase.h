#pragma once

// The reader of braille text files of two outside formats, BASE (".bse") and
// NAB (".nab"): a header record giving the page format, then one line of
// ASCII braille per braille line. Each line becomes a header-line part of a
// new score (the first line of every page a page top-line part) holding one
// dictionary symbol per cell and a line change at its end.

#include "platform/files/DataFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class FileProgress;
class Score;

class CFileBase {
public:
    enum class FileKind { Base, Nab };

    // Positions of the page format in the header record.
    static constexpr std::size_t kHeaderValueOffset = 504;
    static constexpr std::size_t kCellsOffset = 508;
    static constexpr std::size_t kLinesOffset = 510;
    static constexpr int kBufferSize = 512;
    // The largest file read: over a thousand braille pages. Every cell
    // becomes a symbol of its own, so a larger file would take memory far
    // beyond its size.
    static constexpr std::uint64_t kMaxFileBytes = 1U << 20;

    CFileBase(FileProgress* progress, FileKind kind);

    bool openForRead(const std::filesystem::path& path);
    // A new score holding the file's lines, made the current score; none
    // (after telling the user) when the file is too large.
    std::unique_ptr<Score> readScore();
    void flushAndClose();

    // The page format of the header record (0 where it holds no number).
    int headerValue() const { return m_headerValue; }
    int cellsPerLine() const { return m_cellsPerLine; }
    int linesPerPage() const { return m_linesPerPage; }

    // Reads the header record, the file's first line, and takes the page
    // format from it.
    void readHeaderRecord();
    // The next line and the number of empty lines before it; false at the end
    // of the file.
    bool readLine(std::string& line, int& emptyLines);
    // The number of empty lines before the last line read.
    int emptyLineCount() const { return m_emptyLines; }
    // The lines per page the read is paged by.
    int pageLength() const;
    // The progress the read reports to; null when nobody watches.
    FileProgress* progress() const { return m_progress; }

    // The ASCII-braille character of a file byte.
    static char brailleChar(char fileByte);
    static constexpr char kBlankCell = 's';

private:
    bool refill();

    FileProgress* m_progress;
    platform::InputFile m_file;
    std::array<char, kBufferSize> m_buffer{};
    int m_bytesInBuffer = 0;
    int m_position = 0;
    bool m_endOfFile = false;
    bool m_tooLarge = false;
    std::uint64_t m_bytesRead = 0;
    int m_emptyLines = 0;
    int m_headerValue = 0;
    int m_cellsPerLine = 0;
    int m_linesPerPage = 0;
};
