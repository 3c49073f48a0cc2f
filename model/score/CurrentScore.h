#pragma once

// The process-wide score state that every operation of the score model, the
// editing engine and the layout works on: the current score, the index of the
// current line layout (0 to 4; -1 after a score was destroyed) and that layout.
// Kept in one place; ModelState::reset puts it back to no score.

class Score;
class ScLayout;

class CurrentScore {
public:
    static Score* score() { return s_score; }
    static int layoutIndex() { return s_layoutIndex; }
    static ScLayout* layout() { return s_layout; }

    static void set(Score* score, int layoutIndex, ScLayout* layout)
    {
        s_score = score;
        s_layoutIndex = layoutIndex;
        s_layout = layout;
    }
    static void setLayout(int layoutIndex, ScLayout* layout)
    {
        s_layoutIndex = layoutIndex;
        s_layout = layout;
    }
    // No score, layout index 0, no layout: the state before any score exists.
    static void reset() { set(nullptr, 0, nullptr); }

    // Holds the current state while a reader builds a score that may fail
    // half-way (making a score makes it current): unless keep() is called,
    // the state from before is put back when the guard ends.
    class [[nodiscard]] Restorer {
    public:
        Restorer() : m_score(s_score), m_layoutIndex(s_layoutIndex), m_layout(s_layout) {}
        ~Restorer()
        {
            if (!m_kept)
                set(m_score, m_layoutIndex, m_layout);
        }
        Restorer(const Restorer&) = delete;
        Restorer& operator=(const Restorer&) = delete;
        void keep() { m_kept = true; }

    private:
        Score* m_score;
        int m_layoutIndex;
        ScLayout* m_layout;
        bool m_kept = false;
    };

private:
    static inline Score* s_score = nullptr;
    static inline int s_layoutIndex = 0;
    static inline ScLayout* s_layout = nullptr;
};
