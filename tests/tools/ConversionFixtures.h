#pragma once

// Running the two conversions in the tests: a MusicXML fixture through the
// import and its result through the export, with the logs kept.

#include "ConversionLog.h"

#include <filesystem>
#include <set>
#include <string>

struct ImportRun {
    zuvoconv::ToolExit exit = zuvoconv::ToolExit::Stopped;
    std::string log;
};

ImportRun importMusicXml(const std::filesystem::path& musicXml, const std::filesystem::path& zuvo,
    std::set<std::string> deleteTags = {});
ImportRun exportMusicXml(const std::filesystem::path& zuvo, const std::filesystem::path& musicXml);

// A partwise score of one part whose measures are `measures` (the inner XML
// of the "part" element, attributes of the first measure included).
std::string partwiseScore(const std::string& measures, const std::string& partList = {});

// The file tests/data/musicxml/<name>.
std::filesystem::path musicXmlFixture(const std::string& name);
