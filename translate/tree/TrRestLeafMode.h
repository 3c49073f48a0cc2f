#pragma once

// The part mode of a note or rest taken when its signs were complete; the
// reading that is chosen gives it back to that note's state.

#include "model/state/ScPartMode.h"

#include <cstddef>
#include <memory>

class TrLeaf;

class TrRestLeafMode {
public:
    TrRestLeafMode(TrLeaf* noteLeaf, const ScPartMode& mode)
        : leaf(noteLeaf), partMode(std::make_unique<ScPartMode>(mode))
    {
    }
    virtual ~TrRestLeafMode() = default;
    TrRestLeafMode(const TrRestLeafMode&) = delete;
    TrRestLeafMode& operator=(const TrRestLeafMode&) = delete;

    TrLeaf* leaf = nullptr; // not owned
    std::unique_ptr<ScPartMode> partMode;
};

// The rest modes gathered along one reading, newest first. A leaf starts with
// the list of the leaf before it and may add to it; the lists of a reading
// share their older entries, which are never changed once added, so that
// taking over the list costs the same at the first leaf of a part-measure as
// at its thousandth.
class TrRestModes {
public:
    TrRestModes() = default;
    TrRestModes(const TrRestModes&) = default;
    TrRestModes& operator=(const TrRestModes&) = default;
    ~TrRestModes() { clear(); }

    void add(TrLeaf* noteLeaf, const ScPartMode& mode)
    {
        m_head = std::make_shared<Node>(noteLeaf, mode, std::move(m_head));
        ++m_size;
    }
    // The entry added last; null when there is none.
    const TrRestLeafMode* newest() const { return m_head ? &m_head->mode : nullptr; }
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    // Lets go of the entries; a long list no other leaf shares is freed
    // entry by entry rather than each inside the one before it.
    void clear()
    {
        std::shared_ptr<Node> node = std::move(m_head);
        while (node && node.use_count() == 1)
            node = std::move(node->next);
        m_size = 0;
    }
    // Calls visit(entry) for each entry, newest first.
    template <typename Visit>
    void forEach(Visit&& visit) const
    {
        for (const Node* node = m_head.get(); node != nullptr; node = node->next.get())
            visit(node->mode);
    }

private:
    struct Node {
        Node(TrLeaf* noteLeaf, const ScPartMode& partMode, std::shared_ptr<Node> older)
            : mode(noteLeaf, partMode), next(std::move(older))
        {
        }
        TrRestLeafMode mode;
        std::shared_ptr<Node> next;
    };
    std::shared_ptr<Node> m_head;
    std::size_t m_size = 0;
};
