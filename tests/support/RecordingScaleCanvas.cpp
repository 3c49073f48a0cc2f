/*
 * Turns each drawing and clipping call into an entry of one list, so that a test can check their
 * order across kinds. The two queries, textExtent and clipBox, answer without leaving an entry.
 * Recorded clip changes do not alter what clipBox answers, which comes from the test's own fields.
 */
#include "support/RecordingScaleCanvas.h"

void RecordingScaleCanvas::drawLine(gdi::Point from, gdi::Point to, Line, gdi::Color color)
{
    // The rectangle holds the two end points here, start first, so it is not normalised: a line
    // drawn leftwards keeps its larger x in front. The line style is not kept.
    calls.push_back({Op::Line, {from.x, from.y, to.x, to.y}, color, 0, {}});
}

void RecordingScaleCanvas::drawText(const gdi::Rect& rect, std::string_view text, TextAlign, gdi::Color color)
{
    // The text is copied because the view may not outlive the call; the alignment is dropped.
    calls.push_back({Op::Text, rect, color, 0, std::string(text)});
}

void RecordingScaleCanvas::fillRect(const gdi::Rect& rect, gdi::Color color)
{
    calls.push_back({Op::Fill, rect, color, 0, {}});
}

gdi::Size RecordingScaleCanvas::textExtent(std::string_view text) const
{
    // Size counts bytes: "abc" measures 21 x 13, and an empty text 0 x 13.
    return {static_cast<int>(text.size()) * 7, 13};
}

void RecordingScaleCanvas::excludeClip(const gdi::Rect& rect)
{
    calls.push_back({Op::ExcludeClip, rect, 0, 0, {}});
}

void RecordingScaleCanvas::resetClip()
{
    calls.push_back({Op::ResetClip, {}, 0, 0, {}});
}

ScaleCanvas::ClipKind RecordingScaleCanvas::clipBox(gdi::Rect& box) const
{
    // With no clip the caller's box is left as it was.
    if (clipKind != ClipKind::None)
        box = clip;
    return clipKind;
}

void RecordingScaleCanvas::intersectClip(const gdi::Rect& rect)
{
    calls.push_back({Op::IntersectClip, rect, 0, 0, {}});
}

void RecordingScaleCanvas::drawRectangle(const gdi::Rect& rect, gdi::Color fill, gdi::Color outline)
{
    calls.push_back({Op::Rectangle, rect, fill, outline, {}});
}

void RecordingScaleCanvas::draw3dRect(const gdi::Rect& rect, gdi::Color topLeft, gdi::Color bottomRight)
{
    calls.push_back({Op::Frame3d, rect, topLeft, bottomRight, {}});
}

std::vector<RecordingScaleCanvas::Call> RecordingScaleCanvas::callsOf(Op op) const
{
    std::vector<Call> out;
    for (const Call& call : calls)
        if (call.op == op)
            out.push_back(call);
    return out;
}
