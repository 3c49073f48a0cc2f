/*
 * Reads and writes score files as text tokens between separators, with a binary song part after
 * the end marker in .tdm files. Opening for reading goes through the header and usually the class
 * table, whose versions tell which form each class was stored in; creating a file writes both at
 * once. Reading and writing share m_buffer, so an archive does one of them at a time, as m_storing
 * says. Objects are written once and later named by number, which works only if both sides meet
 * them in the same order. Written data is committed only by flushAndClose().
 */
#include "model/files/CDWArchive.h"

#include "model/ModelServices.h"
#include "platform/encoding/Cp932.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr std::string_view kWriteErrorJapanese = "ファイル出力エラーが発生しました。";
constexpr std::string_view kWriteErrorEnglish = "An error occurred while writing the file.";
constexpr std::string_view kNewerVersionJapanese =
    "現在のバージョンより新しいバージョンで作成したファイルは、読込めません。\nドットウェンを再起動してください";
constexpr std::string_view kNewerVersionEnglish =
    "A file made by a newer version of Dotwen cannot be read.\nPlease restart Dotwen.";

// The stored classes, by class id, with the versions this program writes.
// Entry 30 repeats the name of entry 29; no record of class 30 exists.
constexpr std::array<ArchiveClassTable::Entry, ArchiveClassTable::kClassCount> kWrittenClasses{ {
    { "Score", 9 },
    { "ScPartType", 12 },
    { "ScAllLayout", 0 },
    { "ScLayout", 1 },
    { "ScLayoutLine", 0 },
    { "SymbolID", 0 },
    { "ScLayoutBlock", 1 },
    { "ScAllHeader", 0 },
    { "ScPart", 1 },
    { "ScPartMode", 3 },
    { "DiMode", 1 },
    { "SNoteAttrMode", 6 },
    { "Symbol", 5 },
    { "SNoteAttr", 1 },
    { "SyRest", 4 },
    { "SyNote", 4 },
    { "SyNoteMode", 2 },
    { "ScMeasure", 3 },
    { "DiWord", 1 },
    { "ScBPrinterLayout", 1 },
    { "ScMMSRecord", 0 },
    { "ScSPrinterLayout", 1 },
    { "SyBeatGroup", 2 },
    { "ScHeaderType", 2 },
    { "ScPartInfo", 4 },
    { "ScStartSymbolInfo", 4 },
    { "ScOption", 4 },
    { "SyPitchOctave", 4 },
    { "ScTempLine", 4 },
    { "ScTempLineName", 4 },
    { "ScTempLineName", 0 },
} };

// Bytes between the length and the text of a words event's payload.
constexpr std::size_t kWordsFiller = 4;

// A run of these counts as one break, since the token readers skip separators until a token has
// begun; a token can therefore never be empty or hold a space.
bool isSeparator(char c)
{
    return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r';
}

bool isMetaKind(std::uint8_t kind)
{
    return kind >= AeKind::TextMetaFirst && kind <= AeKind::TextMetaLast;
}

// Bytes 01 02 00 00 give 0x0201, or 513. The unsigned cast keeps a byte above 127 from spreading
// its sign over the higher bits; the caller must have four bytes from offset on.
std::uint32_t littleEndian32(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return value;
}

std::array<char, 4> littleEndianBytes(std::uint32_t value)
{
    return { static_cast<char>(value & 0xff), static_cast<char>(value >> 8 & 0xff),
        static_cast<char>(value >> 16 & 0xff), static_cast<char>(value >> 24 & 0xff) };
}

// The text up to its first NUL, as the program compares its tokens.
std::string_view untilNul(const std::string& text)
{
    return std::string_view(text.data(), ::strnlen(text.data(), text.size()));
}

} // namespace

// ---- class table ----

const std::array<ArchiveClassTable::Entry, ArchiveClassTable::kClassCount>& ArchiveClassTable::written()
{
    return kWrittenClasses;
}

void ArchiveClassTable::fillWritten()
{
    clear();
    for (const Entry& entry : kWrittenClasses)
        add(entry.name, entry.version);
}

void ArchiveClassTable::clear()
{
    m_names.clear();
    m_versions.clear();
}

// Names and versions grow together, so an entry's position in both lists is its class id.
void ArchiveClassTable::add(std::string name, std::uint16_t version)
{
    m_names.push_back(std::move(name));
    m_versions.push_back(version);
}

std::uint16_t ArchiveClassTable::version(int classId) const
{
    if (classId < 0 || classId >= count())
        throw TDMReadException();
    return m_versions[static_cast<std::size_t>(classId)];
}

// ---- construction, opening and closing ----

CDWArchive::CDWArchive(FileProgress* progress)
    : m_progress(progress)
{
    m_writeMap.reserve(10);
}

CDWArchive::~CDWArchive() = default;

bool CDWArchive::openForRead(const std::filesystem::path& path)
{
    m_path = path;
    m_storing = false;
    m_bufferPosition = 0;
    // Cursor and fill both at zero make the first read call refill(), which in turn needs
    // m_endOfFile cleared from an earlier file.
    m_bytesInBuffer = 0;
    m_cursor = 0;
    m_endOfFile = false;
    // What killed saves of this file left beside it goes when it is opened;
    // a save that another running program has in progress holds its own.
    platform::removeStaleTemporariesOf(path);
    return m_input.open(path);
}

bool CDWArchive::readHeader()
{
    m_storing = false;
    m_bufferPosition = 0;
    try {
        m_slots[0] = needToken(kHeaderTokenLimit);
        m_slots[1] = needToken(kHeaderTokenLimit);
        // The oldest files carry no third and fourth header token; reading them would swallow what
        // follows, so both slots get the oldest version instead.
        if (untilNul(m_slots[1]) == kOldestVersion) {
            m_slots[2] = kOldestVersion;
            m_slots[3] = kOldestVersion;
        } else {
            m_slots[2] = needToken(kHeaderTokenLimit);
            m_slots[3] = needToken(kHeaderTokenLimit);
        }
        return true;
    } catch (const TDMReadException&) {
        return false;
    }
}

int CDWArchive::openDataFile(const std::filesystem::path& path)
{
    if (!openForRead(path))
        return 0;
    if (!readHeader()) {
        m_input.close();
        return 0;
    }
    return readClassTable();
}

int CDWArchive::readClassTable()
{
    try {
        m_classTable.clear();
        const int count = readWord();
        for (int i = 0; i < count; ++i) {
            std::string name = needToken(kBufferSize);
            (void)readWord();  // the id: entries are stored by position
            m_classTable.add(std::move(name), readWord());
        }
    } catch (const TDMReadException&) {
        m_input.close();
        return 0;
    }
    return 1;
}

int CDWArchive::openMusicFile(const std::filesystem::path& path)
{
    if (!openForRead(path) || !readHeader()) {
        m_input.close();
        return 0;
    }
    // A newer program's file is refused with its own message, so that one
    // open both tests the version and reads the file.
    if (!isReadableVersion(untilNul(fileVersion()))) {
        platform::MsgBox::show(platform::localeText(kNewerVersionJapanese, kNewerVersionEnglish));
        m_input.close();
        return 0;
    }
    // A probe ends here with the file open and the class table unread; it learns only that the
    // file opens and its version is readable.
    if (m_probe)
        return 1;
    if (!readClassTable())
        return 0;
    try {
        // From version 7 of class 0 on, strings have a byte length before them; older ones are
        // bare tokens that end at a separator. readString() goes by this flag, so it must be set
        // before any string of the score is read.
        m_lengthPrefix = getClassVersion(0) >= 7;
    } catch (const TDMReadException&) {
        m_input.close();
        return 0;
    }
    return 1;
}

int CDWArchive::createFile(const std::filesystem::path& path, const char* kind)
{
    m_path = path;
    m_storing = true;
    m_writeFailed = false;
    if (!m_output.create(path))
        return 0;
    writeHeader(kind);
    return 1;
}

int CDWArchive::createDataFile(const std::filesystem::path& path)
{
    return createFile(path, kDataFileKind);
}

int CDWArchive::createMusicFile(const std::filesystem::path& path)
{
    return createFile(path, kMusicFileKind);
}

// Lays out the tokens in the order readHeader() and readClassTable() take them: kind, three
// versions, class count, then name, id and version per class, as in "Score,0,9". A change here
// needs the same change there.
void CDWArchive::writeHeader(const char* kind)
{
    m_storing = true;
    m_lengthPrefix = false;
    m_bufferPosition = 0;
    m_bufferedBytes = 0;
    writeToken(kind);
    writeNewline();
    writeToken(kFileVersion);
    writeComma();
    writeToken(kFormatVersion);
    writeComma();
    writeToken(kDictionaryVersion);
    writeNewline();
    writeNumber(ArchiveClassTable::kClassCount);
    writeNewline();
    m_classTable.fillWritten();
    for (int id = 0; id < ArchiveClassTable::kClassCount; ++id) {
        if (id > 0)
            writeNewline();
        writeToken(kWrittenClasses[static_cast<std::size_t>(id)].name);
        writeComma();
        writeNumber(id);
        writeComma();
        writeNumber(kWrittenClasses[static_cast<std::size_t>(id)].version);
    }
    // From here on writeString() puts the length first, which is what a reader concludes from the
    // Score version 9 just written, as it is at least 7.
    m_lengthPrefix = true;
}

bool CDWArchive::flushAndClose(platform::FileLock* keep)
{
    if (!m_storing) {
        m_input.close();
        return true;
    }
    if (!m_output.isOpen())
        return false;
    // The last flush comes before the test of m_writeFailed because it can fail itself; only a
    // file written without a noted failure is committed.
    if (m_bufferPosition > 0)
        flushBuffer();
    if (m_writeFailed) {
        m_output.discard();
        return false;
    }
    return m_output.commit(keep);
}

std::string CDWArchive::failureReason() const
{
    const int error = m_output.errorNumber();
    return error != 0 ? std::strerror(error) : std::string();
}

bool CDWArchive::finishDataPart()
{
    // The data part ends with a newline unless it filled its last 512-byte
    // record exactly.
    const bool partialRecord = m_bufferedBytes % kBufferSize != 0;
    if (partialRecord)
        writeBytes("\n", 1);
    flushBuffer();
    if (m_writeFailed) {
        platform::MsgBox::show(std::string(platform::localeText(kWriteErrorJapanese, kWriteErrorEnglish)) + "\n"
                               + m_path.string() + "\n" + failureReason());
        return false;
    }
    if (!isMusicFile())
        return true;
    // The NUL becomes part of the marker token on reading, where untilNul() drops it; the newline
    // ends the token, so the next byte is the first of the song.
    writeBytes(kEndMarker, std::strlen(kEndMarker) + 1);  // with its NUL
    writeBytes("\n", 1);
    if (m_song) {
        tagAEFORM record{};
        std::vector<std::uint8_t> payload;
        m_song->seekTop();
        while (m_song->nextEvent(record, payload)) {
            writeBytes(record.bytes, tagAEFORM::kSize);
            const std::uint8_t kind = record.bytes[0];
            // Only these three kinds carry a payload, and readSongPart() tests for the same ones;
            // the two tests must stay equal, or the reader takes payload bytes for the next
            // record.
            if (kind != AeKind::SysEx && !isMetaKind(kind) && kind != AeKind::Words)
                continue;
            // The length counts the payload without the filler: the record of a words event with 6
            // bytes is followed by 4 length bytes, 4 filler bytes and the 6 bytes themselves.
            const auto length = littleEndianBytes(static_cast<std::uint32_t>(payload.size()));
            writeBytes(length.data(), length.size());
            if (kind == AeKind::Words) {
                // The filler repeats the first bytes of the text.
                std::array<char, kWordsFiller> filler{};
                std::memcpy(filler.data(), payload.data(), std::min(payload.size(), kWordsFiller));
                writeBytes(filler.data(), filler.size());
            }
            writeBytes(payload.data(), payload.size());
        }
    }
    flushBuffer();
    return !m_writeFailed;
}

void CDWArchive::readSongPart()
{
    // The marker test stands last because it consumes a token; for another kind of file, or
    // without a song, the read position stays put.
    if (!isMusicFile() || !m_song || !isEndOfScoreData())
        return;
    m_song->seekTop();
    std::string record;
    std::string length;
    std::string payload;
    // A file cut short inside the song keeps the events before the cut, and
    // the user learns that the rest is lost.
    const auto readRaw = [this](std::string& out, std::size_t count) {
        try {
            out = readBytes(count);
            return true;
        } catch (const TDMReadException&) {
            platform::MsgBox::show(platform::localeText("データが壊れています", "The data is broken."));
            return false;
        }
    };
    for (;;) {
        // Tested between records, so running out of data here is the normal end; running out
        // inside readRaw() means a cut file and shows the message.
        if (m_cursor >= m_bytesInBuffer && !refill())
            return;  // the song ends with the file
        if (!readRaw(record, tagAEFORM::kSize))
            return;
        const tagAEFORM event = tagAEFORM::fromBytes(record.data());
        const std::uint8_t kind = event.bytes[0];
        // A function rather than a stored pointer, since readRaw() gives payload new bytes for
        // later events and an earlier pointer could then be left dangling.
        const auto bytes = [&payload] { return reinterpret_cast<const std::uint8_t*>(payload.data()); };
        const auto tick = static_cast<std::int32_t>(littleEndian32(record, 20));
        if (kind == AeKind::SysEx || isMetaKind(kind) || kind == AeKind::Words) {
            if (!readRaw(length, 4))
                return;
            std::string filler;
            if (kind == AeKind::Words && !readRaw(filler, kWordsFiller))
                return;
            if (!readRaw(payload, littleEndian32(length, 0)))
                return;
        }
        int status = 0;
        if (kind == AeKind::SysEx)
            status = m_song->insertSysEx(event.bytes[1], event.bytes[2], tick, bytes(), payload.size());
        else if (isMetaKind(kind))
            status = m_song->insertMeta(event, bytes(), payload.size());
        else if (kind == AeKind::Words) {
            // Low byte first: bytes 0x34 and 0x12 give 0x1234. The result of insertWords() is
            // dropped, so a words event does not end the loop, whereas a nonzero status from the
            // other inserts does.
            const auto word = static_cast<std::uint16_t>(event.bytes[6] | event.bytes[7] << 8);
            (void)m_song->insertWords(bytes(), payload.size(), word, event.bytes[2], tick);
        } else
            status = m_song->insertRecord(event);
        if (status != 0)
            return;
    }
}

// ---- header and state ----

std::uint16_t CDWArchive::getClassVersion(int classId) const
{
    // While writing, the versions are the program's own and a wrong id is a programming error;
    // while reading they are the file's, and a wrong id counts as a broken file.
    if (m_storing) {
        if (classId < 0 || classId >= ArchiveClassTable::kClassCount)
            throw std::invalid_argument("class id outside the class table");
        return kWrittenClasses[static_cast<std::size_t>(classId)].version;
    }
    return m_classTable.version(classId);
}

bool CDWArchive::isMusicFileName(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    const std::string_view tail = name.size() <= 4 ? std::string_view(name) : std::string_view(name).substr(name.size() - 4);
    if (tail.size() != 4)
        return false;
    static constexpr std::string_view kExtension = ".tdm";
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = tail[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kExtension[i])
            return false;
    }
    return true;
}

bool CDWArchive::isMusicFile() const
{
    return isMusicFileName(m_path);
}

bool CDWArchive::isEndOfScoreData()
{
    // The tested token is consumed either way, so the question can be asked only once at a given
    // place. A token that is too long or cut off by the end of the file counts as no marker.
    std::string token;
    return readToken(token, kEndMarkerTokenLimit) && untilNul(token) == kEndMarker;
}

bool CDWArchive::isReadableVersion(std::string_view fileVersion)
{
    // Parsed without the C library's locale, which may use a decimal comma.
    // A number past any version (too large for a double, or infinite) counts
    // as a far newer version, and every number is bounded before it becomes
    // thousandths, so that the conversion stays defined.
    static constexpr double kFarNewer = 1e9;
    const auto scaled = [](std::string_view text) {
        double value = 0;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
        if (parsed.ec == std::errc::result_out_of_range)
            value = kFarNewer;
        else if (parsed.ec != std::errc() || std::isnan(value))
            value = 0;
        // The half thousandth guards the cut to a whole number: 1.25 gives 1250.5 and so 1250, and
        // a value held a hair below its decimal does not lose a thousandth. The clamp keeps the
        // product near 1e12 at most, well within long long.
        return static_cast<long long>((std::clamp(value, -kFarNewer, kFarNewer) + 0.0005) * 1000);
    };
    return scaled(fileVersion) <= scaled(kFileVersion);
}

// ---- reading ----

bool CDWArchive::refill()
{
    if (m_endOfFile)
        return false;
    const long count = m_input.read(m_buffer.data(), m_buffer.size());
    // A short read marks the end, so the file is not asked again. When nothing arrived, cursor and
    // fill stay as they are and later calls fail at once.
    if (count < static_cast<long>(m_buffer.size()))
        m_endOfFile = true;
    if (count <= 0)
        return false;
    m_bytesInBuffer = static_cast<int>(count);
    m_cursor = 0;
    return true;
}

bool CDWArchive::readToken(std::string& token, int limit)
{
    token.clear();
    for (;;) {
        if (m_cursor >= m_bytesInBuffer && !refill())
            return false;
        const char c = m_buffer[static_cast<std::size_t>(m_cursor++)];
        // A token counts only once its separator is seen, so the end of the file fails even with
        // characters gathered. Exactly one separator is consumed after it, which leaves raw bytes
        // that follow untouched for readBytes().
        if (isSeparator(c)) {
            if (token.empty())
                continue;
            return true;
        }
        if (static_cast<int>(token.size()) >= limit)
            return false;
        token.push_back(c);
    }
}

std::string CDWArchive::needToken(int limit)
{
    std::string token;
    if (!readToken(token, limit))
        throw TDMReadException();
    return token;
}

std::string CDWArchive::readBytes(std::size_t count)
{
    std::string bytes;
    // The string grows only by bytes that really arrived, so a huge length in a broken file ends
    // in TDMReadException and not in a huge allocation up front.
    while (bytes.size() < count) {
        if (m_cursor >= m_bytesInBuffer && !refill())
            throw TDMReadException();
        const std::size_t available = static_cast<std::size_t>(m_bytesInBuffer - m_cursor);
        const std::size_t take = std::min(available, count - bytes.size());
        bytes.append(m_buffer.data() + m_cursor, take);
        m_cursor += static_cast<int>(take);
    }
    return bytes;
}

int CDWArchive::readTokenInto(char* out, int limit)
{
    int length = 0;
    for (;;) {
        if (m_cursor >= m_bytesInBuffer && !refill())
            return -1;
        const char c = m_buffer[static_cast<std::size_t>(m_cursor++)];
        if (isSeparator(c)) {
            if (length == 0)
                continue;
            return length;
        }
        if (length >= limit)
            return -1;
        out[length++] = c;
    }
}

std::int64_t CDWArchive::readNumber(int limit, std::int64_t low, std::int64_t high)
{
    // Numbers are the bulk of a score file: read without a string each, and
    // in place when the number and the separator after it are in the buffer.
    limit = std::min(limit, kDoubleTokenLimit);
    while (m_cursor < m_bytesInBuffer && isSeparator(m_buffer[static_cast<std::size_t>(m_cursor)]))
        ++m_cursor;
    const char* first = m_buffer.data() + m_cursor;
    const char* const filled = m_buffer.data() + m_bytesInBuffer;
    const char* last = first;
    while (last < filled && !isSeparator(*last))
        ++last;
    std::array<char, kDoubleTokenLimit> token;
    if (last < filled && last > first) {
        if (last - first > limit)
            throw TDMReadException();
        // Steps over one separator, as readTokenInto() does; a string's raw bytes may start right
        // behind it.
        m_cursor = static_cast<int>(last - m_buffer.data()) + 1;
    } else {
        // A number that touches the end of the buffer is read again from its first character,
        // since m_cursor has not moved over it, and readTokenInto() refills in the middle.
        const int length = readTokenInto(token.data(), limit);
        if (length < 0)
            throw TDMReadException();
        first = token.data();
        last = token.data() + length;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || value < low || value > high)
        throw TDMReadException();
    return value;
}

namespace {
// A decimal read as a 32-bit word: signed values and unsigned ones up to
// 4294967295 are both accepted, as the writer may have written either.
constexpr std::int64_t kLow32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHigh32 = std::numeric_limits<std::uint32_t>::max();
} // namespace

std::uint16_t CDWArchive::readWord()
{
    // Through 32 bits, 4294967295 becomes -1 and is refused like -1 itself; 65535 is the largest
    // value taken.
    const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(readNumber(kNumberTokenLimit, kLow32, kHigh32)));
    if (value < 0 || value > 0xffff)
        throw TDMReadException();
    return static_cast<std::uint16_t>(value);
}

std::int32_t CDWArchive::readInt()
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(readNumber(kNumberTokenLimit, kLow32, kHigh32)));
}

std::uint32_t CDWArchive::readUInt()
{
    return static_cast<std::uint32_t>(readNumber(kNumberTokenLimit, kLow32, kHigh32));
}

// Keeps the low eight bits, so 255 and -1 both give -1, and 200 gives -56.
std::int8_t CDWArchive::readChar()
{
    return static_cast<std::int8_t>(
        static_cast<std::uint8_t>(readNumber(kReferenceTokenLimit, kLow32, kHigh32) & 0xff));
}

// Takes the four tokens writeDouble() leaves: "5000000000000000,-1,16,0" becomes
// 0.5000000000000000e-1, which is 0.05. Only digits may stand in the first, so that no sign or
// exponent of its own gets into the text built below.
double CDWArchive::readDouble()
{
    const std::string digits = needToken(kDoubleTokenLimit);
    for (char c : digits) {
        if (c < '0' || c > '9')
            throw TDMReadException();
    }
    const std::int64_t point = readNumber(kDoubleTokenLimit, -400, 400);
    (void)needToken(kDoubleTokenLimit);  // the digit count the writer asked for
    const std::int64_t sign = readNumber(kDoubleTokenLimit, kLow32, kHigh32);
    // The digits as a fraction 0.ddd times ten to the point position.
    // Parsed without the C library's locale, which may use a decimal comma.
    const std::string text = "0." + digits + "e" + std::to_string(point);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range && point < 0)
        value = 0;  // below the smallest double
    else if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw TDMReadException();
    return sign != 0 ? -value : value;
}

std::string CDWArchive::readString()
{
    std::string bytes;
    // With a length the string may be empty or hold spaces, commas and newlines; without one it
    // ends at the first separator.
    if (m_lengthPrefix) {
        const auto length = readNumber(kNumberTokenLimit, 0, kMaxStringBytes);
        bytes = readBytes(static_cast<std::size_t>(length));
    } else {
        bytes = needToken(kMaxStringBytes);
    }
    return platform::cp932ToUtf8Lenient(bytes);
}

CDWArchive::ObjectRef CDWArchive::readObjectRef()
{
    ObjectRef ref;
    ref.classId = static_cast<int>(readNumber(kReferenceTokenLimit, 0, 0xffff));
    ref.index = static_cast<int>(readNumber(kReferenceTokenLimit, 0, 0xffff));
    ref.seen = readNumber(kReferenceTokenLimit, 0, 0xffff) != 0;
    if (ref.seen) {
        // A number past the table leaves object and registeredClass at their defaults, so the
        // caller has to look at them before use.
        if (static_cast<std::size_t>(ref.index) < m_readTable.size()) {
            const ReadEntry& entry = m_readTable[static_cast<std::size_t>(ref.index)];
            ref.object = entry.object;
            ref.registeredClass = entry.classId;
        }
        return ref;
    }
    // A new object gets its number here, before its members are read, just as writeObjectRef()
    // numbers it before they are written; nested objects thus get later numbers on both sides. The
    // index stored in the file is ignored for it.
    ref.index = m_readCounter++;
    readEntry(ref.index) = ReadEntry{};
    return ref;
}

// Call this with the index from readObjectRef() before reading members that may refer back to the
// object; until then such a reference finds the empty entry.
void CDWArchive::registerObject(int index, void* object, int classId)
{
    readEntry(index) = ReadEntry{ object, classId };
}

CDWArchive::ReadEntry& CDWArchive::readEntry(int index)
{
    // Indexes wrap at 65536, so the table never grows past 0x10000 slots. It doubles where it can:
    // with 10 slots, index 10 makes 20.
    const auto slot = static_cast<std::size_t>(static_cast<std::uint16_t>(index));
    if (slot >= m_readTable.size())
        m_readTable.resize(std::max(slot + 1, std::min<std::size_t>(m_readTable.size() * 2, 0x10000)));
    return m_readTable[slot];
}

// ---- writing ----

void CDWArchive::writeDirect(const void* bytes, std::size_t count)
{
    // A failure is only noted, so writers need not test each call; the flag then stops the commit
    // in flushAndClose().
    if (count > 0 && !m_output.write(bytes, count))
        m_writeFailed = true;
}

void CDWArchive::flushBuffer()
{
    writeDirect(m_buffer.data(), static_cast<std::size_t>(m_bufferPosition));
    m_bufferPosition = 0;
}

void CDWArchive::writeBlocks(const void* bytes, std::size_t count)
{
    const char* data = static_cast<const char*>(bytes);
    m_bufferedBytes += count;
    while (count > 0) {
        // With a 512-byte buffer filled to 500, 30 bytes split into 12, a flush, and 18 at the
        // front. The flush comes as soon as the buffer is full, so on return there is room for at
        // least one byte.
        const std::size_t room = m_buffer.size() - static_cast<std::size_t>(m_bufferPosition);
        const std::size_t take = std::min(room, count);
        std::memcpy(m_buffer.data() + m_bufferPosition, data, take);
        m_bufferPosition += static_cast<int>(take);
        data += take;
        count -= take;
        if (m_bufferPosition == static_cast<int>(m_buffer.size()))
            flushBuffer();
    }
}

void CDWArchive::writeNumber(std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    writeBytes(digits, static_cast<std::size_t>(end - digits));
}

void CDWArchive::writeWord(std::uint16_t value)
{
    writeNumber(value);
}

void CDWArchive::writeInt(std::int32_t value)
{
    writeNumber(value);
}

void CDWArchive::writeUInt(std::uint32_t value)
{
    writeNumber(value);
}

void CDWArchive::writeChar(std::int8_t value)
{
    writeNumber(value);
}

void CDWArchive::writeDouble(double value)
{
    // Infinities and NaN have no digits to store, so they go out as zero.
    if (!std::isfinite(value))
        value = 0;
    std::array<char, 16> digits;
    digits.fill('0');
    int point = 0;
    if (value != 0) {
        // 16 significant digits and the position of the decimal point, as
        // "%.15e" gives them.
        char text[40];
        const auto end =
            std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::scientific, 15).ptr;
        *end = '\0';
        digits[0] = text[0];
        std::memcpy(digits.data() + 1, text + 2, 15);
        // In "1.230000000000000e+02" the 15 decimals fill places 2 to 16 and the exponent starts
        // at 18; 2 + 1 gives 3, as 123 is 0.123 times ten to the third.
        point = std::atoi(text + 18) + 1;
    }
    writeBytes(digits.data(), digits.size());
    writeComma();
    writeNumber(point);
    writeComma();
    writeToken("16");
    writeComma();
    writeNumber(value < 0 ? 1 : 0);
}

void CDWArchive::writeString(std::string_view utf8)
{
    // Conversion and length test both come before any output, so a string that is refused leaves
    // nothing half written.
    std::string bytes;
    try {
        bytes = platform::utf8ToCp932(utf8);
    } catch (const platform::EncodingError&) {
        throw ArchiveWriteError();
    }
    if (bytes.size() > static_cast<std::size_t>(kMaxStringBytes))
        throw ArchiveWriteError();
    if (m_lengthPrefix) {
        // The length is in CP932 bytes, as readString() counts before converting: a full-width
        // kana is 2 here but 3 in UTF-8.
        writeNumber(static_cast<std::int64_t>(bytes.size()));
        writeComma();
        writeBytes(bytes.data(), bytes.size());
    } else {
        writeToken(bytes);
    }
}

// True tells the caller to write the object's members next; false means an earlier call already
// asked for them. Identity is the address, so the objects must stay in place until the file is
// written.
bool CDWArchive::writeObjectRef(const void* object, int classId)
{
    writeNewline();
    writeNumber(classId);
    writeComma();
    const auto found = m_writeMap.find(object);
    if (found != m_writeMap.end()) {
        writeNumber(found->second);
        writeComma();
        writeToken("1");
        return false;
    }
    m_writeMap.emplace(object, m_writeCounter++);
    // The first zero only fills the place of the index, which readObjectRef() replaces by its own
    // count; the second marks the object as new.
    writeToken("0");
    writeComma();
    writeToken("0");
    return true;
}
