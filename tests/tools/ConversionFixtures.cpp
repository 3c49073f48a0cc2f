/*
 * Runs the two conversions inside the test's own process, with a fresh log per call, and hands
 * back the exit value together with the log's text. The remaining helpers wrap given measures into
 * a one-part score and find a fixture by its name.
 */
#include "ConversionFixtures.h"

#include "MusicXmlToZuvo.h"
#include "ZuvoToMusicXml.h"
#include "support/TestFiles.h"

ImportRun importMusicXml(const std::filesystem::path& musicXml, const std::filesystem::path& zuvo,
    std::set<std::string> deleteTags)
{
    zuvoconv::ConversionLog log;
    zuvoconv::MusicXmlToZuvo conversion(log, std::move(deleteTags));
    ImportRun run;
    run.exit = conversion.convert(musicXml.string(), zuvo.string());
    run.log = log.text();
    return run;
}

ImportRun exportMusicXml(const std::filesystem::path& zuvo, const std::filesystem::path& musicXml)
{
    zuvoconv::ConversionLog log;
    zuvoconv::ZuvoToMusicXml conversion(log);
    ImportRun run;
    run.exit = conversion.convert(zuvo.string(), musicXml.string());
    run.log = log.text();
    return run;
}

std::string partwiseScore(const std::string& measures, const std::string& partList)
{
    // The part's id is fixed at P1, so a part list passed in has to declare a score-part with that
    // id.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\"><part-list>"
        + (partList.empty() ? std::string("<score-part id=\"P1\"><part-name>Flute</part-name></score-part>") : partList)
        + "</part-list><part id=\"P1\">" + measures + "</part></score-partwise>\n";
}

std::filesystem::path musicXmlFixture(const std::string& name)
{
    return testDataPath("musicxml/" + name);
}
