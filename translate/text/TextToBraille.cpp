/*
 * Turns text into a list of braille symbol codes. convert goes through toCp932 to convertCp932,
 * which chooses convertDotString for strings of dot digits and convertText for ordinary text. Both
 * call charToCode until the text is used up, relying on it to move the position on, and pass the
 * codes to KatakanaBrackets, which writes into their list. convertText then runs ModeSigns over
 * that list to add the signs around numbers, letters and capitals. The remaining functions find or
 * blank out characters without a braille form and apply voiced marks to a kana entry.
 */
#include "translate/text/TextToBraille.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "platform/encoding/Cp932.h"
#include "text/Utf8.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"
#include "translate/text/KanaTable.h"
#include "translate/text/ShiftJisClasses.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

using Options = TextToBraille::Options;

constexpr SymbolCode kBlank = makeSymbolCode(eDSpace, 0, 0);
constexpr SymbolCode kNumberSign = makeSymbolCode(eDNumberMode, 0, 0);
constexpr SymbolCode kLineChange = makeSymbolCode(eDChangeLine, 0, 0);
// The page-change forms of the line and block change.
constexpr SymbolCode kLineChangeNewPage = makeSymbolCode(eDChangeLine, 0, 1);
constexpr SymbolCode kBlockChange = makeSymbolCode(eDChangeBlock, 0, 0);
constexpr SymbolCode kBlockChangeNewPage = makeSymbolCode(eDChangeBlock, 0, 1);

// Row 0 of the letter kind holds the small letters and row 1 the capitals; row 2 holds punctuation
// and signs.
constexpr SymbolCode kCapitalSign = makeSymbolCode(eDLetter, 2, 0);
constexpr SymbolCode kPeriod = makeSymbolCode(eDLetter, 2, 1);
constexpr SymbolCode kComma = makeSymbolCode(eDLetter, 2, 2);
constexpr SymbolCode kConnectingSign = makeSymbolCode(eDLetter, 2, 13);
constexpr SymbolCode kAltPeriod = makeSymbolCode(eDLetter, 2, 14);
constexpr SymbolCode kCapitalsEnd = makeSymbolCode(eDLetter, 2, 15);
constexpr SymbolCode kForeignRunClose = makeSymbolCode(eDLetter, 2, 16);

constexpr SymbolCode kForeignOpenEnglish = makeSymbolCode(eDKana, 1, 70);
constexpr SymbolCode kForeignOpenJapanese = makeSymbolCode(eDKana, 1, 71);
constexpr SymbolCode kLetterAfterPunctuationEnglish = makeSymbolCode(eDKana, 1, 77);
constexpr SymbolCode kKatakanaOpen = makeSymbolCode(eDKana, 1, 78);
constexpr SymbolCode kKatakanaClose = makeSymbolCode(eDKana, 1, 79);
// Row 3 is provisional: KatakanaBrackets::add sets row 1 or 3 from the code before it.
constexpr SymbolCode kLongMark = makeSymbolCode(eDKana, 3, kana_table::kLongMarkColumn);

constexpr int kLetterPunctuationRow = 2;

std::uint8_t byteAt(std::string_view text, std::size_t position)
{
    // 0 stands for past the end and belongs to no character class, so look-ahead needs no range
    // test of its own.
    return position < text.size() ? static_cast<std::uint8_t>(text[position]) : 0;
}

bool isAsciiDigit(std::uint8_t byte)
{
    return byte >= '0' && byte <= '9';
}

bool isAsciiSpace(std::uint8_t byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

bool isAsciiLetter(std::uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool isBlankAt(std::string_view text, std::size_t position)
{
    return isAsciiSpace(byteAt(text, position)) || isFullWidthSpace(text, position);
}

// An ASCII or full-width digit ends just before `position`, and one starts at `next`.
bool standsBetweenDigits(std::string_view text, std::size_t position, std::size_t next)
{
    // `next` is given apart from the position because the mark may be one or two bytes long. In
    // "3.5" the mark is at 1 and next is 2.
    const bool before = (position >= 1 && isAsciiDigit(byteAt(text, position - 1)))
                     || (position >= 2 && isFullWidthDigit(text, position - 2));
    const bool after = isAsciiDigit(byteAt(text, next)) || isFullWidthDigit(text, next);
    return before && after;
}

// "." (1) or "," (2): inside a number the decimal point or comma, else the punctuation.
SymbolCode periodOrComma(int number, std::string_view text, std::size_t position, std::size_t next,
                         const Options& options)
{
    // Japanese numbers put period and comma in columns 2 and 3 of this number row, other numbers
    // in 0 and 1. Since the code is of the number kind, ModeSigns keeps "3.5" as one number; in
    // "a.5" the period stays punctuation.
    if (standsBetweenDigits(text, position, next))
        return makeSymbolCode(eDNumber, 1, options.japaneseNumbers ? number + 1 : number - 1);
    return makeSymbolCode(eDLetter, kLetterPunctuationRow, number);
}

SymbolCode asciiPunctuation(std::string_view text, std::size_t position, const Options& options)
{
    switch (text[position]) {
    case '!': return makeSymbolCode(eDLetter, kLetterPunctuationRow, 11);
    case '\'': return makeSymbolCode(eDLetter, kLetterPunctuationRow, 7);
    case ':': return makeSymbolCode(eDLetter, kLetterPunctuationRow, 4);
    case ';': return makeSymbolCode(eDLetter, kLetterPunctuationRow, 3);
    case '-': return makeSymbolCode(eDLetter, kLetterPunctuationRow, 5);
    case '?': return makeSymbolCode(eDLetter, kLetterPunctuationRow, 10);
    case '.':
        if (options.altPeriod)
            return kAltPeriod;
        return periodOrComma(1, text, position, position + 1, options);
    default:  // ','
        return periodOrComma(2, text, position, position + 1, options);
    }
}

SymbolCode fullWidthPunctuation(std::string_view text, std::size_t position, const Options& options)
{
    const std::uint8_t second = byteAt(text, position + 1);
    switch (second) {
    case 0x41: return makeSymbolCode(eDKana, 1, 73);  // 、
    case 0x42: return makeSymbolCode(eDKana, 1, 72);  // 。
    case 0x45: return makeSymbolCode(eDKana, 1, 76);  // ・
    case 0x43: return periodOrComma(2, text, position, position + 2, options);  // ，
    case 0x44: return periodOrComma(1, text, position, position + 2, options);  // ．
    case 0x46: return makeSymbolCode(eDLetter, kLetterPunctuationRow, 4);
    case 0x47: return makeSymbolCode(eDLetter, kLetterPunctuationRow, 3);
    case 0x48: return makeSymbolCode(eDLetter, kLetterPunctuationRow, 10);
    case 0x49: return makeSymbolCode(eDLetter, kLetterPunctuationRow, 11);
    case 0x66: return makeSymbolCode(eDLetter, kLetterPunctuationRow, 7);
    case 0x67: return makeSymbolCode(eDLetter, kLetterPunctuationRow, 8);
    default: return makeSymbolCode(eDLetter, kLetterPunctuationRow, 9);  // 0x68
    }
}

struct KanaChar {
    int value = kana_table::kNoEntry;
    bool katakana = false;
};

// The kana at the position (hiragana looked up as katakana).
std::optional<KanaChar> kanaAt(std::string_view text, std::size_t position)
{
    if (isHiragana(text, position))
        return KanaChar{kana_table::valueOf(kana_table::katakanaOfHiragana(byteAt(text, position + 1))), false};
    // isKatakanaOrLongMark also accepts the long mark, whose lead byte is 0x81 and which has no
    // value in the table.
    if (byteAt(text, position) == 0x83 && isKatakanaOrLongMark(text, position))
        return KanaChar{kana_table::valueOf(byteAt(text, position + 1)), true};
    return std::nullopt;
}

// Reads one kana, together with a small kana after it when the two form a syllable. The position
// moves on in either case, also when there is no code for the kana.
SymbolCode kanaCode(std::string_view text, std::size_t& position)
{
    const std::optional<KanaChar> kana = kanaAt(text, position);
    position += 2;
    if (!kana || kana->value == kana_table::kNoEntry)
        return kNoSymbolCode;
    const int singleRow = kana->katakana ? 2 : 0;
    const int twoCellRow = kana->katakana ? 3 : 1;
    if (kana->value == kana_table::kSmallTsu)
        return makeSymbolCode(eDKana, twoCellRow, kana_table::kSmallTsuColumn);
    if (kana_table::isSmallKana(kana->value)) {
        // On its own, the full-size kana that follows it in the table.
        const std::uint8_t katakanaByte = kana->katakana
            ? byteAt(text, position - 1)
            : kana_table::katakanaOfHiragana(byteAt(text, position - 1));
        // In the katakana range a small kana comes just before its full-size form: small ya is
        // 0x83, and 0x84 has column 35.
        return makeSymbolCode(eDKana, 2, kana_table::valueOf(static_cast<std::uint8_t>(katakanaByte + 1)));
    }
    // For きゃ the values 6 and -1 make 61, found at column 0 of the two-cell row; the script of the
    // first kana decides the row. A small kana that forms no syllable is left for the next call.
    if (const std::optional<KanaChar> small = kanaAt(text, position);
        small && kana_table::isSmallKana(small->value)) {
        if (const auto syllable = kana_table::syllableColumn(kana->value, small->value)) {
            position += 2;
            return makeSymbolCode(eDKana, syllable->twoCellRow ? twoCellRow : singleRow, syllable->column);
        }
    }
    return makeSymbolCode(eDKana, singleRow, kana->value);
}

// One pair of dot digits: dots 1-3 and dots 4-6; "80" and "81" (with "82"
// after them, the page-change form) the line and block change.
SymbolCode dotCellCode(std::string_view text, std::size_t& position, const Options& options)
{
    // substr cuts at the end of the text, so a lone last digit gives a short pair. It is used up
    // without a code, and the position then lies one past the end, which still ends the callers'
    // loops.
    const std::string_view pair = text.substr(position, 2);
    position += 2;
    if (pair.size() < 2)
        return kNoSymbolCode;
    if (pair == "80" || pair == "81") {
        const bool newPage = text.substr(position, 2) == "82";
        if (newPage)
            position += 2;
        if (pair == "80")
            return newPage ? kLineChangeNewPage : kLineChange;
        return newPage ? kBlockChangeNewPage : kBlockChange;
    }
    // A digit above 7 is no sum of three dots, which is what leaves "80" to "82" free for the
    // changes.
    const int upper = pair[0] - '0';
    const int lower = pair[1] - '0';
    if (upper < 0 || upper > 7 || lower < 0 || lower > 7)
        return kNoSymbolCode;
    // Each digit adds 1, 2 and 4 for its three dots: "51" is dots 1 and 3 from the 5 and dot 4
    // from the 1.
    const DotsRecord dots{upper & 1, (upper >> 1) & 1, (upper >> 2) & 1, lower & 1, (lower >> 1) & 1, (lower >> 2) & 1};
    const DiWord* entry = SymbolDictionary::instance().noteEntryForDots(dots, options.noteEntry, 0, false, 0);
    return entry ? entry->code : kNoSymbolCode;
}

bool isKatakanaCode(SymbolCode code)
{
    return symbolCodeKind(code) == eDKana && symbolCodeRow(code) >= 2;
}

bool isRow2Column71Code(SymbolCode code)
{
    return symbolCodeKind(code) == eDKana && isRow2Column71(symbolCodeRow(code), symbolCodeColumn(code));
}

// Phase 1 shared by both forms: the long mark's row and the katakana brackets.
class KatakanaBrackets {
public:
    // Writes straight into the caller's list, which must outlive this object. finish has to follow
    // the last add, or an open bracket stays unclosed.
    explicit KatakanaBrackets(std::vector<SymbolCode>& list) : m_list(list) {}

    void add(SymbolCode code, bool keep)
    {
        // The long mark takes the script of the last code written. In row 3 it counts as katakana
        // and keeps the bracket open; in row 1 it opens none.
        if (symbolCodeKind(code) == eDKana && symbolCodeColumn(code) == kana_table::kLongMarkColumn
            && (symbolCodeRow(code) == 1 || symbolCodeRow(code) == 3))
            code = makeSymbolCode(eDKana, !m_list.empty() && isKatakanaCode(m_list.back()) ? 3 : 1,
                                  kana_table::kLongMarkColumn);
        std::optional<std::size_t> place;
        // This entry opens no bracket, but its place is kept, the first one in a series. If
        // katakana follows, the opening sign is inserted there: the entry at index 4 and then ト
        // give the sign at 4, the entry at 5 and ト at 6. It must be tested before isKatakanaCode,
        // which accepts it too.
        if (isRow2Column71Code(code)) {
            if (!m_open)
                place = m_remembered ? m_remembered : std::optional<std::size_t>(m_list.size());
        } else if (isKatakanaCode(code)) {
            if (!m_open) {
                if (m_remembered)
                    m_list.insert(m_list.begin() + static_cast<std::ptrdiff_t>(*m_remembered), kKatakanaOpen);
                else
                    m_list.push_back(kKatakanaOpen);
                m_open = true;
            }
        } else if (m_open) {
            m_list.push_back(kKatakanaClose);
            m_open = false;
        }
        // Set after the branches have read the old place. A code other than this entry clears it,
        // so the place is not used once something else has come between.
        m_remembered = place;
        if (keep)
            m_list.push_back(code);
    }

    void finish()
    {
        if (m_open)
            m_list.push_back(kKatakanaClose);
        m_open = false;
    }

private:
    std::vector<SymbolCode>& m_list;
    bool m_open = false;
    std::optional<std::size_t> m_remembered;
};

// Phase 2: the mode signs around numbers, letters, capitals and kana.
class ModeSigns {
public:
    // In letter mode at the start the text is as after a letter: under English rules F starts set.
    ModeSigns(const std::vector<SymbolCode>& work, bool japanese, bool letterModeAtStart)
        : m_work(work), m_japanese(japanese), m_foreign(!japanese && letterModeAtStart)
    {
    }

    std::vector<SymbolCode> run()
    {
        for (m_index = 0; m_index < m_work.size(); ++m_index) {
            const SymbolCode code = m_work[m_index];
            switch (symbolCodeKind(code)) {
            case eDSpace: blank(code); break;
            case eDNumber: digit(code); break;
            case eDLetter:
                if (symbolCodeRow(code) == kLetterPunctuationRow)
                    punctuation(code);
                else
                    letter(code);
                break;
            case eDKana: kana(code); break;
            default: break;  // no braille for it here
            }
        }
        // Under Japanese rules a letter run whose start is still known is closed at the end. Under
        // the others a text that ends outside the foreign state gets kForeignOpenEnglish, so the
        // list ends in that state. Both signs go before trailing blanks.
        if (m_japanese) {
            if (m_foreign && m_runStart)
                writeBeforeTrailingBlanks(kForeignRunClose);
        } else if (!m_foreign) {
            writeBeforeTrailingBlanks(kForeignOpenEnglish);
        }
        return std::move(m_out);
    }

private:
    void blank(SymbolCode code)
    {
        m_out.push_back(code);
        // A blank ends a number and a series of capitals but not the letter run, so several words
        // share one opening sign.
        m_capitals = m_number = m_afterPunctuation = false;
    }

    // The run's opening sign stays as written and the run is closed.
    void closeRunAtStart()
    {
        m_out[*m_runStart] = kForeignOpenJapanese;
        m_out.push_back(kForeignRunClose);
        m_runStart.reset();
    }

    void digit(SymbolCode code)
    {
        // One number sign serves the whole number: "12" gives the sign, 1 and 2. Under Japanese
        // rules a number closes the letter run; under the others it belongs to the foreign state
        // and opens it if needed.
        if (!m_number) {
            if (m_japanese) {
                if (m_runStart)
                    closeRunAtStart();
                m_capitals = m_foreign = false;
            } else if (!m_foreign) {
                writeBeforeTrailingBlanks(kForeignOpenEnglish);
                m_foreign = true;
            }
            m_number = true;
            m_out.push_back(kNumberSign);
        }
        m_out.push_back(code);
        m_capitals = false;
    }

    void letter(SymbolCode code)
    {
        const SymbolCode runSign = m_japanese ? kForeignOpenJapanese : kLetterAfterPunctuationEnglish;
        if (!m_foreign) {
            if (m_japanese) {
                m_runStart = m_out.size();
                m_out.push_back(kForeignOpenJapanese);
            } else {
                writeBeforeTrailingBlanks(kForeignOpenEnglish);
                m_runStart = m_out.size();
            }
            m_foreign = true;
        } else if (m_number) {
            // Digits share their braille cells with the letters a to j, so a letter right after a
            // number needs a sign: under English rules "5a" gives the number sign, 5, the run sign
            // and a.
            m_runStart.reset();
            m_out.push_back(runSign);
            m_number = false;
        } else if (m_afterPunctuation) {
            // Punctuation has ended a number just before: in "3-a" the letter gets the sign, in
            // "b-a" it does not.
            m_out.push_back(runSign);
            m_afterPunctuation = false;
        }
        writeLetterWithCapitals(code);
    }

    // One sign marks a single capital, two mark a series. "Ab" gives sign, A, b; "ABc" gives sign,
    // sign, A, B, kCapitalsEnd, c. A blank, a digit or a kana ends the series without
    // kCapitalsEnd.
    void writeLetterWithCapitals(SymbolCode code)
    {
        const bool capital = symbolCodeRow(code) == 1;
        if (!capital && m_capitals) {
            m_out.push_back(kCapitalsEnd);
            m_capitals = false;
        } else if (capital && !m_capitals) {
            m_out.push_back(kCapitalSign);
            if (m_index + 1 < m_work.size() && isCapitalLetter(m_work[m_index + 1])) {
                m_out.push_back(kCapitalSign);
                m_capitals = true;
            }
        }
        m_out.push_back(code);
    }

    static bool isCapitalLetter(SymbolCode code)
    {
        return symbolCodeKind(code) == eDLetter && symbolCodeRow(code) == 1;
    }

    void punctuation(SymbolCode code)
    {
        if (!m_foreign) {
            // Outside the foreign state four marks take their kana forms and the rest stay as they
            // are. The new columns are not keys of this table, so the loop cannot change a code
            // twice.
            static constexpr std::array<std::pair<int, int>, 4> kJapaneseForms{{{1, 72}, {2, 73}, {10, 74}, {11, 75}}};
            for (const auto& [column, kanaColumn] : kJapaneseForms)
                if (symbolCodeColumn(code) == column)
                    code = makeSymbolCode(eDKana, 1, kanaColumn);
            m_out.push_back(code);
            return;
        }
        if (m_number) {
            // Punctuation ends the number, so in "3-4" the 4 gets a number sign of its own, and
            // m_afterPunctuation tells letter() to write its sign.
            m_runStart.reset();
            // Right after a number the period reads as the lower digit of a
            // time signature; the letter sign says that it is a letter.
            if (code == kPeriod)
                m_out.push_back(kLetterAfterPunctuationEnglish);
            m_out.push_back(code);
            m_afterPunctuation = true;
            m_number = false;
            return;
        }
        m_out.push_back(code);
    }

    void kana(SymbolCode code)
    {
        if (m_japanese) {
            if (m_foreign) {
                if (m_runStart) {
                    closeRunAtStart();
                } else {
                    const bool trailingBlanks = !m_out.empty() && m_out.back() == kBlank;
                    writeBeforeTrailingBlanks(kForeignRunClose);
                    if (!trailingBlanks)
                        m_out.push_back(kConnectingSign);
                }
            } else if (m_number && symbolCodeRow(code) == 0) {
                const int column = symbolCodeColumn(code);
                // Columns 0 to 4 are the vowels and 38 to 42 the ra row, whose braille cells are
                // the same as those of digits. 5 and え (column 3) need the sign between them, 5
                // and か (column 5) do not.
                if ((column >= 0 && column <= 4) || (column >= 38 && column <= 42))
                    m_out.push_back(kConnectingSign);
            }
        } else if (m_foreign || m_number) {
            m_out.push_back(kConnectingSign);
        }
        m_out.push_back(code);
        m_foreign = m_capitals = m_number = m_afterPunctuation = false;
        m_runStart.reset();
    }

    // Takes the blanks off the end, writes the sign and puts the blanks back.
    void writeBeforeTrailingBlanks(SymbolCode sign)
    {
        std::size_t blanks = 0;
        while (!m_out.empty() && m_out.back() == kBlank) {
            m_out.pop_back();
            ++blanks;
        }
        m_out.push_back(sign);
        m_out.insert(m_out.end(), blanks, kBlank);
    }

    const std::vector<SymbolCode>& m_work;
    const bool m_japanese;
    std::size_t m_index = 0;
    std::vector<SymbolCode> m_out;
    // Set by a letter, and by a digit under English rules; cleared by kana, and by a digit under
    // Japanese rules.
    bool m_foreign;                         // F
    // Index in m_out where the current letter run began; empty outside a run and once a number
    // inside the run has ended.
    std::optional<std::size_t> m_runStart;  // P
    bool m_capitals = false;                // C
    bool m_number = false;                  // N
    // A number was ended by punctuation, and a letter that follows has to be marked as one.
    bool m_afterPunctuation = false;        // Q
};

std::vector<SymbolCode> convertDotString(std::string_view text, const Options& options)
{
    std::vector<SymbolCode> out;
    KatakanaBrackets brackets(out);
    for (std::size_t position = 0; position < text.size();) {
        const SymbolCode code = TextToBraille::charToCode(text, position, options);
        // This list is the output, with no ModeSigns pass after it, so pairs without a code are
        // left out here.
        if (code != kNoSymbolCode)
            brackets.add(code, true);
    }
    brackets.finish();
    return out;
}

std::vector<SymbolCode> convertText(std::string_view text, const Options& options)
{
    std::vector<SymbolCode> work;
    KatakanaBrackets brackets(work);
    for (std::size_t position = 0; position < text.size();) {
        const SymbolCode code = TextToBraille::charToCode(text, position, options);
        // A dropped period still passes through add, so it closes an open katakana bracket as a
        // written one would.
        brackets.add(code, !(code == kAltPeriod && options.dropAltPeriod));
        // "a,b" gets a blank after the comma; "a, b" and a comma at the end do not. The comma in
        // "3,5" is of the number kind and is not matched. The blank can bypass add because the
        // mark has just closed the bracket.
        if (!options.altPeriod && (code == kPeriod || code == kComma) && position < text.size()
            && !isBlankAt(text, position))
            work.push_back(kBlank);
    }
    brackets.finish();
    std::vector<SymbolCode> out = ModeSigns(work, options.japaneseRules, options.letterModeAtStart).run();
    if (options.lineChange)
        out.push_back(kLineChange);
    return out;
}

} // namespace

SymbolCode TextToBraille::charToCode(std::string_view text, std::size_t& position, const Options& options)
{
    if (position >= text.size()) {
        position = text.size();
        return kNoSymbolCode;
    }
    if (options.dotString)
        return dotCellCode(text, position, options);
    const std::uint8_t byte = byteAt(text, position);
    if (isAsciiDigit(byte)) {
        ++position;
        return makeSymbolCode(eDNumber, 0, byte - '0');
    }
    if (isAsciiSpace(byte)) {
        ++position;
        return kBlank;
    }
    if (isAsciiLetter(byte)) {
        ++position;
        // 'Z' lies below 'a', so one comparison tells the cases apart: "C" is row 1, column 2.
        return byte <= 'Z' ? makeSymbolCode(eDLetter, 1, byte - 'A') : makeSymbolCode(eDLetter, 0, byte - 'a');
    }
    if (isAsciiPunctuation(static_cast<char>(byte))) {
        // The neighbours of the mark are looked at from its own position, so the step comes
        // afterwards.
        const SymbolCode code = asciiPunctuation(text, position, options);
        ++position;
        return code;
    }
    const std::uint8_t second = byteAt(text, position + 1);
    if (isFullWidthDigit(text, position)) {
        position += 2;
        return makeSymbolCode(eDNumber, 0, second - 0x4F);
    }
    if (isFullWidthSpace(text, position)) {
        position += 2;
        return kBlank;
    }
    if (isFullWidthLatin(text, position)) {
        position += 2;
        if (second >= 0x60 && second <= 0x79)
            return makeSymbolCode(eDLetter, 1, second - 0x60);
        if (second >= 0x81)
            return makeSymbolCode(eDLetter, 0, second - 0x81);
        return kNoSymbolCode;
    }
    if (isFullWidthPunctuation(text, position)) {
        const SymbolCode code = fullWidthPunctuation(text, position, options);
        position += 2;
        return code;
    }
    if (byte == 0x81 && second == 0x5B) {
        position += 2;
        return kLongMark;
    }
    if (kanaAt(text, position))
        return kanaCode(text, position);
    // Any other character: a two-byte one is passed over whole, never past the end.
    position += platform::isCp932LeadByte(byte) && position + 1 < text.size() ? 2 : 1;
    return kNoSymbolCode;
}

std::vector<SymbolCode> TextToBraille::convertCp932(std::string_view cp932, const Options& options)
{
    if (cp932.empty())
        return {};
    std::vector<SymbolCode> out = options.dotString ? convertDotString(cp932, options) : convertText(cp932, options);
    const std::size_t bound = outputBound(cp932.size());
    if (out.size() > bound)
        out.resize(bound);
    return out;
}

std::vector<SymbolCode> TextToBraille::convert(std::string_view utf8, const Options& options)
{
    return convertCp932(toCp932(utf8), options);
}

std::string TextToBraille::toCp932(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = utf8::charLength(utf8.substr(at));
        // cp932CodeOf throws for a character without a CP932 form; it is left out and the loop
        // goes on with the next.
        try {
            const unsigned code = platform::cp932CodeOf(utf8.substr(at, length));
            if (code > 0xFF)
                out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        } catch (const platform::EncodingError&) {
        }
        at += length;
    }
    return out;
}

namespace {

// The CP932 form of one UTF-8 character, or none when it has none.
std::optional<std::string> cp932Character(std::string_view utf8Character)
{
    try {
        const unsigned code = platform::cp932CodeOf(utf8Character);
        std::string bytes;
        if (code > 0xFF)
            bytes.push_back(static_cast<char>(code >> 8));
        bytes.push_back(static_cast<char>(code & 0xFF));
        return bytes;
    } catch (const platform::EncodingError&) {
        return std::nullopt;
    }
}

bool isSupportedCharacter(std::string_view bytes)
{
    if (bytes.size() == 1) {
        const auto byte = static_cast<std::uint8_t>(bytes[0]);
        return isAsciiLetter(byte) || isAsciiDigit(byte) || isAsciiSpace(byte)
            || isAsciiPunctuation(static_cast<char>(byte));
    }
    return isHiragana(bytes, 0) || isKatakanaOrLongMark(bytes, 0) || isFullWidthLatin(bytes, 0)
        || isFullWidthDigit(bytes, 0) || isFullWidthSpace(bytes, 0) || isFullWidthPunctuation(bytes, 0);
}

} // namespace

bool containsUnsupportedChars(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = utf8::charLength(utf8.substr(at));
        const std::optional<std::string> bytes = cp932Character(utf8.substr(at, length));
        if (!bytes || !isSupportedCharacter(*bytes))
            return true;
        at += length;
    }
    return false;
}

void replaceUnsupportedChars(std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    const std::string_view text(utf8);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8::charLength(text.substr(at));
        const std::string_view character = text.substr(at, length);
        const std::optional<std::string> bytes = cp932Character(character);
        // A refused character becomes as many blanks as it has CP932 bytes, and one blank if it
        // has no such form: 漢 gives two, so the width is kept.
        if (bytes && isSupportedCharacter(*bytes))
            out.append(character);
        else
            out.append(bytes && bytes->size() == 2 ? 2 : 1, ' ');
        at += length;
    }
    utf8 = std::move(out);
}

namespace {

// The voiced hiragana of the ka, sa and ta rows (columns 5-19) and of the ha
// row (25-29), and the semi-voiced hiragana of the ha row.
constexpr std::array<std::string_view, 15> kVoicedKaToTa{
    "が", "ぎ", "ぐ", "げ", "ご", "ざ", "じ", "ず", "ぜ", "ぞ", "だ", "ぢ", "づ", "で", "ど"};
constexpr std::array<std::string_view, 5> kVoicedHa{"ば", "び", "ぶ", "べ", "ぼ"};
constexpr std::array<std::string_view, 5> kSemiVoicedHa{"ぱ", "ぴ", "ぷ", "ぺ", "ぽ"};
constexpr int kVoicedU = 71;
constexpr int kFirstVoicedKa = 46;
constexpr int kFirstVoicedHa = 61;
constexpr int kFirstSemiVoicedHa = 66;

bool refuse(int id)
{
    platform::MsgBox::show(platform::StringTable::load(id));
    return false;
}

constexpr std::array<platform::StringEntry, 2> kStrings{{
    {text_braille_texts::kNoDakuten, "濁点をつけられない文字です。", "This kana cannot add dakuten."},
    {text_braille_texts::kNoHandakuten, "半濁点をつけられない文字です。", "This kana cannot add handakuten."},
}};

} // namespace

// Returns false only when the mark does not fit the kana; row, column and text are then unchanged.
// A kind other than kana, and the entries from column 70 of row 1, pass with true and no change.
// If both marks are given the voiced one is used.
bool applyVoicedMark(bool voiced, bool semiVoiced, int& row, int& column, std::string& text, int kind)
{
    if (kind != eDKana || (row == 1 && column >= 70))
        return true;
    if (voiced) {
        if (column == 2) {
            column = kVoicedU;
            text = "ヴ";
        } else if (column >= 5 && column <= 19) {
            text = kVoicedKaToTa[static_cast<std::size_t>(column - 5)];
            // か at column 5 becomes が at 46, and と at 19 becomes ど at 60: the shift is the same
            // for the whole block.
            column += kFirstVoicedKa - 5;
        } else if (column >= 25 && column <= 29) {
            text = kVoicedHa[static_cast<std::size_t>(column - 25)];
            column += kFirstVoicedHa - 25;
        } else {
            return refuse(text_braille_texts::kNoDakuten);
        }
        row = 0;
        return true;
    }
    if (semiVoiced) {
        if (column < 25 || column > 29)
            return refuse(text_braille_texts::kNoHandakuten);
        text = kSemiVoicedHa[static_cast<std::size_t>(column - 25)];
        // は at column 25 becomes ぱ at 66.
        column += kFirstSemiVoicedHa - 25;
    }
    return true;
}

void text_braille_texts::registerStrings()
{
    // refuse loads its messages by these ids, so this has to run before the first refused mark.
    platform::StringTable::registerStrings(kStrings);
}
