#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"

#include <charconv>
#include <string>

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

} // namespace

// The element readers that the handler tables name, and the steps of the walk
// that belong to the part-list, measure and body writers and readers. Each
// reader takes one element; until its element is read here it is passed over,
// as an element no table names is.

void KyConverter::readWordFull(XmlElement*) {}
// An abbreviated tempo or expression word before a note, by its name with
// or without the closing period.
void KyConverter::readWordAbbr(XmlElement* element)
{
    const std::string text = m_document.getText(element);
    const std::string type = m_document.getAttribute(element, "_type-a");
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

void KyConverter::readString(XmlElement* element)
{
    const int number = countOf(m_document.getText(element));
    if (number > 0 && hasSign(eDStringNumber, 0, number - 1))
        addCountedSign(eDStringNumber, 0, number - 1);
}

void KyConverter::readPosition(XmlElement* element)
{
    const int number = countOf(m_document.getText(element));
    if (number > 0 && hasSign(eDPosition, 0, number - 1))
        addCountedSign(eDPosition, 0, number - 1);
}

// The long or short value class of the notes that follow.
void KyConverter::readSeparateNotes(XmlElement* element)
{
    addChordSign(eDLongShortNote, 0, m_document.getText(element) == "long" ? 0 : 1);
}
void KyConverter::readStopped(XmlElement*) {}
void KyConverter::readSnapPizzicato(XmlElement*) {}
void KyConverter::readArtificialHarmonic(XmlElement*) {}
void KyConverter::readOpenString(XmlElement*) {}
void KyConverter::readHarmonic(XmlElement*) {}
void KyConverter::readTremoloSingle(XmlElement*) {}
void KyConverter::readTremoloDouble(XmlElement*) {}
void KyConverter::readFalloff(XmlElement*) {}
void KyConverter::readDoit(XmlElement*) {}
void KyConverter::readDuration(XmlElement*) {}
void KyConverter::readStaff(XmlElement*) {}
void KyConverter::readVoice(XmlElement*) {}
void KyConverter::readBeam(XmlElement*) {}

void KyConverter::skipElement(XmlElement*) {}
