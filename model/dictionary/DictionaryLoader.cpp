/*
 * Loads the symbol dictionary from a folder: Dictionary.csv first, then an explanation file for
 * each of kinds 0-69. readLines splits a file into lines, FieldReader splits a line into
 * comma-terminated fields, and fields are turned from Shift-JIS into UTF-8 only after splitting
 * and length checks. The helpers report trouble as nullopt or false; the member functions turn
 * that into m_failureMessage and stop at the first failure. A failed load can leave the caller's
 * kinds partly filled, so they count only when read returns true.
 */
#include "model/dictionary/DictionaryLoader.h"

#include "model/dictionary/BrailleCell.h"
#include "platform/encoding/Cp932.h"
#include "platform/files/BinaryFile.h"
#include "model/ModelStrings.h"
#include "platform/strings/StringTable.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

// Counted without the line end. One longer line makes readLines reject the whole file.
constexpr std::size_t kMaxLineBytes = 2047;
constexpr std::size_t kMaxDictionaryBytes = 64U * 1024U * 1024U;
constexpr std::size_t kMaxExplanationBytes = 4U * 1024U * 1024U;
constexpr std::string_view kVersion = "D5.0495";
constexpr std::string_view kDummyMarker = "ダミー";

// Replaces the first %1 only. A text without %1, such as the version message, comes back unchanged
// whatever path is given.
std::string messageWithFile(int id, const std::filesystem::path& file)
{
    std::string text = platform::StringTable::load(id);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, file.string());
    return text;
}

// Explanation files of kinds 0-69.
constexpr std::array<std::string_view, 70> kExplanationFiles = {
    "Express.rtf", "PedalStart.rtf", "Hand.rtf", "Abbrev.rtf", "Dynamics.rtf", "CresAbbrev.rtf",
    "CresStart.rtf", "StringNumber.rtf", "PhraseSlurStart.rtf", "dummy.rtf", "PositionNumber.rtf",
    "Bow.rtf", "Triplet.rtf", "AppoNote.rtf", "Ornament.rtf", "LongShortNote.rtf", "Staccato.rtf",
    "Accent.rtf", "Tenuto.rtf", "AHarmonics.rtf", "Keysign.rtf", "Octave.rtf", "Note.rtf", "Dot.rtf",
    "dummy.rtf", "Finger.rtf", "NHarmonics.rtf", "Repeat.rtf", "Tremolo.rtf", "Fermata.rtf",
    "Gliss.rtf", "Slur.rtf", "Tie.rtf", "PositionEnd.rtf", "PhraseSlurEnd.rtf", "CresEnd.rtf",
    "PedalEnd.rtf", "Breath.rtf", "Rest.rtf", "BarLine.rtf", "Key.rtf", "Time.rtf", "TempoNote.rtf",
    "Clef.rtf", "EndLine.rtf", "JumpStart.rtf", "JumpEnd.rtf", "PartName.rtf", "PartChord.rtf",
    "Continue.rtf", "Space.rtf", "Prefix.rtf", "Delimiter.rtf", "Letter.rtf", "Kana.rtf",
    "NumberMode.rtf", "Number.rtf", "MeasureNo.rtf", "DownNumber.rtf", "JumpMark.rtf",
    "MeasureRepeat.rtf", "Bracket.rtf", "PracticeNumber.rtf", "Harmony.rtf", "ChangeLine.rtf",
    "ChangeBlock.rtf", "Lyric.rtf", "dummy.rtf", "dummy.rtf", "SpecialLine.rtf",
};

// Space, double quote, white space and the terminator; bytes of 0x80 and up
// (Shift-JIS double-byte characters) are never blank.
bool isBlank(char c)
{
    // The cast comes first because plain char may be signed, and std::isspace is undefined for
    // negative values other than EOF.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80)
        return false;
    return byte == 0 || c == '"' || std::isspace(byte) != 0;
}

// Reads comma-terminated fields from one line of Shift-JIS bytes.
class FieldReader {
public:
    // Keeps only a view, so the line's bytes must outlive the reader.
    explicit FieldReader(std::string_view line) : m_line(line) {}

    // A text field: leading and trailing blanks dropped; nullopt when the line
    // has no further comma.
    std::optional<std::string> text()
    {
        while (m_pos < m_line.size() && isBlank(m_line[m_pos]))
            ++m_pos;
        // The second byte of a Shift-JIS character is 0x40 or higher, so this byte search cannot
        // take half a character for a comma. The last field of a line needs its closing comma too.
        const std::size_t comma = m_line.find(',', m_pos);
        if (comma == std::string_view::npos)
            return std::nullopt;
        std::size_t end = comma;
        // Quotes count as blanks, so a quoted field loses its quotes here. An all-blank field ends
        // up empty, not missing.
        while (end > m_pos && isBlank(m_line[end - 1]))
            --end;
        std::string field(m_line.substr(m_pos, end - m_pos));
        m_pos = comma + 1;
        return field;
    }

    // A field with every blank inside it dropped (numbers of kind lines, dots).
    std::optional<std::string> compact()
    {
        const std::size_t comma = m_line.find(',', m_pos);
        if (comma == std::string_view::npos)
            return std::nullopt;
        std::string field;
        for (std::size_t i = m_pos; i < comma; ++i) {
            // Inner blanks and quotes go as well, so a dots field of 10 12 becomes 1012.
            if (!isBlank(m_line[i]))
                field += m_line[i];
        }
        m_pos = comma + 1;
        return field;
    }

private:
    std::string_view m_line;
    // Start of the next unread field, one past the last comma used.
    std::size_t m_pos = 0;
};

// The leading decimal integer (optional sign); 0 when there is none.
std::int32_t readInt(const std::string& field)
{
    // Text after the digits is ignored: 12abc gives 12. A field without a number is not reported
    // as an error.
    return static_cast<std::int32_t>(std::strtol(field.c_str(), nullptr, 10));
}

// The leading decimal number, whatever decimal sign the C library's locale
// uses; 0 when there is none.
float readFloat(const std::string& field)
{
    float value = 0.0F;
    // from_chars accepts neither a leading plus sign nor leading white space, so +1.5 gives 0, as
    // does a value outside the range of float.
    if (std::from_chars(field.data(), field.data() + field.size(), value).ec != std::errc())
        return 0.0F;
    return value;
}

// Field 5 and 7: a field that is "[comma]" is a comma; "[quotation]" stands
// for a double quote (only its first occurrence inside a longer field).
std::string unescapeA(std::string field)
{
    // The bracketed words carry characters the field syntax cannot: a real comma would end the
    // field, and a quote at either edge would be trimmed as a blank.
    if (field == "[comma]")
        return ",";
    static constexpr std::string_view kQuotation = "[quotation]";
    const std::size_t at = field.find(kQuotation);
    if (at != std::string::npos)
        field.replace(at, kQuotation.size(), "\"");
    return field;
}

// Field 11, tested on the whole field (still Shift-JIS: "，" is 0x81 0x43).
std::string unescapeB(const std::string& field)
{
    if (field == "[comma]")
        return ",";
    if (field == "[dcomma]")
        return "\x81\x43";
    // A literal space would already have been trimmed by FieldReader::text.
    if (field == "[space]")
        return " ";
    if (field == "DMY")
        return {};
    return field;
}

// Two lower-case hex digits per byte, high digit first.
std::optional<std::string> decodeHex(const std::string& field)
{
    // An odd length, an upper-case digit or any other character rejects the field, while an empty
    // field gives empty bytes. For 8a the byte is 8 x 16 + 10 = 138.
    if (field.size() % 2 != 0)
        return std::nullopt;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < field.size(); i += 2) {
        const int high = digit(field[i]);
        const int low = digit(field[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// Shift-JIS to UTF-8; nullopt for bytes that are not Shift-JIS.
std::optional<std::string> toUtf8(const std::string& cp932)
{
    // Turning the exception into nullopt lets callers convert several fields and test them
    // together.
    try {
        return platform::cp932ToUtf8(cp932);
    } catch (const platform::EncodingError&) {
        return std::nullopt;
    }
}

// The file's lines, without line ends; nullopt when the file cannot be read
// or a line is too long.
std::optional<std::vector<std::string>> readLines(const std::filesystem::path& path, std::size_t maxBytes,
                                                  std::size_t maxLineBytes, bool& lastLineEnded)
{
    std::vector<std::uint8_t> bytes;
    if (platform::readBinaryFile(path, maxBytes, bytes) != platform::FileRead::Ok)
        return std::nullopt;
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<std::string> lines;
    std::size_t start = 0;
    lastLineEnded = true;
    // A file that closes its last line gives no extra empty line. An empty file succeeds with no
    // lines and lastLineEnded true, so callers that need a line must test for it.
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        lastLineEnded = end != std::string::npos;
        if (!lastLineEnded)
            end = content.size();
        std::string line(content.substr(start, end - start));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > maxLineBytes)
            return std::nullopt;
        lines.push_back(std::move(line));
        // When no line end was found, end is content.size(), so start moves past the size and the
        // loop stops.
        start = end + 1;
    }
    return lines;
}

// One entry line into `entry`; false when a field is missing, too long or not
// Shift-JIS.
bool readEntryLine(std::string_view line, DiWord& entry, SymbolCode code)
{
    FieldReader fields(line);
    std::array<std::string, 15> raw;
    const auto first = fields.text();
    if (!first || first->size() > 511)
        return false;
    const auto spokenName = toUtf8(*first);
    if (!spokenName)
        return false;
    // Returning here means a dummy line needs only its first field; the rest of the line is not
    // looked at.
    if (*spokenName == kDummyMarker)
        return true; // a dummy keeps every default, code kNoSymbolCode included

    // Byte limits of fields 2-15 (0: no limit; the dots field is compacted).
    static constexpr std::array<std::size_t, 15> kLimits = {511, 511, 0, 99, 511, 3, 511, 3, 3, 9, 99, 39, 511, 511, 511};
    raw[0] = *first;
    // raw[n] holds field n + 1, still in Shift-JIS, so the limits count bytes, not characters. All
    // fifteen fields must be there, and only the dots field (i == 2) loses its inner blanks.
    for (std::size_t i = 1; i < raw.size(); ++i) {
        const auto field = i == 2 ? fields.compact() : fields.text();
        if (!field)
            return false;
        if (kLimits[i] != 0 && field->size() > kLimits[i])
            return false;
        raw[i] = *field;
    }

    std::string braille;
    // Two digits make one cell: 1012 gives the indices 8 and 10, the characters A and E.
    if (!dotDigitsToBraille(raw[2], braille))
        return false;
    // Decided before field 11 is converted, because the type selects how: 1 as hex digits, 9 as no
    // text at all, other values as Shift-JIS text. DMY means the same as 9.
    entry.textType = raw[9] == "DMY" ? 9 : readInt(raw[9]);
    std::optional<std::string> text;
    const std::string textField = unescapeB(raw[10]);
    if (entry.textType == 1)
        text = decodeHex(textField); // glyph bytes of the music font, kept as bytes
    else if (entry.textType == 9)
        text = std::string();
    else
        text = toUtf8(textField);
    const auto spokenShort = toUtf8(raw[1]);
    const auto displayName = toUtf8(raw[3]);
    const auto name = toUtf8(unescapeA(raw[4]));
    const auto key = toUtf8(unescapeA(raw[6]));
    const auto spokenNameEn = toUtf8(raw[12]);
    const auto spokenShortEn = toUtf8(raw[13]);
    const auto extraText = toUtf8(raw[14]);
    // The converted texts are stored only after all of them have succeeded. One bad field rejects
    // the line, and with it the whole dictionary.
    if (!text || !spokenShort || !displayName || !name || !key || !spokenNameEn || !spokenShortEn || !extraText)
        return false;

    entry.code = code;
    entry.spokenName = *spokenName;
    entry.spokenShort = *spokenShort;
    entry.braille = std::move(braille);
    entry.displayName = *displayName;
    entry.name = *name;
    entry.preferred = readInt(raw[5]) != 0;
    entry.key = *key;
    entry.keyClass = readInt(raw[7]);
    entry.auxNumber = readInt(raw[8]);
    entry.text = std::move(*text);
    entry.extraNumber = readInt(raw[11]);
    if (entry.extraNumber == 0)
        entry.extraNumber = 110;
    entry.spokenNameEn = *spokenNameEn;
    entry.spokenShortEn = *spokenShortEn;
    entry.extraText = *extraText;
    return true;
}

// The line that ends the kind lines: its first field begins with "END".
bool beginsWithEnd(std::string_view line)
{
    // Looks at the raw line before it is split, so no comma is needed and a leading quote is
    // skipped. A kind's label must not begin with END, or the loop in readDictionaryFile would
    // stop there.
    std::size_t start = 0;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    return line.substr(start).starts_with("END");
}

// Filled by position in readKindLine, so the member order here and the initialiser there must
// change together.
struct KindLine {
    std::string label;
    std::string name;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    float order = 0.0F;
    std::int32_t number1 = -1;
    std::string secondName;
    std::int32_t flag = 0;
};

std::optional<KindLine> readKindLine(std::string_view line)
{
    FieldReader fields(line);
    // Each read moves the reader on, so these statements must keep the order of the fields in the
    // file. They can be tested together afterwards because once no comma is left, every later read
    // gives nullopt as well.
    const auto label = fields.text();
    const auto name = fields.text();
    const auto rows = fields.compact();
    const auto columns = fields.compact();
    const auto order = fields.compact();
    const auto number1 = fields.compact();
    const auto secondName = fields.text();
    const auto flag = fields.compact();
    if (!label || !name || !rows || !columns || !order || !number1 || !secondName || !flag)
        return std::nullopt;
    // Sizes are in Shift-JIS bytes, at most 99 for each text field.
    if (label->size() >= 100 || name->size() >= 100 || secondName->size() >= 100 || order->size() > 19)
        return std::nullopt;
    const auto labelText = toUtf8(*label);
    const auto nameText = toUtf8(*name);
    const auto secondNameText = toUtf8(*secondName);
    if (!labelText || !nameText || !secondNameText)
        return std::nullopt;
    return KindLine{*labelText, *nameText,           readInt(*rows),           readInt(*columns),
                    readFloat(*order), readInt(*number1), *secondNameText, readInt(*flag)};
}

} // namespace

DictionaryLoader::DictionaryLoader(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::string DictionaryLoader::explanationFileName(int kind)
{
    if (kind < 0 || kind >= static_cast<int>(kExplanationFiles.size()))
        return {};
    return std::string(kExplanationFiles[static_cast<std::size_t>(kind)]);
}

bool DictionaryLoader::read(std::vector<DiKind>& kinds)
{
    // Drops whatever the caller's vector held. Kinds the file does not reach keep these defaults.
    kinds.assign(kDictionaryKindCount, DiKind{});
    // The explanations are read only after the dictionary file has succeeded, so the message comes
    // from the first step that failed.
    return readDictionaryFile(kinds) && readExplanations(kinds);
}

// The fail functions return false so that a caller can set the message and leave in one statement.
// This one also serves for a malformed line or a missing END, not only for a file that cannot be
// opened.
bool DictionaryLoader::failCannotOpen()
{
    m_failureMessage = messageWithFile(model_strings::kCannotOpenDictionary, m_folder / "Dictionary.csv");
    return false;
}

bool DictionaryLoader::failVersion()
{
    m_failureMessage = messageWithFile(model_strings::kDictionaryVersionInvalid, {});
    return false;
}

bool DictionaryLoader::failExplanation(const std::filesystem::path& file)
{
    m_failureMessage = messageWithFile(model_strings::kCannotOpenExplanation, file);
    return false;
}

bool DictionaryLoader::readDictionaryFile(std::vector<DiKind>& kinds)
{
    bool lastLineEnded = true;
    const auto lines = readLines(m_folder / "Dictionary.csv", kMaxDictionaryBytes, kMaxLineBytes, lastLineEnded);
    // readLines accepts an empty file, but the header access below needs at least one line.
    if (!lines || lines->empty())
        return failCannotOpen();

    FieldReader header((*lines)[0]);
    const auto start = header.text();
    if (!start || !start->starts_with("START"))
        return failCannotOpen();
    const std::string_view headerLine = (*lines)[0];
    // header.text() has succeeded, so the line has a comma and find cannot return npos here.
    const std::size_t afterComma = headerLine.find(',') + 1;
    // The version must follow the comma directly, since blanks are not skipped. Only as many
    // characters as kVersion has are compared; what follows them is not checked.
    if (headerLine.substr(afterComma, kVersion.size()) != kVersion)
        return failVersion();

    // One cursor for kind lines and entry lines alike. A kind line whose rows x columns does not
    // match the entry lines below it shifts everything after it.
    std::size_t next = 1;
    std::size_t kind = 0;
    for (;;) {
        if (next >= lines->size())
            return failCannotOpen(); // no "END" line
        const std::string& line = (*lines)[next++];
        if (beginsWithEnd(line))
            break;
        // More kind lines than kinds has slots is an error; fewer are accepted.
        if (kind >= kinds.size())
            return failCannotOpen();
        const auto kindLine = readKindLine(line);
        if (!kindLine)
            return failCannotOpen();
        DiKind& record = kinds[kind];
        record.label = kindLine->label;
        // Zero rows or columns marks an empty kind: only its label is kept, it gets no rules, and
        // no entry lines follow it.
        if (kindLine->rows != 0 && kindLine->columns != 0) {
            // Checked before the multiplication below, which keeps count between 1 and 255 x 255 =
            // 65025 and rules out negative sizes.
            if (kindLine->rows < 1 || kindLine->rows > 255 || kindLine->columns < 1 || kindLine->columns > 255)
                return failCannotOpen();
            record.name = kindLine->name;
            record.rows = kindLine->rows;
            record.columns = kindLine->columns;
            record.order = kindLine->order;
            record.number1 = kindLine->number1;
            record.secondName = kindLine->secondName;
            record.flag = kindLine->flag;
            record.count = record.rows * record.columns;
            record.entries.assign(static_cast<std::size_t>(record.count), DiWord{});
            const auto rules = checkRulesForKind(static_cast<int>(kind));
            record.rules.assign(rules.begin(), rules.end());
            record.ruleCount = static_cast<std::int32_t>(record.rules.size());
            for (int row = 0; row < record.rows; ++row) {
                for (int column = 0; column < record.columns; ++column) {
                    if (next >= lines->size())
                        return failCannotOpen();
                    // The file lists entries row by row. With 2 rows and 3 columns, row 1, column
                    // 2 is stored at 2 + 1 x 3 = 5, the sixth line after the kind line.
                    DiWord& entry = record.entries[static_cast<std::size_t>(column + row * record.columns)];
                    if (!readEntryLine((*lines)[next++], entry, makeSymbolCode(static_cast<int>(kind), row, column)))
                        return failCannotOpen();
                }
            }
        }
        // Empty kinds count too: a kind's number is its position among the kind lines, so
        // inserting or removing one renumbers all that follow.
        ++kind;
    }
    return true;
}

bool DictionaryLoader::readExplanations(std::vector<DiKind>& kinds)
{
    // Every listed file must be readable, dummy.rtf included, or the load fails. The index below
    // also needs kinds to have at least 70 elements.
    for (int kind = 0; kind < static_cast<int>(kExplanationFiles.size()); ++kind) {
        const std::filesystem::path file = m_folder / "explain" / explanationFileName(kind);
        bool lastLineEnded = true;
        // The line limit equals the file limit, so here a long line alone cannot fail the read.
        const auto lines = readLines(file, kMaxExplanationBytes, kMaxExplanationBytes, lastLineEnded);
        if (!lines)
            return failExplanation(file);
        std::string text;
        for (std::size_t i = 0; i < lines->size(); ++i) {
            if (i + 1 == lines->size() && !lastLineEnded)
                break; // a last line without a line end is not part of the text
            // Lines are joined without their line ends, so a closed line a followed by a closed
            // line b gives ab.
            text += (*lines)[i];
        }
        kinds[static_cast<std::size_t>(kind)].explanation = platform::cp932ToUtf8Lenient(text);
    }
    return true;
}
