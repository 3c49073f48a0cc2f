#include "translate/engine/TrPart.h"

void TrPart::prepare(Score&, ScPart& part)
{
    m_part = &part;
}

int TrPart::translate()
{
    return m_part ? 1 : 0;
}
