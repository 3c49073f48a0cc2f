#pragma once

// One laid-out line in the template of a part assignment of lines: page, line
// in page, running line index and part (-2 page top line, -1 header line, -3
// blank line, else the part of a music line); -999 each when made empty.

#include "model/undo/UndoObj.h"

#include <memory>

class ScTempLine : public UndoObj {
public:
    static constexpr int kEmpty = -999;

    ScTempLine() = default;
    ScTempLine(int page, int lineInPage, int lineIndex, int part)
        : m_page(page), m_lineInPage(lineInPage), m_lineIndex(lineIndex), m_part(part)
    {
    }
    ScTempLine(const ScTempLine& other) = default;
    ScTempLine& operator=(const ScTempLine& other) = default;

    std::unique_ptr<UndoObj> clone() const override { return std::make_unique<ScTempLine>(*this); }

    bool operator==(const ScTempLine& other) const
    {
        return m_page == other.m_page && m_lineInPage == other.m_lineInPage && m_lineIndex == other.m_lineIndex
            && m_part == other.m_part;
    }

    int m_page = kEmpty;
    int m_lineInPage = kEmpty;
    int m_lineIndex = kEmpty;
    int m_part = kEmpty;
};
