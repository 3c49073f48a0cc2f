#pragma once

// The automatic layout of an intermediate document: its measures set out as
// braille systems ("block" elements), each part's hands a line of their own
// within the system, so many measures to a line as asked and no more than fit
// the embosser's line, a new page when the next system would pass the page's
// foot. A line breaks only between measures, and a measure that opens with
// page-top signs (a key or time change, a tempo) opens a system.

#include "ConversionLog.h"
#include "musicxml/zuvo/LayoutCommand.h"
#include "text/xml/XmlDocument.h"

#include <string>
#include <vector>

namespace zuvoconv {

class ZuvoLayout {
public:
    ZuvoLayout(const zuvo::LayoutCommand& command, ConversionLog& log) : m_command(command), m_log(log) {}

    ToolExit convert(const std::string& zuvoPath, const std::string& laidOutPath);

    // The braille cells a hand's measure takes, estimated from what it holds:
    // each note or rest with its octave mark, dots, accidentals and signs.
    static int estimateCells(const XmlNode* hand);

    // The systems of a layout: each the measure positions it holds.
    struct System {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    // Splits measures of the given widths into systems: line i holds at most
    // the measures asked for it and, with one blank between measures, at most
    // `width` cells (a measure wider than the line stands alone); a measure
    // marked in `opens` starts a system.
    static std::vector<System> splitIntoSystems(const std::vector<int>& widths, const std::vector<bool>& opens,
        const zuvo::LayoutCommand& command, int width);

    // A note's braille cells (b-code) with the octave mark `mark` just before
    // the cell of its step, unless it stands there already.
    static std::string withOctaveMark(const std::string& code, char step, const std::string& mark);

private:
    // Puts the line's octave mark before the first pitched note of `hand`.
    static void markLineOctave(XmlDocument& document, XmlNode* hand);

    const zuvo::LayoutCommand& m_command;
    ConversionLog& m_log;
};

} // namespace zuvoconv
