#include "support/ScoreSnapshot.h"


ScoreSnapshot::ScoreSnapshot(const Score& score)
    : m_words{score.getChordWritingMethod(), score.getPickupFlag(), score.getPartCount(), score.getOptionA(),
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
    if (m_partTypes.size() != other.m_partTypes.size())
        return "part count";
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
    return std::nullopt;
}
