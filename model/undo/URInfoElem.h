#pragma once

// One recorded piece of an undo step and the kinds of piece: the part-measures
// of one part over a range of measures, one measure, the header and page top
// lines, a line layout, a part type, the embosser layout, the template line
// names, or the whole score. `restore` puts the recorded copy back;
// `captureInverse` records the current state of the same piece, which redo
// puts back. C is the score's measure count when the piece was recorded, N
// the count now.

#include "model/score/ScAllHeader.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/lines/ScLayout.h"
#include "model/score/ScMeasure.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/Score.h"

#include <memory>
#include <vector>

class URInfoElem {
public:
    virtual ~URInfoElem() = default;
    // A new element holding the current state of the same piece; null when
    // there is nothing to capture.
    virtual std::unique_ptr<URInfoElem> captureInverse(Score& score, int captureCount, int countNow) const = 0;
    virtual void restore(Score& score, int captureCount, int countNow) const = 0;
    virtual int getMeasureCount() const { return 0; }
};

class URIEPart : public URInfoElem {
public:
    // Clones `count` part-measures of `part` from `firstMeasure` on (one for a
    // header or page top line).
    URIEPart(const Score& score, int firstMeasure, int part, int count);
    std::unique_ptr<URInfoElem> captureInverse(Score& score, int captureCount, int countNow) const override;
    void restore(Score& score, int captureCount, int countNow) const override;
    int getMeasureCount() const override { return m_measureCount; }

private:
    std::vector<std::unique_ptr<ScPart>> m_parts;
    int m_measureCount = 0;
    int m_firstMeasure = 0;
    int m_part = 0;
};

class URIEMeasure : public URInfoElem {
public:
    explicit URIEMeasure(const ScMeasure& measure) : m_measure(measure.copy()) {}
    std::unique_ptr<URInfoElem> captureInverse(Score& score, int captureCount, int countNow) const override;
    void restore(Score& score, int captureCount, int countNow) const override;

private:
    std::unique_ptr<ScMeasure> m_measure;
};

class URIEAllHeader : public URInfoElem {
public:
    explicit URIEAllHeader(const ScAllHeader& header) : m_header(header.copy()) {}
    std::unique_ptr<URInfoElem> captureInverse(Score& score, int captureCount, int countNow) const override;
    void restore(Score& score, int captureCount, int countNow) const override;

private:
    std::unique_ptr<ScAllHeader> m_header;
};

// A line layout put back into layout `target`, with layout `layoutIndex` made
// current. When the two are one, the layout is built again right after the
// step is applied, from its own lines and the places the score noted as the
// step put them back: the step keeps the layout's settings alone. Otherwise
// it keeps a copy of the whole layout.
class URIELayout : public URInfoElem {
public:
    URIELayout(int target, const ScLayout& layout, int layoutIndex);
    std::unique_ptr<URInfoElem> captureInverse(Score& score, int captureCount, int countNow) const override;
    void restore(Score& score, int captureCount, int countNow) const override;
    bool keepsWholeLayout() const { return m_layout != nullptr; }

private:
    int m_target;
    ScLayout::Settings m_settings;
    std::unique_ptr<ScLayout> m_layout;
    int m_layoutIndex;
};

class URIEPartType : public URInfoElem {
public:
    URIEPartType(int part, const ScPartType& type) : m_part(part), m_type(copyPartType(type)) {}
    std::unique_ptr<URInfoElem> captureInverse(Score& score, int captureCount, int countNow) const override;
    void restore(Score& score, int captureCount, int countNow) const override;

private:
    int m_part;
    std::unique_ptr<ScPartType> m_type;
};

class URIEBPLayout : public URInfoElem {
public:
    explicit URIEBPLayout(const ScBPrinterLayout& layout) : m_layout(std::make_unique<ScBPrinterLayout>(layout)) {}
    std::unique_ptr<URInfoElem> captureInverse(Score& score, int captureCount, int countNow) const override;
    void restore(Score& score, int captureCount, int countNow) const override;

private:
    std::unique_ptr<ScBPrinterLayout> m_layout;
};

// The template of a part assignment of lines. An edit's step, taken while
// no assignment is in progress, keeps the two words and the part types
// alone: the page layout that follows undo and redo makes the lines again
// from the lines it lays out, so a copy of every line would only be dropped.
class URIETempLineName : public URInfoElem {
public:
    enum class Lines { Kept, FollowLayout };
    explicit URIETempLineName(const ScTempLineName& names, Lines lines = Lines::Kept);
    std::unique_ptr<URInfoElem> captureInverse(Score& score, int captureCount, int countNow) const override;
    void restore(Score& score, int captureCount, int countNow) const override;
    bool keepsLines() const { return m_lines == Lines::Kept; }

private:
    Lines m_lines;
    std::unique_ptr<ScTempLineName> m_names;
};

class URIEScore : public URInfoElem {
public:
    explicit URIEScore(const Score& score) : m_contents(score.captureContents()) {}
    std::unique_ptr<URInfoElem> captureInverse(Score& score, int captureCount, int countNow) const override;
    void restore(Score& score, int captureCount, int countNow) const override;

private:
    Score::Contents m_contents;
};
