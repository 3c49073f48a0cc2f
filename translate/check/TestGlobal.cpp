/*
 * Runs the global check over the score and layout set beforehand and collects its findings as
 * messages. Each finding passes through addMessage, which puts the position before the text and
 * counts it as error or warning. A full check then sorts the messages and hands them to the view,
 * while a print or file check only decides whether output may go ahead.
 */
#include "translate/check/TestGlobal.h"

#include "model/ModelServices.h"
#include "model/lines/ScLayout.h"
#include "model/lines/ScLayoutLine.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"
#include "translate/TranslateServices.h"

#include <algorithm>
#include <initializer_list>

namespace texts = test_global_texts;

// Scans once from left to right. "%3d" with 7 gives two spaces and "7"; a number wider than its
// field is written whole.
std::string formatCheckText(std::string_view format, std::initializer_list<int> numbers)
{
    std::string out;
    auto next = numbers.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        std::size_t j = i + 1;
        int width = 0;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9')
            width = width * 10 + (format[j++] - '0');
        // A percent sign that starts no valid field, or comes after the numbers have run out, is
        // copied as it stands, and the characters behind it follow as plain text.
        if (j >= format.size() || format[j] != 'd' || next == numbers.end()) {
            out += format[i];
            continue;
        }
        const std::string number = std::to_string(*next++);
        if (static_cast<int>(number.size()) < width)
            out.append(static_cast<std::size_t>(width) - number.size(), ' ');
        out += number;
        // Leaves the index on the "d", which the loop's own step then passes.
        i = j;
    }
    return out;
}

void TestGlobal::clear()
{
    m_messages.clear();
}

int TestGlobal::check(int mode)
{
    // clear() drops the messages only, so both counts are zeroed here as well; otherwise a second
    // run would add to the first.
    clear();
    m_errorCount = 0;
    m_warningCount = 0;
    if (!m_score || !m_layout)
        return 1;
    checkLineWidths();
    // Only errors refuse the output; with warnings alone the answer is still 1 and no box appears.
    if (mode == kPrintCheck || mode == kFileCheck) {
        if (m_errorCount == 0)
            return 1;
        refuse(mode);
        return 0;
    }
    checkHeaderIndent();
    checkDot6AndCellCounts();
    checkBlockStarts();
    checkMeasureNumberFormats();
    checkInAccordOrder();
    checkDoubledSigns();
    checkMeasureNumbers();
    checkRepeats();
    checkOctaveMarks();
    checkDot5();
    checkDot3();
    checkOpenStatesAtEnd();

    const int errors = m_errorCount;
    const int warnings = m_warningCount;
    // The summary has no line and class 0, so adding it changes neither count.
    addMessage(nullptr, formatCheckText(texts::kSummary.japanese, {errors, warnings}),
               formatCheckText(texts::kSummary.english, {errors, warnings}), 0, -1, 0);
    // The summary was pushed last and stays out of the sort, as its page 0 would otherwise move it
    // to the top. Messages on the same line keep the order in which the rules found them, and a
    // line position of -1 sorts ahead of the found lines of its page.
    std::stable_sort(m_messages.begin(), m_messages.end() - 1, [](const TestGlobalError& a, const TestGlobalError& b) {
        return a.page != b.page ? a.page < b.page : a.line < b.line;
    });
    showResult();
    return 1;
}

void TestGlobal::addMessage(const ScLayoutLine* line, std::string_view japanese, std::string_view english,
                            int errorClass, int measure, int part)
{
    const std::string_view message = platform::localeText(japanese, english);
    // Without a line there is no position to name: class 0 is kept as the summary, and any other
    // class is dropped uncounted.
    if (!line) {
        if (errorClass == 0)
            m_messages.push_back({0, 0, std::string(message), 0});
        return;
    }
    const int page = line->getPage() + 1;
    const int position = linePosition(*line);
    std::string prefix;
    // Measure and part arrive 0-based: measure 4 of part 0 in a score without pickup is shown as
    // measure 5, part 1. A negative measure selects the shorter prefix.
    if (measure >= 0) {
        const texts::Pair& format = texts::kPrefixWithMeasure;
        prefix = formatCheckText(platform::localeText(format.japanese, format.english),
                                 {page, position, displayMeasure(measure), part + 1});
    } else {
        const texts::Pair& format = texts::kPrefix;
        prefix = formatCheckText(platform::localeText(format.japanese, format.english), {page, position});
    }
    if (errorClass == kErrorClass)
        ++m_errorCount;
    else
        ++m_warningCount;
    m_messages.push_back({page, position, prefix + std::string(message), errorClass});
}

void TestGlobal::addSymbolMessage(const ScLayoutLine* line, std::string_view japanese, std::string_view english,
                                  int errorClass, const Symbol* symbol)
{
    // Without a symbol the message names page and line only.
    if (!symbol) {
        addMessage(line, japanese, english, errorClass, -1, 0);
        return;
    }
    addMessage(line, japanese, english, errorClass, symbol->getMeasureNo(), symbol->getPartIndex());
}

void TestGlobal::addSymbolMessage(const Pair& text, int errorClass, const Symbol& symbol)
{
    addSymbolMessage(lineOf(symbol), text.japanese, text.english, errorClass, &symbol);
}

void TestGlobal::addMessageAtSymbol(const Pair& text, int errorClass, const Symbol& symbol, int measure, int part)
{
    addMessage(lineOf(symbol), text, errorClass, measure, part);
}

const ScLayoutLine* TestGlobal::lineOf(const Symbol& symbol) const
{
    // Relies on check() having returned early when score or layout is null. If no line is found,
    // addMessage drops the message.
    return m_layout->findLineOfSymbol(*m_score, symbol);
}

bool TestGlobal::isOutputLine(const ScLayoutLine& line) const
{
    if (line.isBlank())
        return false;
    // The lowest output bit of the line's last symbol decides for the whole line; a last symbol
    // that can't be found means no output.
    const Symbol* last = m_score->findSymbol(line.getLastId());
    return last && (last->m_output_mask & 1) != 0;
}

// Counts the output lines of the line's page in the view's page layout up to
// the one that starts with the same symbol.
int TestGlobal::linePosition(const ScLayoutLine& line) const
{
    const BrailleLayout* layout = TranslateServices::layout.get();
    if (!layout || !isOutputLine(line))
        return -1;
    const SymbolID& first = line.getFirstId();
    int count = 0;
    for (const ViewLine* placed : layout->pageLines(line.getPage())) {
        // Skipped lines don't count, so a match on the third placed line, after one line without
        // output, gives position 2.
        if (!placed || !layout->isOutputLine(*placed))
            continue;
        ++count;
        const ViewSymbol* symbol = placed->getSymbolCount() > 0 ? placed->getSymbol(0) : nullptr;
        // The two layouts hold separate line records, so the lines are matched by the measure,
        // part and serial of their first symbol.
        if (symbol && symbol->getMeasureNo() == first.getMeasureNo() && symbol->getPartWord() == first.m_part
            && symbol->getSerial() == first.m_serial)
            return count;
    }
    return -1;
}

int TestGlobal::displayMeasure(int measure) const
{
    // With a pickup the first measure is shown as 0 and the next as 1; without one they are shown
    // as 1 and 2.
    return m_score->getPickupFlag() != 0 ? measure : measure + 1;
}

int TestGlobal::chordDirection(int part) const
{
    const ScPartType* type = m_score->getPartType(part);
    // A part without a type answers 0.
    return type ? type->m_chord_direction : 0;
}

void TestGlobal::refuse(int mode) const
{
    // Puts each message on its own line, then the refusal for printer or file, then the advice,
    // all in one box.
    std::string text;
    for (const TestGlobalError& message : m_messages)
        text += message.text + "\n";
    const texts::Pair& line = mode == kPrintCheck ? texts::kRefusePrinter : texts::kRefuseFile;
    text += platform::localeText(line.japanese, line.english);
    text += platform::localeText(texts::kRefuseAdvice.japanese, texts::kRefuseAdvice.english);
    platform::MsgBox::show(text);
}

void TestGlobal::showResult() const
{
    EditorView* view = TranslateServices::view.get();
    // Without a view nothing is shown, but the messages can still be read through getMessages().
    if (!view)
        return;
    std::vector<std::string> list;
    list.reserve(m_messages.size());
    for (const TestGlobalError& message : m_messages)
        list.push_back(message.text);
    view->showGlobalCheckResult(list);
}
