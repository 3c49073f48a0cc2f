#include "musicxml/KyConverter.h"

#include "model/dictionary/SymbolCode.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

// The frame of a written measure: the "measure" element with its number and
// one "hand", and the "harmony-group" of a chord part-measure; the elements
// inside them are written by the element writers.

namespace {

constexpr const char* kDivisions = "480";

// A part-measure that is changed since translation, empty, or only a line
// change writes no measure.
bool writesNothing(const ScPart& part)
{
    if (part.isChanged() || part.getBrailleTextLength() == 0)
        return true;
    if (part.getSymbolCount() != 1)
        return false;
    const Symbol* only = part.getSymbol(0);
    return only && only->code() == makeSymbolCode(eDChangeLine, 0, 0);
}

} // namespace

void KyConverter::writeMeasure(XmlElement* part, int /*partNumber*/, int /*partIndex*/, int measure)
{
    if (!m_score || !m_current_part || writesNothing(*m_current_part))
        return;
    const int number = m_score->getMeasure(measure).getDisplayNumber();
    XmlElement* element = m_document.addElement(part, "measure");
    m_document.setAttribute(element, "number", intToText(number));
    m_document.setAttribute(element, "_b-code", encodeBCode(numberToBraille(number), true, false));
    m_document.setAttribute(element, "_divisions", kDivisions);
    XmlElement* hand = m_document.addElement(element, "hand");
    m_document.setAttribute(hand, "_staff", "1");
}

void KyConverter::writeHarmonyGroup(XmlElement* hand, int /*firstMusicPart*/, int chordPart, int measure)
{
    if (!m_score || !hand)
        return;
    const ScPart* part = m_score->getPart(measure, chordPart);
    if (!part || part->isChanged())
        return;
    m_symbol_list.clear();
    if ((part->getFlags() & ScPart::kRepeatLengthFlag) == 0)
        m_symbol_list = part->getSymbolArray();
    m_document.addElement(hand, "harmony-group");
    m_symbol_list.clear();
}
