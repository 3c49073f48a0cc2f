#pragma once

// The reader of the layout tool's laid-out document: the score as braille
// systems ("block"), each holding its parts, their hands and the hands'
// measures, with the layout's line and page changes and blanks between them
// and the braille of every label given as cells. It reads through the
// document reader's element readers and into its score.

#include "text/xml/XmlDocument.h"

#include <string>

class KyConverter;
class KyZuvoReader;
class Score;
class ScPart;

class KyLaidOutReader {
public:
    KyLaidOutReader(KyZuvoReader& reader, KyConverter& converter);
    KyLaidOutReader(const KyLaidOutReader&) = delete;
    KyLaidOutReader& operator=(const KyLaidOutReader&) = delete;

    // ---- The laid-out document of the layout tool ----
    void prescanLaidOutScore();
    void readLaidOutScore();
    void readBlock(XmlElement* element);
    void readBlockPart(XmlElement* element, int partNumber, int& measure, int blockNumber, int& highest);
    void readLaidOutHand(XmlElement* hand, int scorePart, int& measure, int& highest);
    void closeLaidOutMeasure();
    void readSectionHarmony(XmlElement* element);
    void readSectionLyric(XmlElement* element);
    void readMeasureLyric(XmlElement* element);
    // Reads a line change, page change, blank or print header; false for any other element.
    bool readLayoutMark(XmlElement* element);
    // The braille cells of an element's "_b-code", as signs of the current part-measure.
    void appendLabel(XmlElement* element, int noteEntry, int lineChange, int alternativePeriod, int startPosition,
        int japaneseRules, int dropAlternativePeriod);
    void appendCodeLabel(const std::string& code, int noteEntry, int lineChange, int alternativePeriod,
        int startPosition, int japaneseRules, int dropAlternativePeriod);


    // The last measure a block filled (-1 before the first).
    int lastLayoutMeasure() const { return m_last_layout_measure; }
    // Inside a lyric section: its bar lines are the lyric ones.
    bool inSectionLyric() const { return m_in_section_lyric != 0; }
    // The measure number of the chord names being read.
    void setHarmonyMeasureNumber(int number) { m_harmony_measure_number = number; }

private:
    KyZuvoReader& m_reader;
    KyConverter& m_converter;
    // The reader's document, score and part-measure.
    XmlDocument& m_document;
    Score*& m_score;
    ScPart*& m_current_part;
    int m_last_layout_measure = -1;
    int m_block_measure_index = -1;
    int m_harmony_measure_number = -1;
    int m_in_section_lyric = 0;
    int m_section_lyric_part = 0;
    int m_section_lyric_measure = 0;
    std::string m_pending_lyric_code;
};
