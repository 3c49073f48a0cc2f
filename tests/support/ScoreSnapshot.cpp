/*
 * Captures a score twice, as the text of its data file and as deep copies of its pieces, and
 * compares two such captures. The constructor writes the score to a temporary file and reads it
 * back, then copies the pieces one by one. The comparison goes through the copies first, since
 * they can name the place that differs, and falls back on the file text at the end.
 */
#include "support/ScoreSnapshot.h"

#include "model/files/CDWArchive.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <stdexcept>

namespace {

std::string serialised(Score& score)
{
    // The display number a measure stored when it was made is left out: the
    // copies that undo puts back store none (-1) by design, and nothing reads
    // it (the shown number is computed anew).
    std::vector<int> displayNumbers;
    for (const auto& measure : score.getMeasures()) {
        displayNumbers.push_back(measure->getStoredDisplayNumber());
        measure->setStoredDisplayNumber(0);
    }
    // Restores the numbers on every way out of the function, the throw below included, so that
    // taking a snapshot leaves the score as it was.
    struct PutBack {
        Score& score;
        const std::vector<int>& numbers;
        ~PutBack()
        {
            for (std::size_t i = 0; i < numbers.size(); ++i)
                score.getMeasures()[i]->setStoredDisplayNumber(numbers[i]);
        }
    } putBack{score, displayNumbers};
    TempFolder folder;
    const auto file = folder.file("snapshot.tdo");
    CDWArchive out(nullptr);
    // The archive must be flushed and closed before the file is read back, or the text could lack
    // its end.
    if (out.createDataFile(file) != 1 || !out.writeScore(score) || !out.flushAndClose())
        throw std::runtime_error("the score snapshot cannot be written");
    return readFileBytes(file);
}

// The line at which two texts first differ, with both versions of it.
std::string firstDifferentLine(const std::string& a, const std::string& b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    // Searching back from the character before the difference finds the start of its line, even
    // when the difference is itself a line break. With "ab\ncd" and "ab\nce" the texts differ at
    // 4, the break is at 2, so the line starts at 3 and is number 2. Without an earlier break,
    // rfind gives npos, and adding 1 wraps it to 0.
    const std::size_t start = at == 0 ? 0 : a.rfind('\n', at - 1) + 1;
    const auto line = [start](const std::string& text) { return text.substr(start, text.find('\n', start) - start); };
    const auto number = std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(start), '\n') + 1;
    return "stored form, line " + std::to_string(number) + ": \"" + line(a) + "\" vs \"" + line(b) + "\"";
}

} // namespace


ScoreSnapshot::ScoreSnapshot(Score& score)
    : m_bytes(serialised(score))
    , m_words{score.getChordWritingMethod(), score.getPickupFlag(), score.getPartCount(), score.getOptionA(),
              score.getOptionB(), score.getLanguage(), score.getAutoBlankLines(),
              score.getBlankLinesBetweenBlocks(), score.getChannel10Allowed(), score.getBPrinterLayout().m_model,
              score.getBPrinterLayout().m_paper, score.getBPrinterLayout().m_cells,
              score.getBPrinterLayout().m_lines}
    , m_header(score.getHeader().copy())
    , m_tempLineNames(score.getTempLineNames().copy())
{
    for (const auto& type : score.getPartTypes())
        m_partTypes.push_back(copyPartType(*type));
    for (const auto& measure : score.getMeasures())
        m_measures.push_back(measure->copy());
    for (int i = 0; i < ScAllLayout::LayoutCount; ++i)
        m_layouts.push_back(score.getLayout(i));
    for (int i = 0; i < Score::TextListCount; ++i)
        m_texts[static_cast<std::size_t>(i)] = score.getTextList(i);
}

std::optional<std::string> ScoreSnapshot::differenceFrom(const ScoreSnapshot& other) const
{
    if (m_words != other.m_words)
        return "score words";
    // The sizes are compared before the loop, which indexes both lists by the length of this one.
    if (m_partTypes.size() != other.m_partTypes.size())
        return "part count";
    // The channel is compared on its own, so a part type that differs only there is reported
    // whatever equals looks at.
    for (std::size_t i = 0; i < m_partTypes.size(); ++i)
        if (!m_partTypes[i]->equals(*other.m_partTypes[i]) || m_partTypes[i]->m_channel != other.m_partTypes[i]->m_channel)
            return "part type " + std::to_string(i);
    if (!m_header->equals(*other.m_header))
        return "header or page top lines";
    if (m_measures.size() != other.m_measures.size())
        return "measure count " + std::to_string(m_measures.size()) + " vs " + std::to_string(other.m_measures.size());
    for (std::size_t i = 0; i < m_measures.size(); ++i)
        if (!m_measures[i]->equals(*other.m_measures[i]))
            return "measure " + std::to_string(i);
    for (std::size_t i = 0; i < m_layouts.size(); ++i)
        if (!m_layouts[i].equals(other.m_layouts[i]))
            return "layout " + std::to_string(i);
    if (!m_tempLineNames->equals(*other.m_tempLineNames))
        return "template line names";
    if (m_texts != other.m_texts)
        return "text lists";
    // Comes last to catch a stored difference that none of the comparisons above reported.
    if (m_bytes != other.m_bytes)
        return firstDifferentLine(m_bytes, other.m_bytes);
    return std::nullopt;
}
