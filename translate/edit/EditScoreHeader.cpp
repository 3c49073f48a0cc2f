// Header lines built from texts and read back into texts and values.
#include "translate/edit/EditScore.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/PartKind.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolAccess.h"
#include "translate/text/TextToBraille.h"

#include <algorithm>
#include <memory>

namespace {

constexpr SymbolCode kLineChange = makeSymbolCode(eDChangeLine, 0, 0);
constexpr SymbolCode kBlank = makeSymbolCode(eDSpace, 0, 0);
constexpr SymbolCode kNumberSign = makeSymbolCode(eDNumberMode, 0, 0);
constexpr SymbolCode kPartNameJoin = makeSymbolCode(eDContinue, 0, 3);
constexpr SymbolCode kPrefix = makeSymbolCode(eDPrefix, 0, 0);
// Kana-run and foreign-run signs that a Japanese expression line keeps unprinted.
constexpr SymbolCode kForeignOpenJapanese = makeSymbolCode(eDKana, 1, 71);
constexpr SymbolCode kForeignRunClose = makeSymbolCode(eDLetter, 2, 16);
// Mode entries that read back as nothing.
constexpr SymbolCode kKanaEnd = makeSymbolCode(eDKana, 1, 70);
constexpr SymbolCode kLetterSign = makeSymbolCode(eDKana, 1, 77);
constexpr SymbolCode kConnectingSign = makeSymbolCode(eDLetter, 2, 13);
constexpr SymbolCode kCapitalSign = makeSymbolCode(eDLetter, 2, 0);

// Columns shared by addTempoHeader, which writes them, and readHeader, which reads them back. Note
// values follow the three signs, so note value 2 is written as column 5 and read as 5 - 3 = 2. A
// change here changes both directions at once.
constexpr int kTempoDot = 0;
constexpr int kTempoEquals = 1;
constexpr int kTempoSecond = 2;
constexpr int kTempoFirstNote = 3;
constexpr int kChordDirectionSigns = 12;

const DiWord* entry(SymbolCode code)
{
    return SymbolDictionary::instance().getEntry(symbolCodeKind(code), symbolCodeRow(code), symbolCodeColumn(code));
}

void append(ScPart& part, SymbolCode code)
{
    part.createSymbol(entry(code));
}

bool endsWithLineChange(const ScPart& part)
{
    // The count is tested first because back() on an empty list is undefined.
    return part.getSymbolCount() > 0 && part.getSymbols().back()->code() == kLineChange;
}

// The score may be null; Japanese numbers and the letter-mode start then both stay off. Language 1
// turns on japaneseNumbers whatever japaneseRules says, while the letter-mode start needs another
// language and japaneseRules off.
TextToBraille::Options textOptions(const Score* score, bool dotString, bool noteEntry, bool lineChange,
                                   bool altPeriod, bool japaneseRules, bool dropAltPeriod)
{
    TextToBraille::Options options;
    options.dotString = dotString;
    options.noteEntry = noteEntry;
    options.lineChange = lineChange;
    options.altPeriod = altPeriod;
    options.japaneseRules = japaneseRules;
    options.dropAltPeriod = dropAltPeriod;
    options.japaneseNumbers = score && score->getLanguage() == 1;
    // The lines of an English score start in letter mode; the translator refuses a kana-end sign there.
    options.letterModeAtStart = !japaneseRules && score && score->getLanguage() != 1;
    return options;
}

// The codes of one line of header text in the score's language.
std::vector<SymbolCode> lineCodes(const Score& score, std::string_view line, bool dotString)
{
    const bool japanese = score.getLanguage() == 1;
    return TextToBraille::convert(line, textOptions(&score, dotString, false, false, false, japanese, false));
}

// Dot digits cut into lines at the pseudo cells "80", "81" and "82", which are dropped.
std::vector<std::string> splitDotString(std::string_view text)
{
    // Begins with one empty line so that back() is valid from the first pair on. Pairs are counted
    // from the start of the text, so a separator works at even offsets only: "118012" gives "11"
    // and "12", but "180112" stays one line.
    std::vector<std::string> lines(1);
    for (std::size_t at = 0; at < text.size(); at += 2) {
        const std::string_view pair = text.substr(at, 2);
        if (pair == "80" || pair == "81" || pair == "82")
            lines.emplace_back();
        else
            lines.back() += pair;
    }
    return lines;
}

int cellsOf(SymbolCode code)
{
    const DiWord* word = entry(code);
    // A code without an entry counts as zero cells, so it never pushes a line over its width by
    // itself.
    return word ? static_cast<int>(word->braille.size()) : 0;
}

} // namespace

// ---- text to braille over the dictionary ----

int EditScore::textToBraille(std::string_view text, std::vector<const DiWord*>& out, bool dotString, bool noteEntry,
                             bool lineChange, bool altPeriod, int startPosition, bool japaneseRules,
                             bool dropAltPeriod)
{
    out.clear();
    // A negative start counts as 0. A start at or past the end of the text returns 0 with the list
    // already emptied.
    const std::size_t start = startPosition > 0 ? static_cast<std::size_t>(startPosition) : 0;
    if (start >= text.size())
        return 0;
    const TextToBraille::Options options = textOptions(CurrentScore::score(), dotString, noteEntry, lineChange,
                                                       altPeriod, japaneseRules, dropAltPeriod);
    // An entry is kept only when its own code equals the one asked for. Other codes are dropped,
    // so the returned count can be lower than the number of converted codes.
    for (SymbolCode code : TextToBraille::convert(text.substr(start), options))
        if (const DiWord* word = entry(code); word && word->code == code)
            out.push_back(word);
    return static_cast<int>(out.size());
}

void EditScore::appendTextSymbols(std::vector<const DiWord*>& out, std::string_view text)
{
    // textToBraille clears its output list, so the new entries are gathered apart; passing out
    // directly would lose what the caller has already collected.
    std::vector<const DiWord*> entries;
    textToBraille(text, entries, false, false, false, false, 0, false, false);
    out.insert(out.end(), entries.begin(), entries.end());
}

const DiWord* EditScore::charToEntry(std::string_view text, std::size_t& position, bool dotString, bool noteEntry,
                                     bool altPeriod)
{
    const TextToBraille::Options options =
        textOptions(CurrentScore::score(), dotString, noteEntry, false, altPeriod, false, false);
    const SymbolCode code = TextToBraille::charToCode(text, position, options);
    // Null stands for two cases: the text gave no code, or the dictionary has no entry with
    // exactly that code.
    const DiWord* word = code == kNoSymbolCode ? nullptr : entry(code);
    return word && word->code == code ? word : nullptr;
}

// ---- header lines ----

void EditScore::splitLines(std::string_view text, std::vector<std::string>& lines)
{
    lines.clear();
    std::size_t start = 0;
    // The <= lets an empty remainder count as a line: "" gives one empty line, and "a\r\n" gives
    // "a" and "". The carriage return is cut from each line, so LF and CR LF texts split alike.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

// Needs a current score; the callers check for it first. The new line's id is the header count
// before it is appended, which makes it equal to its place in the list; removeHeaderPart restores
// that match after a removal.
ScPart& EditScore::newHeaderLine(int kind)
{
    Score& score = *CurrentScore::score();
    auto part = std::make_unique<ScPart>(Score::HeaderMeasure, score.getHeaderCount());
    // The reference is taken before the pointer is moved into the score. The line itself stays at
    // the same address on the heap, so the reference outlives the move.
    ScPart& made = *part;
    score.appendHeaderPart(kind, std::move(part));
    return made;
}

// The last header line without its line change, or a new one.
ScPart& EditScore::continueOrNewHeaderLine(int indent, int kind)
{
    Score& score = *CurrentScore::score();
    auto& headers = score.getHeader().getHeaderParts();
    if (indent == kContinuePreviousLine && !headers.empty()) {
        ScPart& last = *headers.back();
        // The last symbol is removed without looking at its kind, so the line must already be
        // closed, by a line change or by the blank that kEndWithBlank leaves. The caller has to
        // close the line again.
        if (last.getSymbolCount() > 0)
            last.removeSymbolAt(last.getSymbolCount() - 1);
        return last;
    }
    return newHeaderLine(kind);
}

namespace {

// Signs that say how the next cell reads: a line never ends with one.
bool leadsIntoNextCell(SymbolCode code)
{
    return code == kCapitalSign || code == kNumberSign || code == kConnectingSign || code == kLetterSign
        || code == kPrefix;
}

} // namespace

// Fills lines code by code, counting cells, and moves the unfinished word down when the next code
// does not fit. Only the first line gets the indent. With width 10 and 4 blanks, "abc def" at one
// cell per sign reaches 10 at "e"; "f" then moves "de" down, leaving the indent with "abc" and a
// second line "def". A width of 0 or less turns breaking off, and there is at least one line even
// without codes.
std::vector<std::vector<SymbolCode>> EditScore::breakHeaderText(
    const std::vector<SymbolCode>& codes, int blanks, int width)
{
    std::vector<std::vector<SymbolCode>> lines(1, std::vector<SymbolCode>(static_cast<std::size_t>(blanks), kBlank));
    int used = blanks;
    for (SymbolCode code : codes) {
        const int cells = cellsOf(code);
        // This case has to come before the loop below, which would carry the blank over to the
        // start of the next line.
        if (width > 0 && used > 0 && used + cells > width && code == kBlank) {
            // The blank where a line breaks is not written.
            lines.emplace_back();
            used = 0;
            continue;
        }
        while (width > 0 && used > 0 && used + cells > width) {
            // The word in progress goes to the next line; a word that fills
            // the line breaks inside, its leading signs going along.
            std::vector<SymbolCode>& line = lines.back();
            const auto indentEnd = std::find_if(line.begin(), line.end(), [](SymbolCode c) { return c != kBlank; });
            // Searching backwards finds the place just after the last blank behind the indent. If
            // there is no such blank, the result is indentEnd, which means that a single word
            // fills the whole line.
            auto wordStart = std::find(line.rbegin(), std::make_reverse_iterator(indentEnd), kBlank).base();
            if (wordStart == indentEnd) {
                wordStart = line.end();
                while (wordStart != indentEnd && leadsIntoNextCell(*(wordStart - 1)))
                    --wordStart;
            }
            std::vector<SymbolCode> rest(wordStart, line.end());
            // The blanks before the moved word are dropped from the line that stays, but the walk
            // stops at the indent, so a line holding just its indent keeps it.
            auto kept = wordStart;
            while (kept != indentEnd && *(kept - 1) == kBlank)
                --kept;
            line.erase(kept, line.end());
            // The width is counted afresh from the moved codes, because the loop tests again
            // whether the waiting code now fits behind them.
            used = 0;
            for (SymbolCode moved : rest)
                used += cellsOf(moved);
            lines.push_back(std::move(rest));
        }
        lines.back().push_back(code);
        used += cells;
    }
    return lines;
}

ScPart* EditScore::appendHeaderPart(int kind, std::string_view line, bool dotString, bool noIndent, bool shortIndent,
                                    int width)
{
    Score* score = CurrentScore::score();
    if (!score)
        return nullptr;
    const std::vector<SymbolCode> codes = lineCodes(*score, line, dotString);
    const int n = static_cast<int>(codes.size());
    int blanks = 0;
    if (n > 0 && symbolCodeKind(codes.front()) != eDSpace && !noIndent) {
        if (kind == kTitleLine) {
            const int cells = score->getBPrinterLayout().m_cells;
            // Half of the free room, rounded down to an even number of blanks: 32 cells and 10
            // codes leave 22, 22 / 4 is 5, so 10 blanks are written. A title with as many codes as
            // there are cells, or more, gets no indent.
            blanks = n < cells ? (cells - n) / 4 * 2 : 0;
        } else {
            blanks = shortIndent ? 4 : 6;
        }
    }
    ScPart* part = nullptr;
    // breakHeaderText returns at least one line, so part is set once the loop ends, even for an
    // empty text; the code below relies on that. Each cut line is closed with a line change before
    // the next one is opened.
    for (const std::vector<SymbolCode>& cut : breakHeaderText(codes, blanks, width)) {
        if (part) {
            append(*part, kLineChange);
            part->markChanged();
        }
        part = &newHeaderLine(kind);
        for (SymbolCode code : cut)
            append(*part, code);
    }
    if (score->getLanguage() == 1 && kind == kExpressionLine)
        for (const auto& symbol : part->getSymbols())
            if (symbol->code() == kForeignOpenJapanese || symbol->code() == kForeignRunClose)
                symbol->m_output_mask = 0;
    // The converted text may itself end with a line change; a second one must not be added.
    if (!endsWithLineChange(*part))
        append(*part, kLineChange);
    part->markChanged();
    return part;
}

ScPart* EditScore::addHeaderText(int kind, std::string_view text, int width, bool dotString, bool noIndent)
{
    // An empty text adds no header line at all, whereas an empty line inside a longer text still
    // becomes a line of its own.
    if (text.empty() || !CurrentScore::score())
        return nullptr;
    std::vector<std::string> lines;
    if (dotString)
        lines = splitDotString(text);
    else
        splitLines(text, lines);
    ScPart* last = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first expression line is indented by 4 and the following ones by 6. readHeader
        // depends on this difference to find where the title block ends, so the two must be
        // changed together.
        const bool shortIndent = i == 0 || kind != kExpressionLine;
        last = appendHeaderPart(kind, lines[i], dotString, noIndent, shortIndent, width);
    }
    return last;
}

void EditScore::appendNumber(ScPart& part, int number)
{
    append(part, kNumberSign);
    // Negative numbers are written as 0. The digits follow a single number sign: 120 becomes the
    // sign and then columns 1, 2 and 0, which readHeader gathers again as 1, 12, 120.
    const std::string digits = std::to_string(number < 0 ? 0 : number);
    for (char digit : digits)
        append(part, makeSymbolCode(eDNumber, 0, digit - '0'));
}

void EditScore::addTempoHeader(int noteValue, int dots, int bpm, int secondBpm)
{
    if (noteValue == -1 || !CurrentScore::score())
        return;
    // m_tempoIndent serves both as the choice between continuing the last line and opening a new
    // one, and as the number of blanks to write. It is set back to kUndecided at the end, so each
    // tempo line needs a fresh decision.
    ScPart& part = continueOrNewHeaderLine(m_tempoIndent, kExpressionLine);
    for (int i = 0; i < m_tempoIndent; ++i)
        append(part, kBlank);
    append(part, makeSymbolCode(eDTempoNote, 0, noteValue + kTempoFirstNote));
    for (int i = 0; i < dots; ++i)
        append(part, makeSymbolCode(eDTempoNote, 0, kTempoDot));
    append(part, makeSymbolCode(eDTempoNote, 0, kTempoEquals));
    appendNumber(part, bpm);
    // A second value of 0 or less is left out together with its sign, which matches the 0 that
    // readHeader reports when there is none.
    if (secondBpm > 0) {
        append(part, makeSymbolCode(eDTempoNote, 0, kTempoSecond));
        appendNumber(part, secondBpm);
    }
    append(part, kLineChange);
    part.setHeaderType(kExpressionLine);
    part.markChanged();
    m_tempoIndent = kUndecided;
}

void EditScore::addKeyTimeHeader(int keyCode, int timeColumn, ScPart* header)
{
    if (!CurrentScore::score())
        return;
    // A given header line is used only when the previous line is not to be continued; without one,
    // a new line is opened.
    ScPart& part = m_keyTimeIndent == kContinuePreviousLine || !header
        ? continueOrNewHeaderLine(m_keyTimeIndent, kExpressionLine)
        : *header;
    for (int i = 0; i < m_keyTimeIndent; ++i)
        append(part, kBlank);
    // Seven key signs stand in each row: key code 9 is row 1, column 2, and readHeader computes 2
    // + 7 * 1 to get 9 back.
    if (keyCode != -1)
        append(part, makeSymbolCode(eDKey, keyCode / 7, keyCode % 7));
    if (timeColumn != -1)
        append(part, makeSymbolCode(eDTime, 0, timeColumn));
    // With kEndWithBlank the line is closed by a blank in place of the line change.
    append(part, m_keyTimeIndent == kEndWithBlank ? kBlank : kLineChange);
    part.setHeaderType(kExpressionLine);
    part.markChanged();
    m_keyTimeIndent = kUndecided;
}

void EditScore::addPartNameHeader(int partIndex)
{
    Score* score = CurrentScore::score();
    const ScPartType* type = score ? score->getPartType(partIndex) : nullptr;
    if (!type)
        return;
    const auto& name = type->m_info.m_part_name_braille;
    const auto& abbreviation = type->m_info.m_part_abbreviation_braille;
    // The name line is written only when both the name and its abbreviation exist. The second line
    // below does not depend on it.
    if (!name.empty() && !abbreviation.empty()) {
        ScPart& line = newHeaderLine(kPartNameLine);
        append(line, kBlank);
        append(line, kBlank);
        for (const DiWord* word : name)
            line.createSymbol(word);
        append(line, kPartNameJoin);
        const DiWord* first = abbreviation.front();
        // Only an abbreviation that starts with a part-name sign in columns up to 4 or in column 8
        // takes the prefix; it goes between the joining sign and the abbreviation.
        if (first && first->kind() == eDPartName && (first->column() <= 4 || first->column() == 8))
            append(line, kPrefix);
        for (const DiWord* word : abbreviation)
            line.createSymbol(word);
        append(line, kLineChange);
        line.markChanged();
    }
    if (type->m_kind == kLyricPart || type->m_kind == kChordNamePart) {
        ScPart& line = newHeaderLine(kPartSecondLine);
        for (int i = 0; i < 4; ++i)
            append(line, kBlank);
        append(line, kPrefix);
        // The row combines two yes/no choices: the writing method adds 2 and the chord direction
        // adds 1. Method 2 with direction 0 gives row 2, and method 0 with direction 1 gives row
        // 1. All twelve columns of that row are then written in order.
        const int row = (score->getChordWritingMethod() != 0 ? 2 : 0) + (type->m_chord_direction != 0 ? 1 : 0);
        for (int column = 0; column < kChordDirectionSigns; ++column)
            append(line, makeSymbolCode(eDChordDirection, row, column));
        append(line, kLineChange);
        line.markChanged();
    }
}

void EditScore::removeHeaderPart(int index)
{
    Score* score = CurrentScore::score();
    if (!score)
        return;
    auto& headers = score->getHeader().getHeaderParts();
    if (index < 0 || index >= static_cast<int>(headers.size()))
        return;
    headers[static_cast<std::size_t>(index)]->removeAllSymbols();
    headers.erase(headers.begin() + index);
    // Later lines move up one and keep their ids in step with their places.
    for (std::size_t i = static_cast<std::size_t>(index); i < headers.size(); ++i)
        headers[i]->renumber(Score::HeaderMeasure, static_cast<int>(i));
}

void EditScore::applyHeaderSettings(const EditStartValues& start)
{
    Score* score = CurrentScore::score();
    if (!score)
        return;
    // Removing from the last line backwards keeps the remaining indexes valid and leaves no later
    // lines to renumber.
    for (int i = score->getHeaderCount() - 1; i >= 0; --i)
        removeHeaderPart(i);
    // The order here decides which text list of the score each text goes to, and it differs from
    // the order of the fields in EditStartValues. An empty text still leaves one empty line in its
    // list.
    const std::string* texts[Score::TextListCount] = {&start.title, &start.composer, &start.lyricist, &start.arranger,
                                                      &start.rights};
    for (int i = 0; i < Score::TextListCount; ++i)
        splitLines(*texts[i], score->getTextList(i));
    addHeaderText(kTitleLine, start.brailleTitle, -1, false, false);
    addHeaderText(kExpressionLine, start.expression, -1, false, false);
    // An indent already recorded, for example by readHeader, is kept. Otherwise the tempo takes 4
    // blanks when it opens the block after the title and 6 when an expression stands before it.
    if (m_tempoIndent == kUndecided)
        m_tempoIndent = start.expression.empty() ? 4 : 6;
    addTempoHeader(start.tempoNoteValue, start.tempoDots, start.tempoBpm, start.tempoSecondBpm);
    // The same rule one step on: 4 blanks only if neither an expression nor a tempo comes first.
    // The block after the title thus opens with an indent of 4, as readHeader expects.
    if (m_keyTimeIndent == kUndecided)
        m_keyTimeIndent = start.expression.empty() && start.tempoNoteValue == -1 ? 4 : 6;
    addKeyTimeHeader(start.keyCode, start.timeColumn);
}

// ---- reading the header back ----

namespace {

int leadingBlanks(const ScPart& line)
{
    int count = 0;
    for (const auto& symbol : line.getSymbols()) {
        if (symbol->kind() != eDSpace)
            break;
        ++count;
    }
    return count;
}

bool givesNoText(SymbolCode code)
{
    return code == kKanaEnd || code == kConnectingSign || code == kCapitalSign;
}

// A title-block line as text: blanks, letters, kana and numbers up to the
// first sign of another kind. The blanks around the text are the line's
// centring, not the title's, so they are cut on both sides: written again,
// the text is centred the same way.
std::string lineText(const ScPart& line)
{
    std::string text;
    for (const auto& symbol : line.getSymbols()) {
        const int kind = symbol->kind();
        if (kind == eDSpace) {
            // A blank counts only if its lowest output bit is set and it is translated; other
            // blanks are skipped without ending the text.
            if ((symbol->m_output_mask & 1) != 0 && symbol_access::isTranslated(*symbol))
                text += ' ';
            continue;
        }
        if (kind != eDLetter && kind != eDKana && kind != eDNumberMode && kind != eDNumber)
            break;
        if (!givesNoText(symbol->code()) && symbol->m_word)
            text += symbol->m_word->text;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
    return text;
}

void joinLine(std::string& text, const std::string& line)
{
    // The separator depends on the text gathered so far, so empty lines at the start leave no
    // trace, while "A", "" and "B" give "A\r\n\r\nB".
    if (!text.empty())
        text += "\r\n";
    text += line;
}

} // namespace

// Splits the header lines into title block and expression block by their indents, then reads texts
// and values from the symbols. It also stores the indents of the tempo and key lines in
// m_tempoIndent and m_keyTimeIndent, so that a later applyHeaderSettings writes them at the same
// place.
HeaderValues EditScore::readHeader()
{
    HeaderValues values;
    Score* score = CurrentScore::score();
    if (!score)
        return values;
    values.language = score->getLanguage();
    const auto& headers = score->getHeader().getHeaderParts();
    const int count = static_cast<int>(headers.size());
    int titleEnd = -1;
    // The search runs from the end because a centred title line can also happen to have 4 blanks.
    // Indents of 4, 4 and 6 give titleEnd 1: one title line and two expression lines.
    for (int i = count - 1; i >= 0; --i)
        if (leadingBlanks(*headers[static_cast<std::size_t>(i)]) == 4) {
            titleEnd = i;
            break;
        }
    if (titleEnd < 0) {
        // Without a line indented by 4, a header whose lines all have 6 blanks is read as
        // expression only; any other indent makes the whole header a title.
        const bool anyNotSix = std::any_of(headers.begin(), headers.end(),
                                           [](const auto& line) { return leadingBlanks(*line) != 6; });
        titleEnd = anyNotSix ? count : 0;
    }
    for (int i = 0; i < titleEnd; ++i) {
        const ScPart& line = *headers[static_cast<std::size_t>(i)];
        // Lines reported as changed add nothing to the title here or to the values below, yet they
        // did count in the search for the title's end.
        if (!line.isChanged())
            joinLine(values.brailleTitle, lineText(line));
    }
    for (int i = titleEnd; i < count; ++i) {
        const ScPart& line = *headers[static_cast<std::size_t>(i)];
        if (line.isChanged())
            continue;
        const int indent = leadingBlanks(line);
        bool tempoSeen = false;
        bool secondValue = false;
        // Points to the tempo value that digits are currently added to; null means that digits are
        // ignored.
        int* number = nullptr;
        std::string expression;
        bool keySeen = false;
        for (const auto& symbol : line.getSymbols()) {
            const int kind = symbol->kind();
            const int column = symbol->column();
            if (kind == eDKey) {
                values.keyCode = column + 7 * symbol->row();
                m_keyTimeIndent = indent;
                keySeen = true;
            } else if (kind == eDTime) {
                values.timeColumn = column;
                if (!keySeen)
                    m_keyTimeIndent = indent;
            } else if (kind == eDTempoNote) {
                if (column >= kTempoFirstNote) {
                    values.tempoNoteValue = column - kTempoFirstNote;
                    m_tempoIndent = indent;
                    tempoSeen = true;
                } else if (column == kTempoDot) {
                    ++values.tempoDots;
                } else {
                    // The equals sign selects the first tempo value and kTempoSecond the second;
                    // the choice takes effect at the next number sign.
                    secondValue = column == kTempoSecond;
                }
            } else if (kind == eDNumberMode) {
                // A number sign before any tempo note ends the reading of this line.
                if (!tempoSeen)
                    break;
                number = secondValue ? &values.tempoSecondBpm : &values.tempoBpm;
                *number = 0;
            } else if (kind == eDNumber && number) {
                *number = *number * 10 + column;
            } else if (kind == eDLetter || kind == eDKana) {
                // Letters without a tempo note before them are read only at the two indents used
                // for expression lines; at any other indent the rest of the line is skipped.
                if (!tempoSeen && indent != 4 && indent != 6)
                    break;
                if (!givesNoText(symbol->code()))
                    expression += symbol->m_word ? symbol->m_word->text : std::string();
                number = nullptr;
            } else if (kind == eDSpace && !expression.empty()) {
                // Blanks are taken over only once the expression has begun, so the indent never
                // enters the text.
                expression += ' ';
            } else if (kind != eDSpace) {
                number = nullptr;
            }
        }
        while (!expression.empty() && expression.back() == ' ')
            expression.pop_back();
        if (!expression.empty())
            joinLine(values.expression, expression);
    }
    return values;
}
