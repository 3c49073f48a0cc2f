/*
 * Decides whether a block's line opens its part, among all lines or output lines only.
 */
#include "model/lines/ScLayoutBlock.h"

bool ScLayoutBlock::isFirstLineOfPart(int index, bool outputOnly) const
{
    if (index < 0 || index >= static_cast<int>(m_lines.size()))
        return false;
    const ScLayoutLine& line = m_lines[static_cast<std::size_t>(index)];
    // Compares only the line before, so parts 1, 2, 1 give three first lines.
    if (!outputOnly)
        return index == 0 || m_lines[static_cast<std::size_t>(index - 1)].getPartNumber() != line.getPartNumber();
    if (!line.isOutputLine())
        return false;
    for (int i = 0; i < index; ++i) {
        const ScLayoutLine& earlier = m_lines[static_cast<std::size_t>(i)];
        // An earlier blank or non-output line of the part does not take the first place.
        if (earlier.getPartNumber() == line.getPartNumber() && !earlier.isBlank() && earlier.isOutputLine())
            return false;
    }
    return true;
}
