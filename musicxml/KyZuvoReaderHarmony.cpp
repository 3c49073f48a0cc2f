#include "musicxml/KyZuvoReader.h"

#include "musicxml/KyConverter.h"
#include "musicxml/KyLaidOutReader.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolCode.h"
#include "model/score/ScPart.h"
#include "model/symbols/Symbol.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

// The readers of the chord names of a chord part: a "harmony-group" holds the
// chord names of one measure, each "harmony" a root or function, its kind,
// added or altered degrees and a bass note, and "stem-harmony" the note value
// shown with a chord name. The signs go straight into the chord part's
// part-measure of the measure being read.

namespace {

// Chord-name signs (kind eDHarmony, row 0) by column.
constexpr int kSharpColumn = 4;
constexpr int kFlatColumn = 5;
constexpr int kAddColumn = 9;
constexpr int kOpenBracketColumn = 11;
constexpr int kCloseBracketColumn = 12;
constexpr int kBassColumn = 13;
constexpr int kFirstStepColumn = 15;  // C; D to B follow
// The letters s and u (kind eDLetter, row 0) of a suspended chord's "sus".
constexpr int kLetterS = 18;
constexpr int kLetterU = 20;
// A suspended chord's display text is read as far as this.
constexpr std::size_t kMaxSuspendedText = 39;

constexpr std::string_view kSteps = "CDEFGAB";

// A chord kind and its signs: a value v >= 0 is the chord-name sign of column
// v, a value v < 0 the number -v written with the number sign; 0 past the
// last value ends the row (no row holds a 0 after its first value).
struct ChordKind {
    std::string_view key;
    std::array<int, 3> values;
    int count;
};

constexpr std::array<ChordKind, 34> kChordKinds { {
    { "m", { 0 }, 1 },
    { "minor", { 0 }, 1 },
    { "minor-ninth", { 0, -9 }, 2 },
    { "minor-seventh", { 0, -7 }, 2 },
    { "maj", { 1 }, 1 },
    { "Maj", { 1 }, 1 },
    { "major", { 1 }, 1 },
    { "M", { 1 }, 1 },
    { "major-seventh", { 1, -7 }, 2 },
    { "major-ninth", { 1, -9 }, 2 },
    { "major-minor-seventh", { 0, 1, -7 }, 3 },
    { "major-minor", { 0, 1, -7 }, 3 },
    { "+", { 2 }, 1 },
    { "-", { 3 }, 1 },
    { "sharp", { 4 }, 1 },
    { "flat", { 5 }, 1 },
    { "dim", { 6 }, 1 },
    { "diminished", { 6 }, 1 },
    { "diminished-seventh", { 6, -7 }, 2 },
    { "dominant", { -7 }, 1 },
    { "dominant-ninth", { -9 }, 1 },
    { "dominant-11th", { -11 }, 1 },
    { "dominant-13th", { -13 }, 1 },
    { "sus2", { 7 }, 1 },
    { "suspended-second", { 7 }, 1 },
    { "sus4", { 8 }, 1 },
    { "suspended-fourth", { 8 }, 1 },
    { "add", { 9 }, 1 },
    { "augmented", { 10 }, 1 },
    { "augmented-seventh", { 10, -7 }, 2 },
    { "(", { 11 }, 1 },
    { ")", { 12 }, 1 },
    { "major-sixth", { -6 }, 1 },
    { "minor-sixth", { 0, -6 }, 2 },
} };

// The number signs of a degree written as its text.
struct DegreeNumber {
    std::string_view text;
    std::string_view digits;
};

constexpr std::array<DegreeNumber, 6> kDegreeNumbers { {
    { "4", "4" }, { "5", "5" }, { "7", "7" }, { "9", "9" }, { "11", "11" }, { "13", "13" },
} };

const ChordKind* chordKindOf(std::string_view key)
{
    for (const ChordKind& kind : kChordKinds)
        if (kind.key == key)
            return &kind;
    return nullptr;
}

int stepOf(std::string_view text)
{
    const std::size_t at = text.size() == 1 ? kSteps.find(text.front()) : std::string_view::npos;
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

void KyZuvoReader::readHarmonyGroup(XmlElement* element)
{
    static constexpr std::array<ElementHandler, 7> kTable { {
        { "harmony", &KyZuvoReader::readHarmony },
        { "stem-harmony", &KyZuvoReader::readStemHarmony },
        { zuvo::kLineEnd, &KyZuvoReader::readLineChange },
        { zuvo::kPageEnd, &KyZuvoReader::readPageChange },
        { "barline", &KyZuvoReader::readBarline },
        { "fifth-point", &KyZuvoReader::readFifthPoint },
        { "blank", &KyZuvoReader::readBlank },
    } };
    ScPart* const before = m_current_part;
    const int beforeMeasure = before ? before->getMeasureIndex() : -1;
    const int beforePart = before ? before->getPartIndex() : -1;
    int measure = beforeMeasure;
    if (m_auto_layout) {
        const int number = m_document.getAttributeInt(element, "number");
        measure = number - 1;
        m_laid_out->setHarmonyMeasureNumber(number);
    }
    setCurrentPart(measure, m_chord_part);
    // A chord name's stem value is no note of a chord: its dots are all kept.
    m_chord_note_index = -1;
    dispatchChildren<KyZuvoReader>(*this, kTable, m_document, element);
    if (before)
        setCurrentPart(beforeMeasure, beforePart);
    else
        m_current_part = nullptr;
}

void KyZuvoReader::readHarmony(XmlElement* element)
{
    static constexpr std::array<ElementHandler, 6> kTable { {
        { "root", &KyZuvoReader::readHarmonyRoot },
        { "function", &KyZuvoReader::skipElement },
        { "kind", &KyZuvoReader::readHarmonyKind },
        { "bass", &KyZuvoReader::readBass },
        { "degree", &KyZuvoReader::readDegree },
        { "staff", &KyZuvoReader::skipElement },
    } };
    m_add_degree_count = 0;
    XmlNodeList degrees;
    m_document.getChildElementsByName(element, "degree", degrees);
    for (XmlNode* degree : degrees) {
        XmlElement* type = m_document.getChildElement(degree, "degree-type");
        if (type && m_document.getText(type) == "add")
            ++m_add_degree_count;
    }
    dispatchChildren<KyZuvoReader>(*this, kTable, m_document, element);
}

void KyZuvoReader::readBass(XmlElement* element)
{
    static constexpr std::array<ElementHandler, 2> kTable { {
        { "bass-step", &KyZuvoReader::readBassStep },
        { "bass-alter", &KyZuvoReader::readBassAlter },
    } };
    dispatchFirstChildren<KyZuvoReader>(*this, kTable, m_document, element);
}

void KyZuvoReader::readBassStep(XmlElement* element)
{
    const int step = stepOf(m_document.getText(element));
    if (step < 0)
        return;
    appendSign(eDHarmony, 0, kBassColumn);
    appendSign(eDHarmony, 0, kFirstStepColumn + step);
}

void KyZuvoReader::readBassAlter(XmlElement* element)
{
    appendHarmonyAlteration(m_document.getText(element));
}

void KyZuvoReader::appendHarmonyAlteration(const std::string& text)
{
    if (text == "1")
        appendSign(eDHarmony, 0, kSharpColumn);
    else if (text == "-1")
        appendSign(eDHarmony, 0, kFlatColumn);
}

void KyZuvoReader::readDegree(XmlElement* element)
{
    if (m_document.getAttribute(element, "print-object") == "no")
        return;
    const auto textOf = [&](const char* name) {
        const XmlElement* child = m_document.getChildElement(element, name);
        return child ? m_document.getText(child) : std::string();
    };
    const std::string alter = textOf("degree-alter");
    // An added degree that is altered is a tension (the flat ninth of a
    // seventh chord) and is written as such, without the sign of an added
    // note; after a number the sign would read as more digits, so there it
    // goes in brackets.
    const bool altered = alter == "1" || alter == "-1";
    const bool addSign = textOf("degree-type") == "add" && !altered && m_add_degree_count <= 1;
    const Symbol* last = m_current_part && m_current_part->getSymbolCount() > 0
        ? m_current_part->getSymbol(m_current_part->getSymbolCount() - 1)
        : nullptr;
    const bool bracketed = addSign && last && last->kind() == eDNumber;
    if (bracketed)
        appendSign(eDHarmony, 0, kOpenBracketColumn);
    if (addSign)
        appendSign(eDHarmony, 0, kAddColumn);
    appendHarmonyAlteration(alter);
    appendDegreeNumber(textOf("degree-value"));
    if (bracketed)
        appendSign(eDHarmony, 0, kCloseBracketColumn);
}

void KyZuvoReader::appendDegreeNumber(const std::string& text)
{
    for (const DegreeNumber& number : kDegreeNumbers) {
        if (number.text != text)
            continue;
        appendSign(eDNumberMode, 0, 0);
        for (char digit : number.digits)
            appendSign(eDNumber, 0, digit - '0');
        return;
    }
    platform::MsgBox::show("コードのインポート：未サポートの文字があります \"" + text + "\"");
}

void KyZuvoReader::readHarmonyRoot(XmlElement* element)
{
    static constexpr std::array<ElementHandler, 2> kTable { {
        { "root-step", &KyZuvoReader::readRootStep },
        { "root-alter", &KyZuvoReader::readRootAlter },
    } };
    dispatchChildren<KyZuvoReader>(*this, kTable, m_document, element);
}

void KyZuvoReader::readRootStep(XmlElement* element)
{
    const int step = stepOf(m_document.getText(element));
    if (step >= 0)
        appendSign(eDHarmony, 0, kFirstStepColumn + step);
}

void KyZuvoReader::readRootAlter(XmlElement* element)
{
    const int alter = std::atoi(m_document.getText(element).c_str());
    if (alter == 1)
        appendSign(eDHarmony, 0, kSharpColumn);
    else if (alter == -1)
        appendSign(eDHarmony, 0, kFlatColumn);
}

void KyZuvoReader::readHarmonyKind(XmlElement* element)
{
    const std::string kind = m_document.getText(element);
    const std::string text = m_document.getAttribute(element, "text");
    if (kind == "suspended-fourth" || kind == "suspended-second") {
        appendSuspendedChord(text.substr(0, kMaxSuspendedText));
        return;
    }
    if (kind == "major-sixth" && (text == "M6" || text == "Maj6")) {
        appendSign(eDHarmony, 0, 1);
        appendSign(eDNumberMode, 0, 0);
        appendSign(eDNumber, 0, 6);
        return;
    }
    const ChordKind* found = chordKindOf(kind);
    if (!found) {
        const std::string message = platform::isJapaneseLocale()
            ? "コードのインポート：未サポートの文字があります　" + kind
            : "There is unsuported character in code  " + kind;
        platform::MsgBox::show(message);
        return;
    }
    // A plain major chord is written by its root alone.
    if (text.empty() && found->values[0] == 1)
        return;
    for (int i = 0; i < found->count; ++i) {
        const int value = found->values[static_cast<std::size_t>(i)];
        if (value >= 0) {
            appendSign(eDHarmony, 0, value);
            continue;
        }
        int number = -value;
        appendSign(eDNumberMode, 0, 0);
        if (number >= 10) {
            appendSign(eDNumber, 0, number / 10);
            number %= 10;
        }
        appendSign(eDNumber, 0, number);
    }
}

// The display text of a suspended chord: its "sus" as letters, each run of
// digits as a number.
void KyZuvoReader::appendSuspendedChord(const std::string& text)
{
    const std::size_t sus = text.find("sus");
    bool numberSign = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == sus) {
            appendSign(eDLetter, 0, kLetterS);
            appendSign(eDLetter, 0, kLetterU);
            appendSign(eDLetter, 0, kLetterS);
            i += 2;
            numberSign = true;
            continue;
        }
        const char c = text[i];
        if (c < '0' || c > '9')
            continue;
        if (numberSign) {
            appendSign(eDNumberMode, 0, 0);
            numberSign = false;
        }
        appendSign(eDNumber, 0, c - '0');
    }
}

void KyZuvoReader::readStemHarmony(XmlElement* element)
{
    static constexpr std::array<ElementHandler, 2> kTable { {
        { "stem", &KyZuvoReader::readStemValue },
        { "duration", &KyZuvoReader::skipElement },
    } };
    dispatchChildren<KyZuvoReader>(*this, kTable, m_document, element);
}

void KyZuvoReader::readStemValue(XmlElement* element)
{
    static constexpr std::array<ElementHandler, 2> kTable { {
        { "type", &KyZuvoReader::readType },
        { "dot", &KyZuvoReader::readDot },
    } };
    dispatchChildren<KyZuvoReader>(*this, kTable, m_document, element);
}
