#pragma once

// The global check of the whole score. The editing engine holds one; after a
// new or opened document it forgets the score it checked last and takes the
// current line layout. The rules themselves are filled by the global check;
// until then a check passes.

class ScLayout;
class Score;

class TestGlobal {
public:
    TestGlobal() = default;
    virtual ~TestGlobal() = default;
    TestGlobal(const TestGlobal&) = delete;
    TestGlobal& operator=(const TestGlobal&) = delete;

    void setScore(Score* score) { m_score = score; }
    Score* getScore() const { return m_score; }
    void setLayout(ScLayout* layout) { m_layout = layout; }
    ScLayout* getLayout() const { return m_layout; }

    // Mode 0 the full check, 1 before embossing, 2 before a braille file is
    // written; 1 when the score passes.
    int check(int mode);

private:
    Score* m_score = nullptr;
    ScLayout* m_layout = nullptr;
};
