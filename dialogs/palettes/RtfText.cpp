#include "dialogs/palettes/RtfText.h"

#include "platform/encoding/Cp932.h"

#include <cctype>
#include <vector>

namespace rtf_text {
namespace {

// Groups whose text is not part of the document.
constexpr std::string_view kSkippedDestinations[] = {
    "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "footer", "generator"};

bool isSkipped(std::string_view word)
{
    for (std::string_view skipped : kSkippedDestinations)
        if (word == skipped)
            return true;
    return false;
}

// The control words of the subset. The dictionary hands over an explanation
// with the file's lines joined without their ends, so a word that ended a
// line runs on into the text of the next ("\\parClefs"); a run that is no
// word of the subset but starts with a word that text follows is split there.
constexpr std::string_view kKnownWords[] = {"rtf", "ansi", "ansicpg", "deff", "fonttbl", "fnil", "fcharset", "f",
    "fs", "par", "pard", "line", "tab", "u", "uc", "plain", "b", "i", "ul", "ulnone", "lang", "deflang"};
constexpr std::string_view kWordsBeforeText[] = {"par", "line", "tab"};

bool isKnown(std::string_view word)
{
    for (std::string_view known : kKnownWords)
        if (word == known)
            return true;
    return false;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

void appendCodePoint(std::string& out, unsigned long cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Reader {
public:
    explicit Reader(std::string_view rtf) : m_rtf(rtf) {}

    std::string read()
    {
        std::vector<bool> skipping{false};
        while (m_at < m_rtf.size()) {
            const char c = m_rtf[m_at++];
            if (c == '{') {
                flushBytes();
                skipping.push_back(skipping.back());
                // "{\*\dest ...}" is an optional destination: skipped.
                if (m_rtf.substr(m_at, 2) == "\\*")
                    skipping.back() = true;
            } else if (c == '}') {
                flushBytes();
                if (skipping.size() > 1)
                    skipping.pop_back();
            } else if (c == '\\') {
                controlWord(skipping.back());
                if (m_skipGroup) {
                    skipping.back() = true;
                    m_skipGroup = false;
                }
            } else if (c == '\r' || c == '\n') {
                continue;
            } else if (!skipping.back()) {
                flushBytes();
                m_out += c;
            }
        }
        flushBytes();
        return m_out;
    }

private:
    void controlWord(bool skipping)
    {
        if (m_at >= m_rtf.size())
            return;
        const char c = m_rtf[m_at];
        if (c == '\\' || c == '{' || c == '}') {
            ++m_at;
            if (!skipping) {
                flushBytes();
                m_out += c;
            }
            return;
        }
        if (c == '\'') {
            const int high = m_at + 1 < m_rtf.size() ? hexValue(m_rtf[m_at + 1]) : -1;
            const int low = m_at + 2 < m_rtf.size() ? hexValue(m_rtf[m_at + 2]) : -1;
            m_at += 1 + (high >= 0 ? 1 : 0) + (high >= 0 && low >= 0 ? 1 : 0);
            if (!skipping && high >= 0 && low >= 0)
                m_bytes += static_cast<char>(high * 16 + low);
            return;
        }
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_at;   // a control symbol such as \~ or \-: nothing to show
            return;
        }
        std::size_t start = m_at;
        while (m_at < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf[m_at])))
            ++m_at;
        std::string_view word = m_rtf.substr(start, m_at - start);
        if (!isKnown(word) && !isSkipped(word))
            for (std::string_view before : kWordsBeforeText)
                if (word.starts_with(before)) {
                    m_at = start + before.size();
                    word = before;
                    break;
                }
        bool negative = false;
        long number = 0;
        bool hasNumber = false;
        if (m_at < m_rtf.size() && m_rtf[m_at] == '-') {
            negative = true;
            ++m_at;
        }
        // A parameter of at most ten digits: a longer run is read as text.
        for (int digits = 0; m_at < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[m_at])) && digits < 10;
             ++digits, ++m_at) {
            number = number * 10 + (m_rtf[m_at] - '0');
            hasNumber = true;
        }
        if (m_at < m_rtf.size() && m_rtf[m_at] == ' ')
            ++m_at;
        if (isSkipped(word)) {
            m_skipGroup = true;
            return;
        }
        if (skipping)
            return;
        if (word == "par" || word == "line") {
            flushBytes();
            m_out += '\n';
        } else if (word == "tab") {
            flushBytes();
            m_out += '\t';
        } else if (word == "u" && hasNumber) {
            flushBytes();
            long value = negative ? -number : number;
            if (value < 0)
                value += 65536;
            appendCodePoint(m_out, static_cast<unsigned long>(value));
            // The fallback character after \uN is not shown.
            if (m_at < m_rtf.size() && m_rtf[m_at] != '\\' && m_rtf[m_at] != '{' && m_rtf[m_at] != '}')
                ++m_at;
        }
    }

    void flushBytes()
    {
        if (m_bytes.empty())
            return;
        m_out += platform::cp932ToUtf8Lenient(m_bytes);
        m_bytes.clear();
    }

    std::string_view m_rtf;
    std::size_t m_at = 0;
    std::string m_out;
    std::string m_bytes;
    bool m_skipGroup = false;
};

} // namespace

std::string toPlainText(std::string_view rtf)
{
    std::string text = Reader(rtf).read();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace rtf_text
