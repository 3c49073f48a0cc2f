#pragma once

// One recorded draw call as a line of text holding every field, for tests
// that compare what two layouts draw.

#include "platform/gdi/RecordingDrawContext.h"

#include <sstream>
#include <string>

inline std::string drawCallText(const gdi::DrawCall& call)
{
    std::ostringstream out;
    out << static_cast<int>(call.kind);
    for (const gdi::Point& point : call.points)
        out << " (" << point.x << "," << point.y << ")";
    out << " [" << call.rect.left << "," << call.rect.top << "," << call.rect.right << "," << call.rect.bottom << "] '"
        << call.text << "' " << int{call.dots} << " pen " << call.pen.width << "/" << call.pen.color << " font "
        << call.font.height << " text " << call.textColor << " brush " << call.brush.color;
    return out.str();
}
