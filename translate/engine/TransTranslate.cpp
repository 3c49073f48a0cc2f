// The translate command of the editing engine. The translation of page top
// lines, header lines and part-measures is filled by the translate command;
// until then the score is left as it is.

#include "translate/engine/Trans.h"

void Trans::translateScore(Score*)
{
    m_transError = 0;
}

void Trans::translateTopLineParts(Score*, int& result)
{
    m_transError = 0;
    result = 0;
}

void Trans::translateHeaderParts(Score*, int& result)
{
    m_transError = 0;
    result = 0;
}
