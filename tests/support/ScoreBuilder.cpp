/*
 * Turns lists of symbol codes into the parts of a Score, with fill making the symbols through the
 * dictionary for header lines and measures alike. The adding calls append at the end, so their
 * order is the order in the score, and each returns the builder for chaining.
 */
#include "support/ScoreBuilder.h"

#include "model/dictionary/SymbolDictionary.h"

ScoreBuilder::ScoreBuilder(const std::vector<int>& partKinds, ScoreDocument* document)
    : m_score(std::make_unique<Score>(document))
{
    std::vector<PartDefinition> parts;
    for (int kind : partKinds)
        parts.push_back(PartDefinition{kind, 0, kind == kPianoRightHand ? 1 : 0, 1, 0});
    m_score->setupParts(0, {}, parts, 1);
}

void ScoreBuilder::fill(ScPart& part, const Codes& codes)
{
    for (SymbolCode code : codes)
        part.createSymbol(SymbolDictionary::instance().entryForCode(code));
}

ScoreBuilder& ScoreBuilder::header(const Codes& codes)
{
    auto part = std::make_unique<ScPart>(Score::HeaderMeasure, m_score->getHeaderCount());
    fill(*part, codes);
    m_score->getHeader().getHeaderParts().push_back(std::move(part));
    return *this;
}

ScoreBuilder& ScoreBuilder::measure(const std::vector<Codes>& parts)
{
    if (m_score->getMeasureCount() == 0)
        m_score->appendNewMeasure(false);
    else
        m_score->appendMeasureLikeLast();
    // The measure just appended is the last one: with three measures now in the score, its index
    // is 2. Codes given for more parts than the score has are ignored.
    const int index = m_score->getMeasureCount() - 1;
    for (int p = 0; p < static_cast<int>(parts.size()) && p < m_score->getPartCount(); ++p)
        fill(*m_score->getPart(index, p), parts[static_cast<std::size_t>(p)]);
    return *this;
}

ScoreBuilder& ScoreBuilder::lines(int count)
{
    const std::vector<Codes> parts(static_cast<std::size_t>(m_score->getPartCount()),
                                   Codes{codes::note(0, 3), codes::LineChange});
    // Adds to what is there already: lines(3) on a score of two measures leaves five.
    for (int i = 0; i < count; ++i)
        measure(parts);
    return *this;
}

ScoreBuilder& ScoreBuilder::blankLines(int word)
{
    m_score->setBlankLinesBetweenBlocks(word);
    return *this;
}

ScoreBuilder& ScoreBuilder::layout()
{
    m_score->updateLineLayout(-2);
    return *this;
}
