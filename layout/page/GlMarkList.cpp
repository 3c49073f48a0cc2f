/*
 * Searches and removes marks in a list of shared pointers. The searches run straight through the
 * list, pass over null places and answer a borrowed pointer together with its index, which can go
 * on to removeAt.
 */
#include "layout/page/GlMarkList.h"

#include "model/dictionary/DiWord.h"

namespace {

constexpr int kNotFound = -999;

int entryKind(const GlMark& mark)
{
    const DiWord* entry = mark.getEntry();
    // A mark without an entry counts as kind -1.
    return entry ? entry->kind() : -1;
}

} // namespace

GlMarkList::MarkPtr GlMarkList::removeAt(int index)
{
    // The pointer is copied before the erase, so the mark outlives its place; at() throws on a bad
    // index before anything changes.
    MarkPtr mark = m_marks.at(static_cast<std::size_t>(index));
    m_marks.erase(m_marks.begin() + index);
    return mark;
}

GlMark* GlMarkList::findFirstOfKind(int kind, int& index) const
{
    for (std::size_t i = 0; i < m_marks.size(); ++i)
        if (m_marks[i] && entryKind(*m_marks[i]) == kind) {
            index = static_cast<int>(i);
            return m_marks[i].get();
        }
    index = kNotFound;
    return nullptr;
}

GlMark* GlMarkList::findLastOfKind(int kind, int& index) const
{
    // The test comes before the decrement, so three marks are visited as 2, 1, 0 and an empty list
    // is never entered.
    for (std::size_t i = m_marks.size(); i-- > 0;)
        if (m_marks[i] && entryKind(*m_marks[i]) == kind) {
            index = static_cast<int>(i);
            return m_marks[i].get();
        }
    index = kNotFound;
    return nullptr;
}

GlMark* GlMarkList::findByEntry(const DiWord* entry, int& index) const
{
    for (std::size_t i = 0; i < m_marks.size(); ++i)
        if (m_marks[i] && m_marks[i]->getEntry() == entry) {
            index = static_cast<int>(i);
            return m_marks[i].get();
        }
    index = kNotFound;
    return nullptr;
}
