/*
 * Carries the title, composer, lyricist, arranger and rights of a score to and from the MusicXML
 * document. processMovementTitle and processIdentification hand each item to processHeaderText,
 * where m_export_flag decides whether the score's text lists and header lines are written out or
 * elements are read back into them. On export, writeDefaults states the staff scale, and
 * writeCredits places the same texts on the page in that scale. The credits' page and y travel by
 * reference through writeCreditLines and advanceCreditLine, so each list continues below the one
 * before.
 */
#include "musicxml/KyConverter.h"

#include "layout/draw/LayoutMetrics.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "musicxml/BrailleCellCode.h"
#include "translate/edit/EditScore.h"
#include "translate/text/TextToBraille.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace {

// The score's text lists.
constexpr int kTitleList = 0;
constexpr int kComposerList = 1;
constexpr int kLyricistList = 2;
constexpr int kArrangerList = 3;
constexpr int kRightsList = 4;

// Header line kinds of the title block, as the writer collects them.
constexpr int kTitleKind = 0;
constexpr int kComposerKind = 1;
constexpr int kLyricistKind = 2;
constexpr int kArrangerKind = 3;
constexpr int kRightsKind = 4;

constexpr const char* kSoftware = "Dotwen 4.96";
constexpr const char* kCreditFont = "MS ゴシック";

// step is the drop from one credit line to the next, in tenths; the other values are written out
// as attributes unchanged. From y 1000, a title line lands on 966 and a following composer line on
// 946.
struct CreditStyle {
    int step;
    const char* defaultX;
    const char* fontSize;
    const char* justify;
};
constexpr CreditStyle kTitleCredit { 34, "638", "24", "center" };
constexpr CreditStyle kOtherCredit { 20, "1145", "10", "right" };

// Newlines go between lines only, so one line comes back unchanged and an empty list gives an
// empty string.
std::string joinLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += '\n';
        joined += lines[i];
    }
    return joined;
}

// pattern must hold exactly one conversion, for a double, since value is the only argument;
// snprintf cuts the result at 63 characters.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Credit positions: tenths of the staff per document unit.
float creditScale(int tenths)
{
    // Four staff spaces make the staff height, so with tenths 40 and a staff space of 20 the
    // factor is 40 / 80 = 0.5. The staff space must not be zero.
    return static_cast<float>(static_cast<double>(tenths) / (metrics().staffSpace * 4.0));
}

} // namespace

std::string KyConverter::encodeBCode(std::string_view braille, bool skipLeadingBlank, bool noMarker)
{
    // The leading :: reaches the free function; without it this member would call itself without
    // end.
    return ::encodeBCode(braille, skipLeadingBlank, noMarker);
}

void KyConverter::processMovementTitle()
{
    processHeaderText(m_document.getRootElement(), "movement-title", nullptr, kTitleList, kTitleKind);
}

void KyConverter::processIdentification()
{
    XmlElement* identification = m_document.findElement("identification");
    // Only an export creates the element; an import that finds none leaves the creators and rights
    // of the score untouched.
    if (!identification && m_export_flag == 1)
        identification = m_document.addElement(m_document.getRootElement(), "identification");
    if (!identification)
        return;
    // Each call pairs a text list with a header kind. Their numbers agree, but one is the index
    // for getTextList and the other is compared with getHeaderType, so they are not
    // interchangeable.
    processHeaderText(identification, "creator", "composer", kComposerList, kComposerKind);
    processHeaderText(identification, "creator", "lyricist", kLyricistList, kLyricistKind);
    processHeaderText(identification, "creator", "arranger", kArrangerList, kArrangerKind);
    processHeaderText(identification, "rights", nullptr, kRightsList, kRightsKind);
    if (m_export_flag == 1)
        writeEncoding(identification);
}

void KyConverter::writeEncoding(XmlNode* identification)
{
    XmlElement* encoding = m_document.addElement(identification, "encoding");
    m_document.addElement(encoding, "software", kSoftware);
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char date[32];
    // tm counts years from 1900 and months from 0, hence the two additions: January arrives as 0
    // and is printed as 01.
    std::snprintf(date, sizeof date, "%4d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    m_document.addElement(encoding, "encoding-date", date);
    for (const char* attribute : { "new-system", "new-page" }) {
        XmlElement* supports = m_document.addElement(encoding, "supports");
        m_document.setAttribute(supports, "attribute", attribute);
        m_document.setAttribute(supports, "element", "print");
        m_document.setAttribute(supports, "type", "no");
        m_document.setAttribute(supports, "value", "yes");
    }
}

// Export writes one element per call, even for an empty list. Import searches the whole document
// by name, so parent matters to export alone. A non-null type is written as an attribute on export
// and must match on import.
void KyConverter::processHeaderText(XmlNode* parent, std::string_view name, const char* type, int textList,
    int lineKind)
{
    if (!m_score)
        return;
    if (m_export_flag == 1) {
        const Score::TextList& lines = m_score->getTextList(textList);
        XmlElement* element = lines.empty() ? m_document.addElement(parent, name)
                                            : m_document.addElement(parent, name, joinLines(lines));
        if (type)
            m_document.setAttribute(element, "type", type);
        std::string plain;
        std::string code;
        for (const auto& header : m_score->getHeader().getHeaderParts()) {
            // A header without a type counts as -1, which equals none of the kinds 0 to 4.
            if (header->getHeaderType().value_or(-1) != lineKind)
                continue;
            plain += KyZuvoWriter::partText(*header);
            code += encodeBCode(header->getBrailleText(), true, false);
        }
        if (!plain.empty()) {
            m_document.setAttribute(element, zuvo::kBCode, code);
            // The text list comes first; the plain text of the header lines fills the element only
            // when the list gave it nothing.
            if (m_document.getText(element).empty())
                m_document.setText(element, plain);
        }
        return;
    }

    XmlNodeList elements;
    m_document.findElements(name, elements);
    const int width = m_score->getBPrinterLayout().m_cells - 2;
    for (XmlNode* element : elements) {
        // Stored braille is used only in an automatic layout. Without it the print text takes its
        // place, and braille turns false to tell addHeaderText which of the two it gets.
        std::string code = m_auto_layout ? m_document.getAttribute(element, zuvo::kBCode) : std::string();
        const std::string text = m_document.getText(element);
        bool braille = true;
        if (code.empty() && !text.empty()) {
            code = text;
            replaceUnsupportedChars(code);
            braille = false;
        }
        // -1 means that the element is passed over; it stays so for an untyped element other than
        // the title whose text is just "c".
        int list = -1;
        int kind = lineKind;
        int lineWidth = width;
        if (name == "movement-title") {
            list = kTitleList;
            lineWidth = -1;
        } else if (type) {
            // Every creator call sees the creators of all types, so each must skip those that
            // belong to the others.
            if (m_document.getAttribute(element, "type") != type)
                continue;
            list = textList;
        } else if (text != "c") {
            list = textList;
        }
        if (list < 0)
            continue;
        Score::TextList& target = m_score->getTextList(list);
        target.clear();
        EditScore::splitLines(text, target);
        // A null result leaves m_current_part where it was.
        if (ScPart* last = EditScore::instance().addHeaderText(kind, code, lineWidth, braille, m_auto_layout != 0))
            m_current_part = last;
    }
}

void KyConverter::writeDefaults()
{
    if (m_export_flag != 1)
        return;
    XmlElement* defaults = m_document.addElement(m_document.getRootElement(), "defaults");
    XmlElement* scaling = m_document.addElement(defaults, "scaling");
    // This is the staff height, with document units taken as tenths of a millimeter: a staff space
    // of 17.5 gives 70 / 10, written as 7.0000. It must describe the same staff as creditScale, or
    // the credits shift.
    m_document.addElement(scaling, "millimeters", format("%6.4f", metrics().staffSpace * 4.0 / 10.0));
    m_document.addElement(scaling, "tenths", KyZuvoWriter::intToText(m_tenths));
}

void KyConverter::writeCredits()
{
    if (m_export_flag != 1 || !m_score)
        return;
    const float k = creditScale(m_tenths);
    int page = 1;
    // y counts upward from the bottom edge, so it starts at the page height less the top margin;
    // adding 0.5 rounds to the nearest tenth.
    int y = static_cast<int>(k * static_cast<float>(metrics().pageLongSide - metrics().topMargin) + 0.5F);
    for (const auto& [list, kind] : { std::pair { kTitleList, kTitleKind }, std::pair { kLyricistList, kLyricistKind },
             std::pair { kComposerList, kComposerKind }, std::pair { kArrangerList, kArrangerKind },
             std::pair { kRightsList, kRightsKind } })
        writeCreditLines(page, y, list, kind);
}

void KyConverter::advanceCreditLine(int& page, int& y, int step) const
{
    const float k = creditScale(m_tenths);
    y -= step;
    // A line exactly on the margin still fits: with k 0.5 and a bottom margin of 100 the limit is
    // 50, so y 50 stays and y 49 moves to the next page.
    if (static_cast<float>(metrics().bottomMargin) * k > static_cast<float>(y)) {
        ++page;
        y = static_cast<int>(static_cast<float>(metrics().pageLongSide - metrics().topMargin - step) * k + 0.5F);
    }
}

void KyConverter::writeCreditLines(int& page, int& y, int textList, int kind)
{
    const CreditStyle& style = kind == kTitleKind ? kTitleCredit : kOtherCredit;
    // A score without a title is exported with the title "title"; the
    // score itself keeps its empty title.
    Score::TextList lines = m_score->getTextList(textList);
    if (kind == kTitleKind && lines.empty())
        lines.insert(lines.begin(), "title");
    const char* language = m_score->getLanguage() == 1 ? "ja" : "en";
    for (const std::string& line : lines) {
        // Moving before writing puts the first line below the top margin, and page is read after
        // the move, so one list can run over two pages.
        advanceCreditLine(page, y, style.step);
        XmlElement* credit = m_document.addElement(m_document.getRootElement(), "credit");
        m_document.setAttribute(credit, "page", KyZuvoWriter::intToText(page));
        XmlElement* words = m_document.addElement(credit, "credit-words", line);
        m_document.setAttribute(words, "default-x", style.defaultX);
        m_document.setAttribute(words, "default-y", KyZuvoWriter::intToText(y));
        m_document.setAttribute(words, "font-size", style.fontSize);
        m_document.setAttribute(words, "justify", style.justify);
        m_document.setAttribute(words, "valign", "bottom");
        m_document.setAttribute(words, "xml:lang", language);
        m_document.setAttribute(words, "font-family", kCreditFont);
    }
}

