/*
 * Builds one phrase for each event and hands it to Zorod as a whole. A sign goes from its placed
 * or score symbol to a dictionary entry, and from there to readingOf, detailedReadingOf or
 * dotNumbers; linePhrase and talkPart string such readings together. The caret position takes two
 * steps: talkCaretPosition gathers plain facts, and positionPhrase words them without touching the
 * caret. The switches language, readDots, echoDots and positionMode are the state the methods
 * share, and a change is heard from the next phrase on.
 */
#include "app/voice/CDwTalker.h"

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/CaretMan.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"
#include "translate/engine/EngineTexts.h"

#include <algorithm>
#include <array>

using platform::Zorod;

namespace {

using engine_texts::formatNumbers;
using engine_texts::TextPair;

constexpr int kSpeakBrailleId = 3256;
constexpr int kSpeakSymbolId = 3257;

constexpr std::array<platform::StringEntry, 2> kStrings{{
    {kSpeakBrailleId, "6点読み上げに変更", "change to speak braille"},
    {kSpeakSymbolId, "記号読み上げに変更", "change to speak symbol"},
}};

// The phrases, Japanese then English.
constexpr std::array<std::string_view, 6> kDotNamesJa{"いち", "に", "さん", "よん", "ご", "ろく"};
// The English words carry their own trailing space because the dot loops append them without a
// separator.
constexpr std::array<std::string_view, 6> kDotNamesEn{"one ", "two ", "three ", "four ", "five ", "six "};
constexpr TextPair kBarLine{"小節線", "bar line "};
constexpr TextPair kSpace{"スペース", "space "};
constexpr TextPair kBlankLine{"空行", "blank line"};
constexpr TextPair kEndOfLine{"右端", "end of line"};
constexpr TextPair kHeadOfLine{"左端", "head of line"};
constexpr std::string_view kDotsSuffixJa = "の点";
constexpr std::string_view kDotsSuffixEn = "points ";
constexpr TextPair kLeadingBlanks{"マスあけ%d ", "%d blanks "};
constexpr TextPair kOnlyBlanks{"、マスあけ%d", ", %d blanks "};
constexpr TextPair kCut{"切り取り", "cut"};
constexpr TextPair kCopy{"コピー", "copy"};
// formatNumbers gets one number list for both languages, so the placeholders of a pair must stay
// equal in count and order.
constexpr TextPair kPagePosition{"%dページ%d行%dマス", "page %d line%d column %d "};
constexpr TextPair kPagePositionNonOutput{"%dページ%d行%dマス 非出力ぎょー", "page %d line %d column%d non-output line"};
constexpr TextPair kTemporarySetting{"に仮設定", "TEMPORARY SETTING"};
constexpr TextPair kBlankLineLabel{"空行", "BLANK LINE"};
constexpr TextPair kTopLineLabel{"トップ行", "TOP LINE"};
constexpr TextPair kHeaderLineLabel{"ヘッダ行", "HEADER LINE"};
constexpr TextPair kTopLinePosition{"%d ページトップぎょー %dマス", "page %d top line column %d"};
constexpr TextPair kHeaderPosition{"ヘッダ部 %d行目 %dマス", "header line %d column %d"};
constexpr TextPair kBetweenBlocks{"段の間の空白ぎょー", "blank line between block"};
constexpr TextPair kPartPosition{"第%dパート %dしょうせつ %d記号目 %dマス目",
    "part number %d measure number %d symbol number %d braille number %d "};
constexpr TextPair kPartLinePosition{"第%dパート %dしょうせつ %d記号目 %dマス目 小節内%d行目 %dマス目",
    "part number %d measure number %d symbol number %d braille number %d line number %d in a measure, braille "
    "number %d in a measure "};
// Detailed readings that are their own dot-number reading in Japanese.
constexpr std::array<std::string_view, 4> kSelfSpokenJa{"改行", "段がえ", "スペース", "小節線"};
// Kinds whose dot numbers are silent in English.
constexpr std::array<int, 4> kSilentKindsEn{eDSpace, eDBarLine, eDChangeLine, eDChangeBlock};
// Signs spoken right after the text before them, without a space.
constexpr std::array<SymbolCode, 2> kJoinedSigns{makeSymbolCode(eDKana, 1, 68), makeSymbolCode(eDKana, 1, 69)};

// Template-line parts of the lines that are not music lines.
constexpr int kTemplateTopLine = -2;
// These values share a field with real parts, which count from 0, so temporaryLabel must test them
// before it uses the part as an index.
constexpr int kTemplateHeaderLine = -1;
constexpr int kTemplateBlankLine = -3;

// Dots 1 to 6 of a cell index: dots 1-3 are bits 3-5, dots 4-6 bits 0-2.
constexpr std::array<int, 6> kDotBits{3, 4, 5, 0, 1, 2};
constexpr int kFirstDotCell = 1;
constexpr int kLastDotCell = 63;

bool isLineOrBlockChange(int kind)
{
    return kind == eDChangeLine || kind == eDChangeBlock;
}

// Gives null both for a placed sign without a score symbol and for a symbol without an entry.
// readingOf turns null into an empty text, but dotNumbers takes a reference, so its callers test
// first.
const DiWord* entryOf(const ViewSymbol& placed)
{
    const Symbol* symbol = placed.getScoreSymbol();
    return symbol ? symbol->m_word.get() : nullptr;
}

void trimTrailingSpace(std::string& text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
}

const ViewLine* caretLineOf(const CaretMan& caret)
{
    const Score* score = CurrentScore::score();
    const ScoreView* view = score ? score->getView() : nullptr;
    const ViewLayout* layout = view ? view->getPageLayout() : nullptr;
    return layout ? layout->findLine(caret.getLine()) : nullptr;
}

// The label of the part the line template gives the caret's line, in the phrase language.
std::string temporaryLabel(const CaretMan& caret, int lineKind, bool japanese)
{
    auto choose = [japanese](const TextPair& pair) { return std::string(japanese ? pair.japanese : pair.english); };
    int part = caret.getPart();
    if (const Score* score = CurrentScore::score()) {
        const ScTempLineName& names = score->getTempLineNames();
        for (const ScTempLine& line : names.m_lines) {
            if (line.m_lineIndex == caret.getLine()) {
                part = line.m_part;
                break;
            }
        }
        // Either the template's part or the kind of the line is enough for a label, and the order
        // decides when they differ: part -2 on a blank line gives the blank label, not the top
        // label.
        if (part == kTemplateBlankLine || lineKind == ViewLine::BlankKind)
            return choose(kBlankLineLabel);
        if (part == kTemplateTopLine || lineKind == ViewLine::PageTopKind)
            return choose(kTopLineLabel);
        if (part == kTemplateHeaderLine || lineKind == ViewLine::HeaderKind)
            return choose(kHeaderLineLabel);
        // A part beyond the list of part types, or one without a type, falls through to
        // getPartLabel below.
        if (part >= 0 && part < static_cast<int>(names.m_partTypes.size()) && names.m_partTypes[part])
            return names.m_partTypes[part]->m_label;
    }
    return CaretMan::getPartLabel(part);
}

} // namespace

namespace talker_strings {
void registerStrings()
{
    platform::StringTable::registerStrings(kStrings);
}
} // namespace talker_strings

CDwTalker::~CDwTalker()
{
    Zorod::init();
}

void CDwTalker::talk(std::string_view text, int differentTone)
{
    Zorod::getTalker(); // asked as the library expects; no reader changes what we say
    Zorod::talk(text, differentTone);
}

void CDwTalker::talkLang(std::string_view japaneseText, std::string_view englishText, int flag)
{
    talk(pick(japaneseText, englishText), flag);
}

void CDwTalker::talkPlain(std::string_view text)
{
    Zorod::talk(text);
}

int CDwTalker::talkInDifferentTone(std::string_view text, long tone)
{
    return Zorod::talkInDifferentTone(text, tone);
}

std::string CDwTalker::readingOf(const DiWord* entry) const
{
    if (!entry)
        return {};
    return japanese() ? entry->spokenShort : entry->spokenShortEn;
}

std::string CDwTalker::detailedReadingOf(const DiWord* entry) const
{
    if (!entry)
        return {};
    return japanese() ? entry->spokenName : entry->spokenNameEn;
}

// Tries the tone, then the same tone negated, then plain speech. A result of 0 counts as not
// spoken, so tone 3 leads to the tries 3, -3 and plain.
void CDwTalker::speakInTone(const std::string& text, long tone)
{
    if (talkInDifferentTone(text, tone) == 0 && talkInDifferentTone(text, -tone) == 0)
        Zorod::talk(text);
}

void CDwTalker::talkTypedCell(const DotsRecord& dots, int shift, const DiWord* entry)
{
    std::string text;
    if (echoDots == 1) {
        for (std::size_t i = 0; i < dots.size(); ++i) {
            if (dots[i] != 0)
                text += japanese() ? kDotNamesJa[i] : kDotNamesEn[i];
        }
        // No dot set means a blank cell, and shift tells a bar line from a space. With echoDots
        // off this is not asked, and the entry's own reading is spoken.
        if (text.empty())
            text = shift != 0 ? pick(kBarLine.japanese, kBarLine.english) : pick(kSpace.japanese, kSpace.english);
    } else {
        text = readingOf(entry);
    }
    Zorod::talk(text);
}

// Spells the entry cell by cell from its braille text. A character with dots 1 and 4 has cell
// index 9, bits 3 and 0, and is spoken as "one four points "; a blank cell inside the sign is
// spoken as the word for space.
std::string CDwTalker::dotNumbers(const DiWord& entry) const
{
    std::string text;
    if (japanese()) {
        for (std::string_view self : kSelfSpokenJa) {
            if (entry.spokenName == self)
                return entry.spokenName;
        }
    } else {
        // The empty text lets talkSymbol speak just the end-of-line words for a line change; a
        // space or bar line without a prefix ends in its cancel branch.
        for (int kind : kSilentKindsEn) {
            if (entry.kind() == kind)
                return {};
        }
    }
    for (char character : entry.braille) {
        const int cell = brailleCharToCell(character);
        if (cell == 0) {
            text += pick(kSpace.japanese, kSpace.english);
            continue;
        }
        if (cell < kFirstDotCell || cell > kLastDotCell)
            continue; // line and page ends have no dots
        for (std::size_t dot = 0; dot < kDotBits.size(); ++dot) {
            if ((cell >> kDotBits[dot]) & 1)
                text += japanese() ? kDotNamesJa[dot] : kDotNamesEn[dot];
        }
        text += japanese() ? kDotsSuffixJa : kDotsSuffixEn;
    }
    return text;
}

// Speaks prefix, reading and, on a line or block change, the end-of-line words as one phrase. A
// detail of 0 takes the short reading; any other value takes the full name or, with readDots on,
// the dot numbers. A null sign returns before any speech call.
void CDwTalker::talkSymbol(const ViewSymbol* placed, int detail, std::string_view prefix)
{
    if (!placed)
        return;
    const DiWord* entry = entryOf(*placed);
    std::string text;
    if (detail == 0)
        text = readingOf(entry);
    else if (readDots == 0)
        text = detailedReadingOf(entry);
    else if (entry)
        text = dotNumbers(*entry);
    bool emptyLine = false;
    if (isLineOrBlockChange(placed->getKind())) {
        emptyLine = placed->getStartColumn() == 0;
        const TextPair& end = emptyLine ? kBlankLine : kEndOfLine;
        text += pick(end.japanese, end.english);
    }
    // On an empty line "head of line" says nothing: the line is spoken as blank alone.
    const bool blankLineAtHead = emptyLine && prefix == pick(kHeadOfLine.japanese, kHeadOfLine.english);
    // The prefix must match the head-of-line text of the current language exactly for this case.
    // With another prefix an empty line keeps its prefix and reading, and the blank-line words
    // come last.
    const std::string phrase
        = blankLineAtHead ? std::string(pick(kBlankLine.japanese, kBlankLine.english)) : std::string(prefix) + text;
    if (phrase.empty()) {
        Zorod::cancel();
        return;
    }
    if (!placed->isPartChanged()) {
        Zorod::talk(phrase);
        return;
    }
    speakInTone(phrase, 1);
}

// Reads the signs from first up to but not including end, and stops early at a line or block
// change. Both bounds may lie outside the line: first is raised to 0, and the symbol count limits
// the end.
std::string CDwTalker::linePhrase(const ViewLine& line, int first, int end) const
{
    std::string phrase;
    int blanks = 0;
    bool started = false;
    for (int i = std::max(first, 0); i < end && i < line.getSymbolCount(); ++i) {
        const ViewSymbol* placed = line.getSymbol(i);
        if (!placed)
            continue;
        const int kind = placed->getKind();
        if (isLineOrBlockChange(kind))
            break;
        // Only blanks before the first sign are counted; later ones are read like other signs. Two
        // blanks and then a sign give "2 blanks " and the reading, while three blanks alone give
        // ", 3 blanks ".
        if (!started && kind == eDSpace) {
            ++blanks;
            continue;
        }
        if (!started) {
            started = true;
            if (blanks > 0)
                phrase += formatNumbers(pick(kLeadingBlanks.japanese, kLeadingBlanks.english), {blanks});
        }
        const DiWord* entry = entryOf(*placed);
        if (entry && (entry->code == kJoinedSigns[0] || entry->code == kJoinedSigns[1]))
            trimTrailingSpace(phrase);
        phrase += placed->isPartChanged() && entry ? dotNumbers(*entry) : readingOf(entry);
        phrase += ' ';
    }
    if (!started && blanks > 0)
        phrase = formatNumbers(pick(kOnlyBlanks.japanese, kOnlyBlanks.english), {blanks});
    return phrase;
}

void CDwTalker::talkLineRange(const ViewLine& line, const CaretMan& caret, bool fromCaret)
{
    // The sign at the caret belongs to the range from the caret on: with index 5 the two ranges
    // are 0 to 4 and 5 to the end.
    int split = line.symbolIndexAtColumn(caret.getColumn());
    if (split < 0)
        split = line.getSymbolCount(); // past the last sign: nothing after the caret, everything before it
    const std::string phrase
        = fromCaret ? linePhrase(line, split, line.getSymbolCount()) : linePhrase(line, 0, split);
    Zorod::talk(phrase);
}

void CDwTalker::talkLine(const ViewLine& line, const CaretMan& caret)
{
    talkLineRange(line, caret, Zorod::getLineMode() == platform::LineCaretToEnd);
}

void CDwTalker::talkLineFromCaret(const ViewLine& line, const CaretMan& caret)
{
    talkLineRange(line, caret, true);
}

void CDwTalker::talkLineToCaret(const ViewLine& line, const CaretMan& caret)
{
    talkLineRange(line, caret, false);
}

// Reads the score's own symbols, not placed signs, so an m_translate of 0 asks for dot numbers
// here where linePhrase uses isPartChanged. Line and block changes are skipped and do not end the
// phrase.
void CDwTalker::talkPart(const ScPart* part)
{
    if (!part)
        return;
    std::string phrase;
    for (const auto& symbol : part->getSymbols()) {
        if (!symbol || isLineOrBlockChange(symbol->kind()))
            continue;
        const DiWord* entry = symbol->m_word;
        phrase += symbol->m_translate == 0 && entry ? dotNumbers(*entry) : readingOf(entry);
        phrase += ' ';
    }
    Zorod::talk(phrase);
}

void CDwTalker::talkBlankLine()
{
    Zorod::talk(pick(kBlankLine.japanese, kBlankLine.english));
}

// The order of the tests settles which phrase wins. Mode 0 ignores both keys; otherwise control
// beats the line kind, the line kind beats shift, and a music line without keys gets its numbers.
std::string CDwTalker::positionPhrase(const PositionFacts& facts, int shift, int control) const
{
    auto text = [this](const TextPair& pair) { return pick(pair.japanese, pair.english); };
    if (positionMode == 0) {
        return formatNumbers(text(facts.nonOutput ? kPagePositionNonOutput : kPagePosition),
            {facts.page + 1, facts.lineInPage + 1, facts.column + 1});
    }
    if (control != 0)
        return facts.temporaryLabel + " " + std::string(text(kTemporarySetting));
    if (facts.lineKind == ViewLine::PageTopKind)
        return formatNumbers(text(kTopLinePosition), {facts.page + 1, facts.column + 1});
    if (facts.lineKind == ViewLine::HeaderKind)
        return formatNumbers(text(kHeaderPosition), {facts.headerLine, facts.column + 1});
    if (facts.lineKind == ViewLine::BlankKind)
        return std::string(text(kBetweenBlocks));
    if (shift != 0)
        return facts.partLabel;
    if (facts.lineInPart == 1) {
        return formatNumbers(text(kPartPosition),
            {facts.part + 1, facts.displayMeasure, facts.symbolIndex + 1, facts.cellInPart});
    }
    return formatNumbers(text(kPartLinePosition), {facts.part + 1, facts.displayMeasure, facts.symbolIndex + 1,
                                                        facts.cellInPart, facts.lineInPart, facts.cellInLine});
}

void CDwTalker::talkCaretPosition(const CaretMan& caret, int shift, int control)
{
    PositionFacts facts;
    const ViewLine* line = caretLineOf(caret);
    facts.lineKind = line ? line->getKind() : ViewLine::MusicKind;
    facts.page = caret.getPage();
    facts.lineInPage = caret.getLineInPage();
    facts.column = caret.getColumn();
    // The question needs a layout service and a line with a first sign; otherwise nonOutput stays
    // false and the ordinary page phrase is used.
    if (const BrailleLayout* layout = TranslateServices::layout.get(); line && layout && line->getSymbol(0))
        facts.nonOutput = !layout->isOutputLine(*line);
    // Header lines follow the page top line, so the index in the page counts them from 1.
    facts.headerLine = line ? line->getIndexInPage() : 1;
    facts.part = caret.getPart();
    if (positionMode != 0) {
        if (control != 0)
            facts.temporaryLabel = temporaryLabel(caret, facts.lineKind, japanese());
        else if (shift != 0)
            facts.partLabel = CaretMan::getPartLabel(caret.getPart());
        facts.displayMeasure = CaretMan::displayMeasureNumber(caret.getMeasure());
        facts.symbolIndex = caret.getSymbolIndex();
        // Only music lines ask for the cell counters. For top, header and blank lines the defaults
        // stay, and positionPhrase returns before it reads them.
        if (facts.lineKind == ViewLine::MusicKind) {
            facts.cellInPart = caret.getCellInPart();
            facts.lineInPart = caret.getLineInPart();
            facts.cellInLine = caret.getCellInLine();
        }
    }
    Zorod::talk(positionPhrase(facts, shift, control));
}

void CDwTalker::talkCutCopy(int count, std::span<const SymbolCode> codes, bool cut)
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    std::string phrase;
    // The count may be negative or larger than the list: -1 names no sign, and the phrase is then
    // just the word for cut or copy.
    const std::size_t n = std::min(codes.size(), static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        phrase += readingOf(dictionary.getEntryByCode(codes[i]));
        phrase += ' ';
    }
    phrase += cut ? pick(kCut.japanese, kCut.english) : pick(kCopy.japanese, kCopy.english);
    speakInTone(phrase, 3);
}

// Any nonzero value goes back to 0. The announcement names the mode just entered, so the field has
// to change before the text is chosen.
void CDwTalker::toggleEchoDots()
{
    echoDots = echoDots == 0 ? 1 : 0;
    Zorod::talk(platform::StringTable::load(echoDots == 1 ? kSpeakBrailleId : kSpeakSymbolId));
}

void CDwTalker::toggleReadDots()
{
    readDots = readDots == 0 ? 1 : 0;
    Zorod::talk(platform::StringTable::load(readDots == 1 ? kSpeakBrailleId : kSpeakSymbolId));
}
