#pragma once

// The import tool's conversion: a partwise MusicXML file as notation programs
// write it becomes the intermediate document the program's readers take in.
// Voices of a staff become the voices of a full-measure in-accord, ordered as
// a braille transcriber writes them (from the top in the right hand and a
// single staff, from the bottom in the left hand); chord notes follow their
// written note in the direction of the staff's chord order; accidentals stand
// where print needs them; slurs of up to four notes become single slurs after
// each note, longer ones the doubled slur.

#include "ConversionLog.h"

#include <memory>
#include <set>
#include <string>

namespace zuvoconv {

struct ImportScore;

class MusicXmlToZuvo {
public:
    // `deleteTags` names the MusicXML elements left out of the result.
    MusicXmlToZuvo(ConversionLog& log, std::set<std::string> deleteTags = {});
    ~MusicXmlToZuvo();
    MusicXmlToZuvo(const MusicXmlToZuvo&) = delete;
    MusicXmlToZuvo& operator=(const MusicXmlToZuvo&) = delete;

    // Reads `musicXmlPath` and writes the document to `zuvoPath`; a file that
    // cannot be converted writes nothing and stops with a log line.
    ToolExit convert(const std::string& musicXmlPath, const std::string& zuvoPath);

    // Limits of what one file may hold beyond those of the document
    // (zuvo::kMaxParts, zuvo::kMaxMeasures); beyond them the import stops.
    static constexpr int kMaxStaves = 9;
    static constexpr int kMaxVoices = 8;
    static constexpr int kMaxEventsPerMeasure = 4096;

private:
    bool readFile(const std::string& path);
    bool writeFile(const std::string& path);

    ConversionLog& m_log;
    std::set<std::string> m_deleteTags;
    std::unique_ptr<ImportScore> m_score;
};

} // namespace zuvoconv
