/*
 * Adds to the base description a line with the measure, part index and serial of the note or rest
 * that carries the sign.
 */
#include "model/symbols/SNoteAttr.h"

#include "model/symbols/SymbolDescription.h"

std::string SNoteAttr::describe() const
{
    return describeBase() + formatText("  この音符前後記号を持つ音符・休符のID=(%d,%d,%d)\n", m_carrier.getMeasureNo(),
                                       m_carrier.getPartIndex(), m_carrier.m_serial);
}
