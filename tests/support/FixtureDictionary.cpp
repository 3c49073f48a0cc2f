/*
 * Builds a small dictionary as CSV text, writes it to disk in CP932 and loads it into the
 * process-wide SymbolDictionary. The entries are kept by kind number, and the CSV is made by
 * walking the numbers upwards, with a header line for each kind followed by its entries.
 * FixtureDictionary and ShippedDictionary work on the same shared instance, so whichever loads
 * last decides what the rest of the test sees. A failed load is reported as a test failure but
 * does not stop the constructor.
 */
#include "FixtureDictionary.h"

#include "model/dictionary/DictionaryLoader.h"
#include "model/dictionary/SymbolDictionary.h"
#include "platform/encoding/Cp932.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The header line announces rows and columns, and nothing here checks them against the entries, so
// the two must be kept in step by hand. Spare places are filled with dummy lines: the kana kind is
// 2 x 6 and has nine signs plus three dummies.
struct FixtureKind {
    int rows;
    int columns;
    std::vector<std::string> entries; // row-major, rows x columns lines
};

// A null fixture gives a header with zero rows and columns, which keeps the kind in the file but
// empty.
std::string kindLine(int kind, const FixtureKind* fixture)
{
    const std::string number = std::to_string(kind);
    if (fixture == nullptr)
        return "K" + number + ",kind" + number + ",0,0,0,0,,0,\n";
    return "K" + number + ",kind" + number + "," + std::to_string(fixture->rows) + ","
         + std::to_string(fixture->columns) + "," + number + ",0,second,"
         + (kind == eDExpress || kind == eDDynamics ? "1" : "0") + ",\n";
}

// Indexed by the letter's distance from a. Each cell is two digits, left column then right, and a
// digit adds up 1, 2 and 4 for the top, middle and bottom dot, so 13 is dot 1 with dots 4 and 5.
const char* const kLetterDots[26] = {"10", "30", "11", "13", "12", "31", "33", "32", "21", "23", "50", "70", "51",
                                     "53", "52", "71", "73", "72", "61", "63", "54", "74", "27", "55", "57", "56"};

std::map<int, FixtureKind> fixtureKinds()
{
    std::map<int, FixtureKind> kinds;
    kinds[eDExpress] = {1, 2, {fixtureEntryLine("曲想用語開始", "4343", "カッコ", "[quotation]", 1),
                       fixtureEntryLine("曲想用語終了", "4340", "カッコとじ", "ee", 1)}};
    kinds[eDDynamics] = {1, 1, {fixtureEntryLine("ピアノ", "437140", "p", "p", 3, false, "p", 3)}};
    kinds[eDKeysign] = {1, 4, {fixtureEntryLine("シャープ", "15", "シャープ", "sh", 1), fixtureEntryLine("フラット", "34", "フラット", "fl", 1),
                        fixtureEntryLine("ナチュラル", "14", "ナチュラル", "na", 1), "ダミー,\n"}};
    {
        FixtureKind octave{1, 9, {}};
        const char* dots[9] = {"0101", "01", "03", "07", "02", "05", "06", "04", "0404"};
        // Marks 1 to 7 are preferred and take one cell; 0 and 8 are not preferred and double the
        // cell of their neighbour, 0101 and 0404.
        for (int i = 0; i < 9; ++i)
            octave.entries.push_back(
                fixtureEntryLine("第" + std::to_string(i) + "音列", dots[i], "octave" + std::to_string(i),
                                 "o" + std::to_string(i), 1, i >= 1 && i <= 7));
        kinds[eDOctave] = octave;
    }
    {
        // C-B; columns whole, half, quarter, eighth: the pitch cell plus the value dots.
        FixtureKind note{7, 4, {}};
        const char* pitch[7] = {"13", "12", "31", "33", "32", "21", "23"};
        const char* steps = "cdefgab";
        const char* values[4] = {"1", "2", "4", "8"};
        const int valueDots[4][2] = {{4, 4}, {4, 0}, {0, 4}, {0, 0}};
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 4; ++column) {
                std::string cell = pitch[row];
                // Adding 4 to a digit adds the bottom dot of that column. The pitch digits go no
                // higher than 3, so the sum stays a single digit: c is 13, and as a half note,
                // with {4, 0}, it becomes 53.
                cell[0] = static_cast<char>(cell[0] + valueDots[column][0]);
                cell[1] = static_cast<char>(cell[1] + valueDots[column][1]);
                // The last argument but none after it is the preferred flag, set for the eighth
                // notes in column 3. Name and key are the same text, such as c4 for a quarter c.
                note.entries.push_back(fixtureEntryLine(std::string("note ") + steps[row] + values[column], cell,
                                                        std::string(1, steps[row]) + values[column],
                                                        std::string(1, steps[row]) + values[column], 1, column == 3));
            }
        }
        kinds[eDNote] = note;
    }
    kinds[eDDot] = {1, 1, {fixtureEntryLine("付点", "40", "付点", "dot", 1)}};
    kinds[eDRest] = {1, 4, {fixtureEntryLine("全休符", "51", "r1", "r1", 1), fixtureEntryLine("2分休符", "54", "r2", "r2", 1),
                        fixtureEntryLine("4分休符", "74", "r4", "r4", 1), fixtureEntryLine("8分休符", "55", "r8", "r8", 1)}};
    kinds[eDBarLine] = {1, 2, {fixtureEntryLine("小節線", "00", "小節線", "bar", 1, true),
                        fixtureEntryLine("小節線", "06", "歌詞の小節線")}};
    kinds[eDContinue] = {1, 2, {fixtureEntryLine("5のてん", "02", "5のてん", "", 0, true), fixtureEntryLine("6のてん", "04", "6のてん")}};
    kinds[eDSpace] = {1, 1, {fixtureEntryLine("スペース", "00", "マスあけ", "", 0, true)}};
    {
        FixtureKind letters{2, 26, {}};
        for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < 26; ++i) {
                // Row 0 gives a to z and row 1 A to Z. Both rows take the same cells, so c and C
                // differ in name, key and text but not in dots.
                const std::string letter(1, static_cast<char>((row == 0 ? 'a' : 'A') + i));
                letters.entries.push_back(fixtureEntryLine(letter, kLetterDots[i], letter, letter, 9, false, letter, 0));
            }
        }
        kinds[eDLetter] = letters;
    }
    // Signs of several cells are written as one run of digits. キャー is 011422, which is キャ (0114)
    // followed by ー (22), so the dictionary holds signs that begin with the whole of a shorter
    // one.
    kinds[eDKana] = {2, 6, {fixtureEntryLine("ズ", "0217", "ズ", "ズ", 17, false, "ず", 0),
                        fixtureEntryLine("ヤ", "41", "ヤ", "ヤ", 17, false, "や", 0),
                        fixtureEntryLine("キ", "34", "キ", "キ", 17, false, "き", 0),
                        fixtureEntryLine("ヨ", "43", "ヨ", "ヨ", 17, false, "よ", 0),
                        fixtureEntryLine("ザ", "0216", "ザ", "ザ", 17, false, "ざ", 0),
                        fixtureEntryLine("ア", "10", "ア", "ア", 17, false, "あ", 0),
                        fixtureEntryLine("ー", "22", "ー", "ー", 17, false, "ー", 0),
                        fixtureEntryLine("キャ", "0114", "キャ", "キャ", 17, false, "きゃ", 0),
                        fixtureEntryLine("キャー", "011422", "キャー", "キャー", 17, false, "きゃー", 0),
                        "ダミー,\n", "ダミー,\n", "ダミー,\n"}};
    kinds[eDNumberMode] = {1, 1, {fixtureEntryLine("数符", "47", "数符")}};
    {
        FixtureKind digits{1, 10, {}};
        const char* dots[10] = {"23", "10", "30", "11", "13", "12", "31", "33", "32", "21"};
        for (int d = 0; d < 10; ++d) {
            const std::string digit = std::to_string(d);
            digits.entries.push_back(fixtureEntryLine(digit, dots[d], digit, digit, 33, false, digit, 0));
        }
        kinds[eDNumber] = digits;
    }
    {
        // Lower-cell digits 0-9: dots 3-5-6, 2, 2-3, 2-5, 2-5-6, 2-6, 2-3-5, 2-3-5-6, 2-3-6, 3-5.
        FixtureKind lower{1, 10, {}};
        const char* dots[10] = {"46", "20", "60", "22", "26", "24", "62", "66", "64", "42"};
        for (int d = 0; d < 10; ++d) {
            const std::string digit = std::to_string(d);
            lower.entries.push_back(fixtureEntryLine("下がり" + digit, dots[d], "下がり" + digit, "", 0, false, digit, 0));
        }
        kinds[eDDownNumber] = lower;
    }
    kinds[eDChangeLine] = {1, 2, {fixtureEntryLine("改行", "80", "改行"), fixtureEntryLine("改行", "8082", "改ページ")}};
    kinds[eDChangeBlock] = {1, 2, {fixtureEntryLine("段がえ", "81", "段がえ"), fixtureEntryLine("段がえ", "8182", "段がえ改ページ")}};
    return kinds;
}

} // namespace

// Values are written as they come, without quoting, so a comma or line break inside an argument
// would shift the fields after it. The digit 3 comes out as 3,3,11,3,3,0,3,33,0,0,3,5,3,3,, and a
// line break.
std::string fixtureEntryLine(std::string_view spokenName, std::string_view dots, std::string_view name,
                             std::string_view key, int keyClass, bool preferred, std::string_view text, int textType)
{
    std::string line;
    const auto field = [&line](std::string_view value) {
        line += value;
        line += ',';
    };
    field(spokenName);
    field(spokenName);
    field(dots);
    field(name);
    field(name);
    field(preferred ? "1" : "0");
    field(key);
    field(std::to_string(keyClass));
    field("0");
    field(std::to_string(textType));
    field(text);
    field("5");
    field(name);
    field(name);
    field("");
    line += '\n';
    return line;
}

std::string fixtureDictionaryCsv()
{
    const auto kinds = fixtureKinds();
    std::string csv = "START,D5.0495,\n";
    // The bound is inclusive. Kinds are looked up by number, so the order in which fixtureKinds
    // fills its map does not affect the file.
    for (int kind = 0; kind <= kLastSignKind; ++kind) {
        const auto found = kinds.find(kind);
        const FixtureKind* fixture = found == kinds.end() ? nullptr : &found->second;
        csv += kindLine(kind, fixture);
        if (fixture != nullptr) {
            for (const std::string& entry : fixture->entries)
                csv += entry;
        }
    }
    csv += "END,\n";
    return csv;
}

// create_directories also makes missing parents. The explain folder is made here because
// writeExplanations puts its files there.
DictionaryFiles::DictionaryFiles()
{
    std::filesystem::create_directories(folder() / "explain");
}

DictionaryFiles::~DictionaryFiles() = default;

void DictionaryFiles::writeDictionary(std::string_view utf8Csv) const
{
    writeFileBytes(folder() / "Dictionary.csv", platform::utf8ToCp932(utf8Csv));
}

void DictionaryFiles::writeDictionaryBytes(std::string_view bytes) const
{
    writeFileBytes(folder() / "Dictionary.csv", bytes);
}

void DictionaryFiles::writeExplanations(std::string_view text) const
{
    for (int kind = 0; kind < kLastSignKind; ++kind)
        writeFileBytes(folder() / "explain" / DictionaryLoader::explanationFileName(kind), text);
}

// A path that does not exist is no error: std::filesystem::remove then answers false, which is
// dropped here.
void DictionaryFiles::removeFile(const std::filesystem::path& relative) const
{
    std::filesystem::remove(folder() / relative);
}

// The shared dictionary is emptied first, so nothing from an earlier load mixes with the fixture.
// Both sets of files are written before loadFrom reads the folder.
FixtureDictionary::FixtureDictionary()
{
    SymbolDictionary::reset();
    m_files.writeDictionary(fixtureDictionaryCsv());
    m_files.writeExplanations();
    if (SymbolDictionary::instance().loadFrom(m_files.folder()) != 1)
        ADD_FAILURE() << "the fixture dictionary did not load";
}

// The body runs before m_files is destroyed, so the dictionary is emptied while its files are
// still there.
FixtureDictionary::~FixtureDictionary()
{
    SymbolDictionary::reset();
}

ShippedDictionary::ShippedDictionary()
{
    // Read-only, so one loaded by an earlier test serves as it is.
    if (SymbolDictionary::instance().isShipped())
        return;
    // Reached when the shared instance is empty or holds another dictionary, such as one loaded
    // from a test's folder.
    SymbolDictionary::reset();
    if (SymbolDictionary::instance().load() != 1)
        ADD_FAILURE() << "the shipped dictionary did not load";
}
