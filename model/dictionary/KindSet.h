#pragma once

// A set of dictionary kinds (0-72), written as a list of kinds, so that the
// kind lists of the translation rules read as they are stated; membership is
// answered in one step.

#include <cstdint>
#include <initializer_list>

class KindSet {
public:
    constexpr KindSet() = default;
    constexpr KindSet(std::initializer_list<int> kinds)
    {
        for (int kind : kinds)
            add(kind);
    }
    // Kinds first to last, both included.
    static constexpr KindSet range(int first, int last)
    {
        KindSet set;
        for (int kind = first; kind <= last; ++kind)
            set.add(kind);
        return set;
    }
    constexpr KindSet operator|(const KindSet& other) const
    {
        KindSet set = *this;
        set.m_low |= other.m_low;
        set.m_high |= other.m_high;
        return set;
    }
    constexpr bool has(int kind) const
    {
        if (kind < 0 || kind >= 128)
            return false;
        return kind < 64 ? ((m_low >> kind) & 1U) != 0 : ((m_high >> (kind - 64)) & 1U) != 0;
    }

private:
    constexpr void add(int kind)
    {
        if (kind >= 0 && kind < 64)
            m_low |= std::uint64_t{1} << kind;
        else if (kind >= 64 && kind < 128)
            m_high |= std::uint64_t{1} << (kind - 64);
    }

    std::uint64_t m_low = 0;
    std::uint64_t m_high = 0;
};
