#pragma once

// The program's own score files: a data file (".tdo") holds one score, a music
// file (".tdm") the same followed by every event of the document's song. Both
// are text token streams: a header, the table of stored classes with their
// versions, the score as a tree of object records (each written by its
// class's serialise operation, see ScoreSerializer), and for a music file an
// end marker and the raw song records. Strings are Shift-JIS in the file and
// UTF-8 in memory.
//
// Reading is bounded: every token, count, length and value is checked, and a
// damaged file throws TDMReadException; a save goes to a temporary file that
// replaces the target only when everything was written.

#include "platform/files/DataFile.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FileProgress;
class Score;
class SongServices;

// A damaged score file: a value, token or record that cannot be what the
// program wrote.
class TDMReadException : public std::exception {
public:
    const char* what() const noexcept override { return "damaged score file"; }
};

// Refused save: a text the file format cannot hold (see CDWArchive::writeString).
class ArchiveWriteError : public std::exception {
public:
    const char* what() const noexcept override { return "score file cannot hold the data"; }
};

// The stored classes and their versions: the table written into every file,
// and the table read from a file.
class ArchiveClassTable {
public:
    static constexpr int kClassCount = 31;
    struct Entry {
        const char* name;
        std::uint16_t version;
    };
    // The classes this program writes, by class id.
    static const std::array<Entry, kClassCount>& written();

    void fillWritten();
    void clear();
    void add(std::string name, std::uint16_t version);
    int count() const { return static_cast<int>(m_versions.size()); }
    // Throws TDMReadException for an id the table does not hold.
    std::uint16_t version(int classId) const;

private:
    std::vector<std::string> m_names;
    std::vector<std::uint16_t> m_versions;
};

class CDWArchive {
public:
    // The record buffer of the format: the longest token written, and the
    // unit whose filling decides the newline that closes the data part.
    static constexpr int kBufferSize = 512;
    static constexpr int kMaxStringBytes = 511;
    static constexpr int kMaxTextLineBytes = 512;
    static constexpr const char* kFileVersion = "4.96";
    static constexpr const char* kFormatVersion = "FVersion=4.60";
    static constexpr const char* kDictionaryVersion = "D5.0495";
    static constexpr const char* kOldestVersion = "Version=0.00";
    static constexpr const char* kDataFileKind = "DotwenDataFile";
    static constexpr const char* kMusicFileKind = "DotwenMusicFile";
    static constexpr const char* kEndMarker = "EndDotwenDataPart";

    // Limits of the tokens read back.
    static constexpr int kReferenceTokenLimit = 10;
    static constexpr int kNumberTokenLimit = 19;
    static constexpr int kDoubleTokenLimit = 99;
    static constexpr int kHeaderTokenLimit = 20;
    static constexpr int kEndMarkerTokenLimit = 999;

    explicit CDWArchive(FileProgress* progress);
    ~CDWArchive();
    CDWArchive(const CDWArchive&) = delete;
    CDWArchive& operator=(const CDWArchive&) = delete;

    // ---- opening and closing: 1 success, 0 failure ----
    // Open for reading and read the header and the class table. A damaged
    // header or class table fails the open. Opening first removes the
    // temporaries that saves of the file killed in the middle left beside it.
    int openDataFile(const std::filesystem::path& path);
    // Refuses a newer program's file with its message; with the probe flag set
    // that check is all it does.
    int openMusicFile(const std::filesystem::path& path);
    // Start a save: the header goes to a temporary file beside the target.
    int createDataFile(const std::filesystem::path& path);
    int createMusicFile(const std::filesystem::path& path);
    // Writing: writes what waits in the buffer and replaces the target by the
    // written file; false (target untouched) when any write failed. Reading:
    // closes the file (true). With `keep`, the written file stays locked
    // for as long as the lock is held (a backup in use).
    bool flushAndClose(platform::FileLock* keep = nullptr);
    // Why the save failed, as the system says it ("Permission denied", "No
    // space left on device"); empty while nothing failed.
    std::string failureReason() const;

    // ---- the score (defined with the score records) ----
    // The score of the file, with the song part of a music file read into the
    // song stream. Throws TDMReadException for a damaged file; the current
    // score is then the one before the call.
    std::unique_ptr<Score> readScore();
    // Writes the score and, for a music file, the song. False when a write
    // failed (the write error is shown, with the path and the reason); throws
    // ArchiveWriteError when the score holds a text the format cannot store
    // or a list longer than its stored count can hold.
    bool writeScore(Score& score);

    // The parts of writeScore and readScore around the score record: after the
    // record, write what waits in the buffer and, for a music file, the end
    // marker and the song (false when a write failed); after reading the
    // record, read the song part of a music file into the song stream.
    bool finishDataPart();
    void readSongPart();

    // ---- header and state ----
    const std::string& fileKind() const { return m_slots[0]; }
    const std::string& fileVersion() const { return m_slots[1]; }
    const std::string& formatVersion() const { return m_slots[2]; }
    const std::string& dictionaryVersion() const { return m_slots[3]; }
    bool partTypeFault() const { return m_partTypeFault; }
    void setPartTypeFault() { m_partTypeFault = true; }
    void setSongStream(SongServices* song) { m_song = song; }
    SongServices* songStream() const { return m_song; }
    void setProbe(bool probe) { m_probe = probe; }
    bool isStoring() const { return m_storing; }
    bool lengthPrefix() const { return m_lengthPrefix; }
    void setLengthPrefix(bool on) { m_lengthPrefix = on; }
    FileProgress* progress() const { return m_progress; }
    // The stored version of a class in the file being read; this program's
    // version while writing. Throws TDMReadException for an unknown id.
    std::uint16_t getClassVersion(int classId) const;
    // The file's name ends with ".tdm" (any case).
    bool isMusicFile() const;
    static bool isMusicFileName(const std::filesystem::path& path);
    // Reads one token and compares it with the end marker.
    bool isEndOfScoreData();
    // A file version not newer than this program's.
    static bool isReadableVersion(std::string_view fileVersion);

    // ---- primitives of the records; readers throw TDMReadException on damage ----
    std::uint16_t readWord();
    std::int32_t readInt();
    std::uint32_t readUInt();
    std::int8_t readChar();
    double readDouble();
    // Shift-JIS in the file, UTF-8 returned.
    std::string readString();
    // Exactly `count` raw bytes (grown as they arrive, so a damaged count never
    // allocates more than the file holds).
    std::string readBytes(std::size_t count);
    // The next token; false at the end of the file or when it is longer than `limit`.
    bool readToken(std::string& token, int limit);

    void writeWord(std::uint16_t value);
    void writeInt(std::int32_t value);
    void writeUInt(std::uint32_t value);
    void writeChar(std::int8_t value);
    void writeDouble(double value);
    // Throws ArchiveWriteError for a text longer than 511 bytes in Shift-JIS
    // or one holding a character Shift-JIS cannot represent.
    void writeString(std::string_view utf8);
    void writeNewline() { writeToken("\n"); }
    void writeComma() { writeToken(","); }
    // Both write into the buffer in place while it has room: a score file is
    // mostly short tokens.
    void writeBytes(const void* bytes, std::size_t count)
    {
        if (count < m_buffer.size() - static_cast<std::size_t>(m_bufferPosition)) {
            std::memcpy(m_buffer.data() + m_bufferPosition, bytes, count);
            m_bufferPosition += static_cast<int>(count);
            m_bufferedBytes += count;
            return;
        }
        writeBlocks(bytes, count);
    }
    // A token longer than the record buffer is not written.
    void writeToken(std::string_view text)
    {
        if (text.size() <= static_cast<std::size_t>(kBufferSize))
            writeBytes(text.data(), text.size());
    }

    // ---- object references ----
    struct ObjectRef {
        int classId = 0;
        int index = 0;
        bool seen = false;
        void* object = nullptr;  // the registered object of a seen reference, or null
        int registeredClass = -1;
    };
    // Writes the reference line; true when this is the object's first
    // appearance, so that its record must follow.
    bool writeObjectRef(const void* object, int classId);
    // Reads a reference line. For a first appearance the object gets the next
    // index; the caller registers it (registerObject) before reading its record.
    ObjectRef readObjectRef();
    void registerObject(int index, void* object, int classId);

private:
    bool openForRead(const std::filesystem::path& path);
    int createFile(const std::filesystem::path& path, const char* kind);
    bool readHeader();
    // The class table after the header: 1, or 0 with the file closed.
    int readClassTable();
    void writeHeader(const char* kind);
    bool refill();
    void flushBuffer();
    void writeBlocks(const void* bytes, std::size_t count);
    void writeDirect(const void* bytes, std::size_t count);
    std::string needToken(int limit);
    // The next token into `out` (room for `limit` bytes): its length, or -1
    // at the end of the data or when it is longer than the limit.
    int readTokenInto(char* out, int limit);
    std::int64_t readNumber(int limit, std::int64_t low, std::int64_t high);
    void writeNumber(std::int64_t value);

    FileProgress* m_progress;
    SongServices* m_song = nullptr;
    std::filesystem::path m_path;
    platform::InputFile m_input;
    platform::AtomicOutputFile m_output;

    // Reads and writes go to the file in large blocks; what the file holds
    // still follows the 512-byte record buffer (see finishDataPart).
    static constexpr std::size_t kIoBlockSize = 64 * 1024;
    std::vector<char> m_buffer = std::vector<char>(kIoBlockSize);
    int m_bufferPosition = 0;  // writing: bytes waiting
    std::uint64_t m_bufferedBytes = 0;  // writing: bytes that went through the buffer
    int m_bytesInBuffer = 0;   // reading: bytes of the last read
    int m_cursor = 0;          // reading: next unread byte
    bool m_endOfFile = false;

    ArchiveClassTable m_classTable;
    std::array<std::string, 4> m_slots;
    std::unordered_map<const void*, std::uint16_t> m_writeMap;
    struct ReadEntry {
        void* object = nullptr;
        int classId = -1;
    };
    // Indexed by the object's read number: one slot per object, no node each.
    std::vector<ReadEntry> m_readTable;
    ReadEntry& readEntry(int index);
    std::uint16_t m_writeCounter = 0;
    std::uint16_t m_readCounter = 0;

    bool m_probe = false;
    bool m_storing = false;
    bool m_lengthPrefix = true;
    bool m_partTypeFault = false;
    bool m_writeFailed = false;
};
