/*
 * Records which part-measures changed and hands this on to several independent readers. The set of
 * changed parts is the base; a Recording also notes those newly added while it lives. Separately,
 * changed places go into a note the layout takes whole and into a numbered log that readers follow
 * with a mark, and parts with changed lines go into a list of their own. The records with a size
 * limit give up detail when full and report that instead.
 */
#include "model/score/ChangedParts.h"

#include "model/score/ScPart.h"
#include "model/score/Score.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// A listed part-measure is alive, so it may be read.
bool standsIn(const Score& score, const ScPart* part)
{
    // The score must hold this very object at the place it claims; a part that is alive but taken
    // out or replaced fails the comparison.
    const int measure = part->getMeasureIndex();
    return part->isMeasurePart() && measure < score.getMeasureCount()
        && score.getPart(measure, part->getPartIndex()) == part;
}

void sortByPartThenMeasure(std::vector<ScPart*>& parts)
{
    // The set is keyed by pointer, so its order says nothing about the score. Sorted, part 0
    // measure 5 comes before part 1 measure 2.
    std::sort(parts.begin(), parts.end(), [](const ScPart* a, const ScPart* b) {
        const int pa = a->getPartIndex();
        const int pb = b->getPartIndex();
        return pa != pb ? pa < pb : a->getMeasureIndex() < b->getMeasureIndex();
    });
}

} // namespace

ChangedParts::ChangedParts()
{
    static std::atomic<std::uint64_t> lists{0};
    // Ids start at 1 and differ between lists, which lets placesSince refuse a mark taken from
    // another list.
    m_id = ++lists;
}

void ChangedParts::add(ScPart& part)
{
    // Only a part that was not listed yet is noted, so one changed before the recording began does
    // not show up in it.
    if (m_changed.insert(&part).second && m_recordings > 0)
        m_noted.push_back(&part);
}

void ChangedParts::remove(ScPart& part)
{
    m_changed.erase(&part);
}

std::vector<ScPart*> ChangedParts::inScore(const Score& score) const
{
    std::vector<ScPart*> parts;
    for (ScPart* part : m_changed)
        if (standsIn(score, part))
            parts.push_back(part);
    sortByPartThenMeasure(parts);
    return parts;
}

ChangedParts::Recording::Recording(ChangedParts& list) : m_list(list)
{
    ++m_list.m_recordings;
}

ChangedParts::Recording::~Recording()
{
    // Recordings may overlap and share one list of notes, which is emptied when the last of them
    // ends.
    if (--m_list.m_recordings == 0)
        m_list.m_noted.clear();
}

std::vector<ScPart*> ChangedParts::Recording::take(const Score& score)
{
    std::vector<ScPart*> parts;
    // A noted part-measure may have gone since; only the listed ones are read.
    for (ScPart* part : m_list.m_noted)
        if (m_list.m_changed.count(part) != 0 && standsIn(score, part))
            parts.push_back(part);
    // A further take returns only what is noted from here on.
    m_list.m_noted.clear();
    sortByPartThenMeasure(parts);
    return parts;
}

void ChangedParts::noteForLayout(const ScPart& part)
{
    noteForLayout(part.getMeasureIndex(), part.getPartIndex());
}

void ChangedParts::noteAllForLayout()
{
    m_log.clear();
    // Skipping one number puts the log's start beyond every mark handed out so far. At next 7,
    // both become 8, and a reader with mark 7 is refused.
    m_logFrom = ++m_logNext;
    m_layoutNote.places.clear();
    m_layoutNote.overflow = true;
}

void ChangedParts::noteForLayout(int measure, int part)
{
    // Logged even after an overflow, because the log's readers are separate from the layout note.
    logPlace(measure, part);
    if (m_layoutNote.overflow)
        return;
    if (m_layoutNote.places.size() >= kMaxLayoutPlaces) {
        // Once overflow is set the single places no longer count, and further ones are not
        // collected until the note is taken.
        m_layoutNote.places.clear();
        m_layoutNote.overflow = true;
        return;
    }
    m_layoutNote.places.emplace_back(measure, part);
}

ChangedParts::LayoutNote ChangedParts::takeLayoutNote()
{
    LayoutNote taken = std::move(m_layoutNote);
    m_layoutNote = {};
    return taken;
}

void ChangedParts::logPlace(int measure, int part)
{
    if (m_log.size() >= kMaxLoggedPlaces) {
        // The older half goes; a reader that has not read it builds afresh.
        const std::size_t dropped = m_log.size() / 2;
        m_log.erase(m_log.begin(), m_log.begin() + static_cast<std::ptrdiff_t>(dropped));
        // Keeps m_logFrom plus the log's size equal to m_logNext, on which the offset in
        // placesSince rests.
        m_logFrom += dropped;
    }
    m_log.emplace_back(measure, part);
    ++m_logNext;
}

bool ChangedParts::placesSince(const LayoutMark& mark, std::vector<std::pair<int, int>>& places) const
{
    if (mark.list != m_id || mark.next < m_logFrom || mark.next > m_logNext)
        return false;
    // Appends to what the caller already has. With a log from 10 to 14, mark 12 skips two entries
    // and yields the last two; mark 14 yields none and still succeeds.
    places.insert(places.end(), m_log.begin() + static_cast<std::ptrdiff_t>(mark.next - m_logFrom), m_log.end());
    return true;
}

std::int32_t ChangedParts::noteLinesChange(ScPart& part)
{
    if (m_linesChanged.size() >= kMaxLinesNotes) {
        // Taking the changes resets the note of every listed part and empties the list. The flag
        // is set afterwards because taking also clears it.
        takeLinesChanges();
        m_allLinesChanged = true;
    }
    m_linesChanged.push_back(&part);
    return static_cast<std::int32_t>(m_linesChanged.size() - 1);
}

void ChangedParts::forgetLinesChange(std::int32_t note)
{
    // The slot is emptied rather than erased, so the indexes given to other parts stay valid.
    if (note >= 0 && static_cast<std::size_t>(note) < m_linesChanged.size())
        m_linesChanged[static_cast<std::size_t>(note)] = nullptr;
}

ChangedParts::LinesChanges ChangedParts::takeLinesChanges()
{
    LinesChanges taken;
    taken.all = std::exchange(m_allLinesChanged, false);
    taken.parts.reserve(m_linesChanged.size());
    for (ScPart* part : m_linesChanged)
        if (part) {
            // The index means nothing once the list is cleared; left in place, it could later
            // empty another part's slot.
            part->m_linesNote = -1;
            taken.parts.push_back(part);
        }
    m_linesChanged.clear();
    return taken;
}
