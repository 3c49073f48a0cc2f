/*
 * Builds, clones and compares measures, each owning one part-measure per part of the score.
 * Constructors, the destructor and changeParts() all raise one process-wide counter, so a reader
 * that kept pointers can tell from an unchanged count that they still hold. The display number
 * exists twice: one stored at construction, and one worked out on demand from the current score.
 */
#include "model/score/ScMeasure.h"

#include "model/score/CurrentScore.h"
#include "model/score/Score.h"

#include <algorithm>
#include <atomic>

namespace {

// Starts at 1 and is only ever incremented.
std::atomic<std::uint64_t> g_partsGeneration{1};

void notePartsChange()
{
    // Relaxed order keeps the count itself exact but does not order access to the part lists
    // between threads.
    g_partsGeneration.fetch_add(1, std::memory_order_relaxed);
}

int displayNumberOf(int index, const Score& score)
{
    // With the pickup flag set, measure 0 shows as 0; without it, as 1.
    return score.getPickupFlag() ? index : index + 1;
}

} // namespace

ScMeasure::ScMeasure(int index, int measureSteps, int keyCount, int keyKind, const Score& score)
    : m_index(static_cast<std::uint16_t>(index))
    , m_displayNumber(displayNumberOf(index, score))
    , m_key(keyKind ? -keyCount : keyCount)
{
    notePartsChange();
    for (int p = 0; p < score.getPartCount(); ++p)
        m_parts.push_back(std::make_unique<ScPart>(index, p, measureSteps, keyCount, keyKind, 0, 0));
}

ScMeasure::ScMeasure(int index, const ScMeasure& previous, const Score& score)
    : m_index(static_cast<std::uint16_t>(index))
    , m_displayNumber(displayNumberOf(index, score))
    , m_key(previous.m_key)
{
    notePartsChange();
    for (int p = 0; p < score.getPartCount(); ++p) {
        const ScPart& before = *previous.m_parts.at(static_cast<std::size_t>(p));
        // A changed part-measure's end mode may be out of date, so its start mode is carried on
        // instead.
        const ScPartMode& mode = before.isChanged() ? before.getStartMode() : before.getEndMode();
        m_parts.push_back(std::make_unique<ScPart>(index, p, mode.m_measure_steps, mode.m_key_count,
                                                   mode.m_key_kind, mode.m_beats, mode.m_beat_type));
    }
}

ScMeasure::ScMeasure(const ScMeasure& other)
    : UndoObj(other)
    , m_index(other.m_index)
    , m_displayNumber(-1)
    , m_startOffset(other.m_startOffset)
    , m_key(other.m_key)
    , m_fixedCellWidth(other.m_fixedCellWidth)
{
    notePartsChange();
    m_parts.reserve(other.m_parts.size());
    for (const auto& part : other.m_parts)
        m_parts.push_back(part->copy());
}

ScMeasure::~ScMeasure()
{
    // Counted because a later measure may be allocated at the same address, which a pointer
    // comparison alone would miss.
    notePartsChange();
}

ScMeasure::PartVector& ScMeasure::changeParts()
{
    // Counts when the list is handed out, not when it is altered, so take it anew for each change
    // instead of keeping the reference.
    notePartsChange();
    return m_parts;
}

std::uint64_t ScMeasure::partsGeneration()
{
    return g_partsGeneration.load(std::memory_order_relaxed);
}

std::unique_ptr<UndoObj> ScMeasure::clone() const
{
    return copy();
}

int ScMeasure::getDisplayNumber() const
{
    const Score* score = CurrentScore::score();
    return (score && score->getPickupFlag()) ? m_index : m_index + 1;
}

int ScMeasure::getMaxCellWidth() const
{
    int widest = 0;
    for (const auto& part : m_parts)
        widest = std::max(widest, part->getCellWidth());
    return widest;
}

ScPart* ScMeasure::getPart(int part) const
{
    if (part < 0 || part >= getPartCount())
        return nullptr;
    return m_parts[static_cast<std::size_t>(part)].get();
}

bool ScMeasure::equals(const ScMeasure& other) const
{
    // The stored display number is left out, so a clone, which has -1 there, still equals its
    // source.
    if (m_index != other.m_index || m_startOffset != other.m_startOffset || m_key != other.m_key
        || m_fixedCellWidth != other.m_fixedCellWidth || m_parts.size() != other.m_parts.size())
        return false;
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (!m_parts[i]->equals(*other.m_parts[i]))
            return false;
    return true;
}
