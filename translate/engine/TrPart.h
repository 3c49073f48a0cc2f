#pragma once

// The translator of one part-measure: turns its braille into notes, rests and
// signs with resolved durations. The editing engine holds one and hands it the
// undo recorder of the edit in progress, so that a translation run by an edit
// records into the same undo step. The translation itself is filled by the
// translator; until then a translation reports success and changes nothing.

class ScPart;
class Score;
class Undo;

class TrPart {
public:
    TrPart() = default;
    virtual ~TrPart() = default;
    TrPart(const TrPart&) = delete;
    TrPart& operator=(const TrPart&) = delete;

    void setUndo(Undo* undo) { m_undo = undo; }
    Undo* getUndo() const { return m_undo; }

    // Sets the translator up for one part-measure of the score.
    void prepare(Score& score, ScPart& part);
    // Translates the prepared part-measure; 1 on success.
    int translate();

private:
    Undo* m_undo = nullptr;
    ScPart* m_part = nullptr;
};
