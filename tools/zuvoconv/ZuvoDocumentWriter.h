#pragma once

// Writes the import score as the intermediate document, in the element forms
// the program's readers take in: header texts, the part list with one or two
// staves per part, and per measure the key and time, the hands with their
// voices (melodies), chords, notes and their signs, bar lines, repeats,
// endings, jump marks and chord names.

#include "ConversionLog.h"
#include "ImportScore.h"
#include "text/xml/XmlDocument.h"

#include <map>
#include <string>

namespace zuvoconv {

class ZuvoDocumentWriter {
public:
    explicit ZuvoDocumentWriter(ConversionLog& log) : m_log(log) {}

    // Writes the document to `path`; false, with a log line, when it cannot.
    bool write(const ImportScore& score, const std::string& path);

private:
    void writeHeader(const ImportScore& score);
    void writePartList(const ImportScore& score);
    void writePart(const ImportScore& score, std::size_t partIndex);
    void writeMeasure(XmlElement* partElement, const ImportScore& score, std::size_t partIndex, std::size_t measureIndex);
    void writeAttributeAll(XmlElement* measureElement, const Measure& measure, std::size_t measureIndex);
    // `headingFifths`: the key of the score's heading, which the first part's
    // first measure gives.
    void writeAttributes(
        XmlElement* measureElement, const Measure& measure, std::size_t measureIndex, int headingFifths);
    void writeKey(XmlElement* parent, int fifths, int previousFifths, bool numbered);
    void writeTime(XmlElement* parent, const TimeSignature& time, bool numbered);
    void writeHand(XmlElement* measureElement, const ImportScore& score, std::size_t partIndex, std::size_t measureIndex,
        std::size_t staff, int voicesAbove);
    int voiceNumber(std::size_t staff, int ordinal, int voicesAbove) const;
    void writeEvent(XmlElement* parent, const Event& event, std::size_t staff, int voice);
    void writeNote(XmlElement* parent, const Event& event, const Tone* tone, bool firstTone, bool lastTone,
        bool chordTie, std::size_t staff, int voice);
    void writeHarmonies(XmlElement* hand, const ImportScore& score, std::size_t measureIndex, double length);
    void writeClef(XmlElement* parent, const Clef& clef);
    std::string brailleAccidental(const Tone& tone, bool tiedOver);

    XmlDocument* m_out = nullptr;
    ConversionLog& m_log;
    bool m_chordFromTop[2] = { true, false };
    int m_fifths = 0;
    // Accidentals in force in the hand being written, by octave × 7 + step.
    std::map<int, int> m_alterations;
    bool m_pickup = false;
};

} // namespace zuvoconv
