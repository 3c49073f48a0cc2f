#pragma once

// A list of staff marks. The same mark may stand in more than one place of a
// list (and in more than one list); it lives until its last holder lets go.

#include "layout/marks/GlMark.h"

#include <cstddef>
#include <memory>
#include <vector>

class DiWord;

class GlMarkList {
public:
    using MarkPtr = std::shared_ptr<GlMark>;

    void append(MarkPtr mark) { m_marks.push_back(std::move(mark)); }
    // Room for that many marks in all, so that appending them grows the list once.
    void reserve(std::size_t count) { m_marks.reserve(count); }
    int getCount() const { return static_cast<int>(m_marks.size()); }
    bool isEmpty() const { return m_marks.empty(); }
    // The index must lie within the list.
    GlMark* getAt(int index) const { return m_marks.at(static_cast<std::size_t>(index)).get(); }
    const MarkPtr& ptrAt(int index) const { return m_marks.at(static_cast<std::size_t>(index)); }
    // Takes the mark out of the list and hands it back.
    MarkPtr removeAt(int index);
    void removeAll() { m_marks.clear(); }
    // Lets go of every mark.
    void deleteAll() { m_marks.clear(); }

    // The first or last mark whose entry has the kind, with its index; -999
    // and null when none.
    GlMark* findFirstOfKind(int kind, int& index) const;
    GlMark* findLastOfKind(int kind, int& index) const;
    // The first mark of the entry, with its index; -999 and null when none.
    GlMark* findByEntry(const DiWord* entry, int& index) const;

    const std::vector<MarkPtr>& marks() const { return m_marks; }

private:
    std::vector<MarkPtr> m_marks;
};
