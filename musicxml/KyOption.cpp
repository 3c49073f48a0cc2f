/*
 * Fills and looks up the choices of an import or layout, with the sign flags starting at 1.
 */
#include "musicxml/KyOption.h"

#include "model/score/Score.h"

#include <algorithm>

KyOption::KyOption()
{
    std::fill(std::begin(m_flags), std::end(m_flags), 1);
}

void KyOption::copyFrom(const KyOption& other)
{
    *this = other;
}

void KyOption::resetForScore(const Score& score)
{
    std::fill(std::begin(m_flags), std::end(m_flags), 1);
    // A negative part count gives an empty list, for which getPartFlag answers 0.
    m_part_flags.assign(static_cast<std::size_t>(std::max(score.getPartCount(), 0)), 1);
}

int KyOption::getPartFlag(int part) const
{
    if (part < 0 || part >= getPartFlagCount())
        return 0;
    return m_part_flags[static_cast<std::size_t>(part)];
}
