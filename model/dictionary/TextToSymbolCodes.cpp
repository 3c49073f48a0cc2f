/*
 * Turns typed text into braille symbol codes through one of three converters, picked by input
 * type: music tokens, letters or kana. Music tokens are looked up first, and the whole list then
 * has its rows shifted to suit neighbouring signs and the chord writing method. Letters and kana
 * gain number, capital and run signs as codes are copied out. A converter that fails shows one
 * message and stops, and the caller gets 0 with no codes. Letters in a Japanese context and kana
 * in any other are wrapped in an opening and a closing code.
 */
#include "model/dictionary/TextToSymbolCodes.h"

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/DiWord.h"
#include "model/score/SharedUtilities.h"
#include "model/symbols/Symbol.h"
#include "model/dictionary/SymbolDictionary.h"
#include "text/Utf8.h"
#include "platform/msgbox/MsgBox.h"
#include "model/ModelStrings.h"
#include "platform/strings/StringTable.h"

#include <optional>
#include <string>

namespace {

constexpr SymbolCode kBlank = makeSymbolCode(eDSpace, 0, 0);
constexpr SymbolCode kNumberSign = makeSymbolCode(eDNumberMode, 0, 0);
constexpr SymbolCode kCapitalSign = makeSymbolCode(eDLetter, 2, 0);
constexpr SymbolCode kSmallLetterSign = makeSymbolCode(eDLetter, 2, 15);
constexpr SymbolCode kKanaRunStart = makeSymbolCode(eDKana, 1, 78);
constexpr SymbolCode kKanaRunEnd = makeSymbolCode(eDKana, 1, 79);
constexpr SymbolCode kKanaRunPlace = makeSymbolCode(eDKana, 2, 71);

const SymbolDictionary& dictionary()
{
    return SymbolDictionary::instance();
}

// Shows a text-input message and answers 0, the failure of the conversion.
int fail(int id, std::string_view arg1, std::string_view arg2 = {})
{
    platform::MsgBox::show(formatMessage(platform::StringTable::load(id), {arg1, arg2}));
    return 0;
}

SymbolCode codeFor(int inputType, std::string_view text, int& length)
{
    // Cleared first so that a count left from an earlier lookup can't be taken for this one's.
    length = 0;
    return dictionary().findCodeForText(inputType, text, length);
}

// The entry is dereferenced unchecked, which relies on the dictionary answering an empty entry,
// not null, for a code outside its kind's grid.
std::string keyOf(SymbolCode code)
{
    return dictionary().entryForCode(code)->key;
}

bool isCapital(SymbolCode c) { return symbolCodeKind(c) == eDLetter && symbolCodeRow(c) == 1; }
bool isSmallLetter(SymbolCode c) { return symbolCodeKind(c) == eDLetter && symbolCodeRow(c) == 0; }
bool isDigit(SymbolCode c) { return symbolCodeKind(c) == eDNumber; }

SymbolCode withRow(SymbolCode c, int row)
{
    return makeSymbolCode(symbolCodeKind(c), row, symbolCodeColumn(c));
}

// --- music symbols ---------------------------------------------------------

std::vector<std::string_view> splitTokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        // Trailing blanks end here; without this test "a " would yield an extra empty token.
        if (at >= text.size())
            break;
        const std::size_t end = text.find(' ', at);
        tokens.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? text.size() : end;
    }
    return tokens;
}

// The dictionary is asked first. Only when it finds nothing can a bare capital letter stand for a
// note or rest, taking its column from the last note or rest that set noteValue.
std::optional<SymbolCode> musicTokenToCode(std::string_view token, std::optional<int>& noteValue)
{
    int length = 0;
    const SymbolCode code = codeFor(kMusicTextInput, token, length);
    if (code != kNoSymbolCode) {
        const int kind = symbolCodeKind(code);
        // Columns above 6 leave the remembered value alone, so such a code between two notes
        // doesn't disturb the bare letters after it.
        if ((kind == eDNote || kind == eDRest) && symbolCodeColumn(code) <= 6)
            noteValue = symbolCodeColumn(code);
        return code;
    }
    // A bare letter needs an earlier value, so text that opens with one the dictionary doesn't
    // know is refused.
    if (!noteValue)
        return std::nullopt;
    // The position in this string is the note's row: after a note in column 2, "E" becomes row 2,
    // column 2. Reordering the letters would change the pitches.
    static constexpr std::string_view kPitchLetters = "CDEFGAB";
    if (token.size() == 1) {
        if (const std::size_t row = kPitchLetters.find(token[0]); row != std::string_view::npos)
            return makeSymbolCode(eDNote, static_cast<int>(row), *noteValue);
        if (token[0] == 'R')
            return makeSymbolCode(eDRest, 0, *noteValue);
    }
    return std::nullopt;
}

// Once a kind with a nonzero flag is seen, an octave must come before the next note. Flagged sign,
// octave, note passes; octave, flagged sign, note fails, because the octave came too early.
bool checkOctaveBeforeNote(const std::vector<SymbolCode>& codes)
{
    bool watching = false;
    for (SymbolCode c : codes) {
        const int kind = symbolCodeKind(c);
        if (kind == eDNote) {
            // fail() answers 0, so comparing it with 0 shows the message and gives false in one
            // expression; the other checks use the same form.
            if (watching)
                return fail(model_strings::kOctaveBeforeNote, keyOf(c)) != 0;
            continue;
        }
        if (kind == eDOctave)
            watching = false;
        else if (dictionary().getKindFlag(kind) != 0)
            watching = true;
    }
    return true;
}

// Looks at the first cell alone; an entry without braille counts as not matching.
bool startsWithUpperDots(SymbolCode c)
{
    const std::string& braille = dictionary().entryForCode(c)->braille;
    return !braille.empty() && brailleCharToCell(braille.front()) >= 8;
}

// Moves dynamics and crescendo codes to row 1 when the code after them passes startsWithUpperDots.
// Going forwards, each decision sees its successor before that one is changed. The last code has
// no successor and keeps its row.
void adjustDynamicsRows(std::vector<SymbolCode>& codes)
{
    for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
        if (!startsWithUpperDots(codes[i + 1]))
            continue;
        const int kind = symbolCodeKind(codes[i]);
        const int nextKind = symbolCodeKind(codes[i + 1]);
        // The two exceptions hold for dynamics only; a crescendo start or end moves to row 1
        // whatever kind follows.
        if (kind == eDDynamics && nextKind != eDAbbrev && nextKind != eDCresStart)
            codes[i] = withRow(codes[i], 1);
        else if (kind == eDCresStart || kind == eDCresEnd)
            codes[i] = withRow(codes[i], 1);
    }
}

// Picks the variant of a sign that belongs to the chord writing method by adding a fixed step to
// its row; any method other than 1 or 2 leaves the codes as they are.
void adjustRowsForChordMethod(std::vector<SymbolCode>& codes, int method)
{
    if (method == 1) {
        // Under method 1 a sign changes only when the code before it has a kind from eDNote to
        // eDBreath, so the first code never does. The shifts keep the kind, so a changed code
        // still counts for its successor.
        for (std::size_t i = 1; i < codes.size(); ++i) {
            const int before = symbolCodeKind(codes[i - 1]);
            if (before < eDNote || before > eDBreath)
                continue;
            SymbolCode& c = codes[i];
            const int kind = symbolCodeKind(c);
            if (c == makeSymbolCode(eDNote, 7, 2))
                c = makeSymbolCode(eDNote, 7, 3);
            else if (kind == eDAppoNote || kind == eDStaccato || kind == eDAccent || kind == eDTenuto
                     || (kind == eDTriplet && symbolCodeColumn(c) != 0))
                c = withRow(c, symbolCodeRow(c) + 2);
            else if (kind == eDOrnament)
                c = withRow(c, symbolCodeRow(c) + 8);
        }
    } else if (method == 2) {
        // Method 2 ignores the neighbours: every code of these kinds shifts, the first one and
        // triplets in column 0 included.
        for (SymbolCode& c : codes) {
            const int kind = symbolCodeKind(c);
            if (c == makeSymbolCode(eDNote, 7, 2))
                c = makeSymbolCode(eDNote, 7, 4);
            else if (c == makeSymbolCode(eDMeasureRepeat, 2, 0))
                c = makeSymbolCode(eDMeasureRepeat, 2, 2);
            else if (kind == eDTriplet || kind == eDAppoNote || kind == eDStaccato || kind == eDAccent || kind == eDTenuto)
                c = withRow(c, symbolCodeRow(c) + 4);
            else if (kind == eDOrnament)
                c = withRow(c, symbolCodeRow(c) + 16);
        }
    }
}

// Refuses note columns that the method does not allow: 9 and 11 under method 0, 10 under methods 1
// and 2. The row step before it writes only note columns 3 and 4, so it can't cause a refusal.
bool checkChordMethod(const std::vector<SymbolCode>& codes, int method)
{
    for (SymbolCode c : codes) {
        if (symbolCodeKind(c) != eDNote)
            continue;
        const int column = symbolCodeColumn(c);
        if (method == 0 && (column == 9 || column == 11))
            return fail(model_strings::kChordNeedsIntervals, keyOf(c)) != 0;
        if ((method == 1 || method == 2) && column == 10)
            return fail(model_strings::kChordNeedsLowerNote, keyOf(c), method == 1 ? "1" : "2") != 0;
    }
    return true;
}

bool musicTextToCodes(const TextInputContext& context, std::string_view text, std::vector<SymbolCode>& codes)
{
    // Lives for one call, so a note value never carries over from one typed text to the next.
    std::optional<int> noteValue;
    for (std::string_view token : splitTokens(text)) {
        const std::optional<SymbolCode> code = musicTokenToCode(token, noteValue);
        if (!code)
            return fail(model_strings::kNoSymbolApplied, token) != 0;
        codes.push_back(*code);
    }
    if (!checkOctaveBeforeNote(codes))
        return false;
    // Runs before the chord method shifts, because it reads the braille of the following code and
    // a shifted row may name another entry.
    adjustDynamicsRows(codes);
    adjustRowsForChordMethod(codes, context.chordWritingMethod);
    return checkChordMethod(codes, context.chordWritingMethod);
}

// --- letters ----------------------------------------------------------------

std::optional<SymbolCode> letterCode(const TextInputContext& context, std::string_view ch)
{
    if (ch == " ")
        return kBlank;
    if (ch == ",")
        return context.lyricPart ? makeSymbolCode(eDLyric, 1, 0) : makeSymbolCode(eDLetter, 2, 2);
    if (ch == "_")
        return makeSymbolCode(eDLyric, 1, 2);
    if (ch == "-")
        return context.lyricPart ? makeSymbolCode(eDLyric, 1, 3) : makeSymbolCode(eDLetter, 2, 5);
    if (ch == ".")
        return context.musicPartMeasure && !context.lyricPart ? makeSymbolCode(eDDelimiter, 0, 0)
                                                              : makeSymbolCode(eDLetter, 2, 1);
    int length = 0;
    SymbolCode code = codeFor(kLetterTextInput, ch, length);
    if (code == kNoSymbolCode)
        code = codeFor(4, ch, length);
    if (code == kNoSymbolCode)
        return std::nullopt;
    return code;
}

// Copies a run of digits at `i` with its number sign, and a blank before a letter right after it.
std::size_t copyDigitRun(const std::vector<SymbolCode>& in, std::size_t i, std::vector<SymbolCode>& out)
{
    out.push_back(kNumberSign);
    while (i < in.size() && isDigit(in[i]))
        out.push_back(in[i++]);
    // Digits in braille share their cells with the letters a to j, so "1a" becomes number sign, 1,
    // blank, a, and the letter is not read as another digit.
    if (i < in.size() && symbolCodeKind(in[i]) == eDLetter)
        out.push_back(kBlank);
    return i;
}

// A lone capital gets one capital sign, and two or more in a row get a double sign that covers the
// run. "ABc" becomes capital sign twice, A, B, small letter sign, c.
std::vector<SymbolCode> insertLetterAndNumberSigns(const std::vector<SymbolCode>& in)
{
    std::vector<SymbolCode> out;
    std::size_t i = 0;
    while (i < in.size()) {
        const SymbolCode c = in[i];
        if (isDigit(c)) {
            i = copyDigitRun(in, i, out);
        } else if (isCapital(c) && i + 1 < in.size() && isCapital(in[i + 1])) {
            out.push_back(kCapitalSign);
            out.push_back(kCapitalSign);
            // The run ends at a blank or a digit without a closing sign; other codes, such as
            // punctuation, stay inside it.
            while (i < in.size() && symbolCodeKind(in[i]) != eDSpace && !isDigit(in[i])) {
                if (isSmallLetter(in[i])) {
                    out.push_back(kSmallLetterSign);
                    // The small letter is not consumed here; the outer loop copies it on its next
                    // turn.
                    break;
                }
                out.push_back(in[i++]);
            }
        } else if (isCapital(c)) {
            out.push_back(kCapitalSign);
            out.push_back(c);
            ++i;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

bool lettersToCodes(const TextInputContext& context, std::string_view text, std::vector<SymbolCode>& codes)
{
    std::vector<SymbolCode> plain;
    while (!text.empty()) {
        const std::string_view ch = text.substr(0, utf8::charLength(text));
        const std::optional<SymbolCode> code = letterCode(context, ch);
        if (!code)
            return fail(model_strings::kCannotInputCharacter, ch) != 0;
        plain.push_back(*code);
        text.remove_prefix(ch.size());
    }
    codes = insertLetterAndNumberSigns(plain);
    return true;
}

// --- kana -------------------------------------------------------------------

class KanaWriter {
public:
    explicit KanaWriter(std::vector<SymbolCode>& codes) : m_codes(codes) {}

    void other(SymbolCode code) { m_codes.push_back(code); }

    void number(SymbolCode code)
    {
        // Only the first digit of a run gets the sign: "12" gives sign, 1, 2, while "1 2" gives
        // the sign twice. Neither this nor other() closes an open run, so a run goes on across
        // blanks and numbers.
        if (m_codes.empty() || !isDigit(m_codes.back()))
            m_codes.push_back(kNumberSign);
        m_codes.push_back(code);
    }

    // Codes in row 2 and up are enclosed between kKanaRunStart and kKanaRunEnd, and a code in a
    // lower row closes the run before it is written.
    void kana(SymbolCode code)
    {
        // This code takes its row from the code written before it, not from the one looked up, and
        // returns early so that it neither opens nor closes a run.
        if (symbolCodeColumn(code) == 68 && (symbolCodeRow(code) == 1 || symbolCodeRow(code) == 3)) {
            // The first code is written as typed.
            if (m_codes.empty())
                m_codes.push_back(code);
            else
                m_codes.push_back(makeSymbolCode(eDKana, isKind54FromRow2(m_codes.back()) ? 3 : 1, 68));
            return;
        }
        if (symbolCodeRow(code) >= 2) {
            // The run isn't opened yet, only its place noted. If a lower row follows, the place is
            // dropped and no run marks are written.
            if (!m_runOpen && code == kKanaRunPlace) {
                if (m_markPlace < 0)
                    m_markPlace = static_cast<std::ptrdiff_t>(m_codes.size());
            } else if (!m_runOpen) {
                // With kKanaRunPlace at index 0 and another row 2 code next, the start mark goes
                // in at 0, giving start, place, code. An index is kept since an iterator would not
                // survive the vector growing.
                const std::ptrdiff_t at = m_markPlace >= 0 ? m_markPlace : static_cast<std::ptrdiff_t>(m_codes.size());
                m_codes.insert(m_codes.begin() + at, kKanaRunStart);
                m_runOpen = true;
                m_markPlace = -1;
            }
        } else {
            closeRun();
            m_markPlace = -1;
        }
        m_codes.push_back(code);
    }

    void closeRun()
    {
        if (m_runOpen)
            m_codes.push_back(kKanaRunEnd);
        m_runOpen = false;
    }

private:
    std::vector<SymbolCode>& m_codes;
    bool m_runOpen = false;
    std::ptrdiff_t m_markPlace = -1;  // where the run mark goes once a run opens; -1 none
};

bool kanaToCodes(std::string_view text, std::vector<SymbolCode>& codes)
{
    KanaWriter writer(codes);
    while (!text.empty()) {
        const std::string_view ch = text.substr(0, utf8::charLength(text));
        if (ch == " " || ch == "　") {
            writer.other(kBlank);
            text.remove_prefix(ch.size());
            continue;
        }
        if (ch == "(" || ch == ")") {
            writer.other(makeSymbolCode(eDLyric, 0, ch == "(" ? 0 : 1));
            text.remove_prefix(1);
            continue;
        }
        int length = 0;
        // The whole remaining text is offered, so one match may take several characters. The
        // length test makes sure the loop moves forward.
        if (const SymbolCode code = codeFor(kKanaTextInput, text, length); code != kNoSymbolCode && length > 0) {
            writer.kana(code);
            text.remove_prefix(static_cast<std::size_t>(length));
            continue;
        }
        // A number is looked up by its own character, so digits may stand anywhere in the text.
        if (const SymbolCode code = codeFor(4, ch, length); code != kNoSymbolCode) {
            writer.number(code);
            text.remove_prefix(ch.size());
            continue;
        }
        return fail(model_strings::kCannotInputCharacter, text) != 0;
    }
    // Text may end inside a run, which would otherwise keep its start mark without an end mark.
    writer.closeRun();
    return true;
}

}  // namespace

// Answers 1 on success and also, with no codes, for an unknown input type. Converting into a
// separate vector keeps a half-finished list from reaching the caller on failure.
int textToSymbolCodes(const TextInputContext& context, int inputType, std::string_view text,
                      std::vector<SymbolCode>& codes)
{
    codes.clear();
    std::vector<SymbolCode> converted;
    bool ok = true;
    switch (inputType) {
    case kMusicTextInput: ok = musicTextToCodes(context, text, converted); break;
    case kLetterTextInput: ok = lettersToCodes(context, text, converted); break;
    case kKanaTextInput: ok = kanaToCodes(text, converted); break;
    default: return 1;
    }
    if (!ok)
        return 0;
    const bool japanese = context.language == 1;
    // The pair is added even around an empty result, so empty letter text in Japanese gives two
    // codes.
    if (inputType == kLetterTextInput && japanese) {
        codes.push_back(makeSymbolCode(eDKana, 1, 71));
        codes.insert(codes.end(), converted.begin(), converted.end());
        codes.push_back(makeSymbolCode(eDLetter, 2, 16));
    } else if (inputType == kKanaTextInput && !japanese) {
        codes.push_back(makeSymbolCode(eDLetter, 2, 13));
        codes.insert(codes.end(), converted.begin(), converted.end());
        codes.push_back(makeSymbolCode(eDKana, 1, 70));
    } else {
        codes = std::move(converted);
    }
    return 1;
}

// Appends to the list without clearing it. Cells are looked up one at a time and those without an
// entry are skipped, so the list can gain fewer items than the symbol has cells. The pointers
// belong to the dictionary and last until it is reset.
void divideIntoCells(const Symbol& symbol, std::vector<const DiWord*>& list)
{
    for (char ch : symbol.braille())
        if (const DiWord* entry = dictionary().noteEntryForChar(ch, false, 0, false, 0))
            list.push_back(entry);
}
