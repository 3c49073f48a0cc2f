#pragma once

// The export tool's conversion: the intermediate document the program writes
// becomes a partwise MusicXML 4.0 score. Each hand is a staff, each melody and
// each in-accord part a voice placed by its notes' start times (forward and
// backup), chords keep their pitches, and the braille signs of a note become
// the MusicXML notations, directions and lyrics that print them.

#include "ConversionLog.h"

#include <string>

namespace zuvoconv {

class ZuvoToMusicXml {
public:
    explicit ZuvoToMusicXml(ConversionLog& log) : m_log(log) {}

    // Reads `zuvoPath` and writes `musicXmlPath`; a document that cannot be
    // converted writes nothing and stops with a log line.
    ToolExit convert(const std::string& zuvoPath, const std::string& musicXmlPath);

private:
    ConversionLog& m_log;
};

} // namespace zuvoconv
