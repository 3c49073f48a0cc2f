#pragma once

// The part-measures outside the measures: the header lines (measure -1, entry
// i is header line i) and the page top lines (measure -2, entry i is the top
// line of page i).

#include "model/score/ScPart.h"
#include "model/undo/UndoObj.h"

#include <memory>
#include <vector>

class CFileBase;

class ScAllHeader : public UndoObj {
public:
    using PartVector = std::vector<std::unique_ptr<ScPart>>;

    ScAllHeader() = default;
    ScAllHeader(const ScAllHeader& other);
    ScAllHeader& operator=(const ScAllHeader&) = delete;
    ~ScAllHeader() override = default;

    std::unique_ptr<UndoObj> clone() const override;
    std::unique_ptr<ScAllHeader> copy() const { return std::make_unique<ScAllHeader>(*this); }

    PartVector& getHeaderParts() { return m_headerParts; }
    const PartVector& getHeaderParts() const { return m_headerParts; }
    PartVector& getPageTopParts() { return m_pageTopParts; }
    const PartVector& getPageTopParts() const { return m_pageTopParts; }

    // Replaces both lists by copies of the other's part-measures, in order.
    void restoreFrom(const ScAllHeader& other);

    // A header line is marked changed, or one of its symbols has a non-output
    // cell or is left out of translation.
    bool hasUntranslatedLines() const;
    int countType8Lines() const;
    // The first tempo note of the header lines that starts a valid metronome
    // mark; -1, 0, 0, 0 when none does.
    void findTempo(int& noteValue, int& dots, int& bpm, int& secondBpm) const;

    bool equals(const ScAllHeader& other) const;

    // Replaces every header and page top line by the lines of a BASE or NAB
    // file: the first line of each page of the file's page length becomes a
    // page top line, every other line a header line, and each empty line a
    // line holding only its line change.
    void readBrailleLines(CFileBase& file);

private:
    PartVector m_headerParts;
    PartVector m_pageTopParts;
};
