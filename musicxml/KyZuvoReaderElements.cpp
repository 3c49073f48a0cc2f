#include "musicxml/KyZuvoReader.h"

#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "text/Utf8.h"

#include <charconv>
#include <string>
#include <vector>

namespace {

// The element's text as a whole number from 1 up; 0 for anything else.
int countOf(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc {} && stop == end && value > 0 ? value : 0;
}

// Whether the dictionary holds a sign at this place; a number beyond the
// signs it has is passed over before it counts for the note.
bool hasSign(int kind, int row, int column)
{
    const DiWord* entry = SymbolDictionary::instance().getEntry(kind, row, column);
    return entry && entry->code == makeSymbolCode(kind, row, column);
}

const DiWord* signAt(int kind, int row, int column)
{
    return hasSign(kind, row, column) ? SymbolDictionary::instance().getEntry(kind, row, column) : nullptr;
}

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> utf8Characters(const std::string& text)
{
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8::charLength(std::string_view(text).substr(i));
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

std::string firstUtf8Character(const std::string& text)
{
    const std::vector<std::string> characters = utf8Characters(text);
    return characters.empty() ? std::string() : characters.front();
}

} // namespace

// The element readers that the handler tables name, and the steps of the walk
// that belong to the part-list, measure and body writers and readers. Each
// reader takes one element; until its element is read here it is passed over,
// as an element no table names is.

void KyZuvoReader::readWordFull(XmlElement* element)
{
    // The words before a note make one expression, counted once when it is
    // written; words placed on their own are counted here.
    const bool placed = m_auto_layout || m_in_attribute_all;
    if (placed && !mayAddSign(eDExpress))
        return;
    std::vector<const DiWord*> entries;
    appendEntriesFromText(m_auto_layout ? m_document.getAttribute(element, zuvo::kBCode) : std::string(),
        m_document.getText(element), entries, 1, 0, 1, 0, 0, 0);
    if (placed) {
        placeWords(entries);
        return;
    }
    if (!m_current_part)
        return;
    if (!m_prefix_words.empty())
        if (const DiWord* blank = signAt(eDSpace, 0, 0))
            m_prefix_words.push_back(blank);
    m_prefix_words.insert(m_prefix_words.end(), entries.begin(), entries.end());
}

void KyZuvoReader::flushPrefixWords()
{
    if (!m_current_part)
        return;
    if (const int column = abbreviatedTempoColumn(); column >= 0) {
        if (mayAddSign(eDAbbrev))
            appendSign(eDAbbrev, 1, column);
        return;
    }
    appendDotSeparator();
    if (!mayAddSign(eDExpress))
        return;
    appendSign(eDExpress, 0, 0);
    for (const DiWord* word : m_prefix_words)
        if (word)
            m_current_part->createSymbol(word);
    appendSign(eDExpress, 0, 1);
    appendSign(eDSpace, 0, 0);
}

// The tempo word (kind eDAbbrev, row 0) that the prefix words spell one sign
// per character, a period also by the period sign; -1 when none does.
int KyZuvoReader::abbreviatedTempoColumn() const
{
    const DiWord* period = signAt(eDLetter, 2, 14);
    const std::size_t count = m_prefix_words.size();
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    const int columns = dictionary.isLoaded() ? dictionary.getKind(eDAbbrev).columns : 0;
    for (int column = 0; column < columns; ++column) {
        const DiWord* tempo = signAt(eDAbbrev, 0, column);
        if (!tempo)
            continue;
        const std::vector<std::string> characters = utf8Characters(tempo->text);
        if (characters.size() != count || count == 0)
            continue;
        bool spells = true;
        for (std::size_t j = 0; j < count && spells; ++j) {
            const DiWord* word = m_prefix_words[j];
            const bool byPeriod = word && word == period && characters[j] == ".";
            spells = byPeriod || (word && firstUtf8Character(word->text) == characters[j]);
        }
        if (spells)
            return column;
    }
    return -1;
}

void KyZuvoReader::appendDotSeparator()
{
    if (!m_current_part || m_current_part->getSymbolCount() == 0)
        return;
    appendSign(eDContinue, 0, 0);
    appendSign(eDSpace, 0, 0);
}
// An abbreviated tempo or expression word before a note, by its name with
// or without the closing period.
void KyZuvoReader::readWordAbbr(XmlElement* element)
{
    const std::string text = m_document.getText(element);
    const std::string type = m_document.getAttribute(element, zuvo::kTypeA);
    const auto indexIn = [&](const std::vector<std::string>& words) {
        for (std::size_t i = 0; i < words.size(); ++i)
            if (!words[i].empty() && (text == words[i] || text == words[i] + "."))
                return static_cast<int>(i);
        return -1;
    };
    const bool tempo = type == "tempo";
    if (tempo || type == "dynamic") {
        const int kind = tempo ? eDAbbrev : eDCresAbbrev;
        const int column = indexIn(tempo ? m_tempo_words : m_expression_words);
        if (column >= 0) {
            if (hasSign(kind, 1, column))
                addCountedSign(kind, 1, column);
            return;
        }
    }
    if (text == "decr." || text == "decres.")
        if (const DiWord* decrescendo = SymbolDictionary::instance().findInRow(eDCresAbbrev, 1, "decresc."))
            m_pending_signs.push_back(decrescendo);
}

void KyZuvoReader::readString(XmlElement* element)
{
    const int number = countOf(m_document.getText(element));
    if (number > 0 && hasSign(eDStringNumber, 0, number - 1))
        addCountedSign(eDStringNumber, 0, number - 1);
}

void KyZuvoReader::readPosition(XmlElement* element)
{
    const int number = countOf(m_document.getText(element));
    if (number > 0 && hasSign(eDPosition, 0, number - 1))
        addCountedSign(eDPosition, 0, number - 1);
}

// The long or short value class of the notes that follow.
void KyZuvoReader::readSeparateNotes(XmlElement* element)
{
    addChordSign(eDLongShortNote, 0, m_document.getText(element) == "long" ? 0 : 1);
}
void KyZuvoReader::readStopped(XmlElement* element)
{
    if (!continues(element) && firstChordNote() && mayAddSign(eDBow))
        addPending(eDBow, rangeStart(element), 2);
}

void KyZuvoReader::readTremoloSingle(XmlElement* element)
{
    const int number = tremoloNumber(element);
    if (!continues(element) && firstChordNote() && number > 0 && mayAddSign(eDRepeat))
        addPending(eDRepeat, rangeStart(element), number - 1);
}

void KyZuvoReader::readTremoloDouble(XmlElement* element)
{
    const int number = tremoloNumber(element);
    if (firstChordNote() && number > 0 && mayAddSign(eDTremolo))
        addPending(eDTremolo, 0, number - 1);
}

// The strokes of a tremolo, 1 to 4, as "_type-s" gives them; 0 for any other text.
int KyZuvoReader::tremoloNumber(XmlElement* element) const
{
    const int number = countOf(m_document.getAttribute(element, zuvo::kTypeS));
    return number <= 4 ? number : 0;
}

void KyZuvoReader::skipElement(XmlElement*) {}
