// The MusicXML conversion tools on a 500-measure two-hand piano score (4/4:
// eighth-note runs with slurs, accidentals and lyrics in the right hand, a
// second voice every fourth measure, chords in the left hand): the import
// to the intermediate document, the export back to MusicXML, the import tool
// as a program with its command file, and both ends as a user meets them:
// the import through the converter (tool and readers) into a new score, and
// a translated 500-measure score exported through the converter (writer and tool),
// and the import with the translation of the imported score.
// Goals: one second each end to end.

#include "ConversionLog.h"
#include "MusicXmlToZuvo.h"
#include "ZuvoToMusicXml.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "musicxml/KyConverter.h"
#include "musicxml/zuvo/CommandFile.h"
#include "musicxml/KyOption.h"
#include "platform/paths/Paths.h"
#include "platform/process/ProcessRunner.h"
#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScopedEnvironment.h"
#include "support/TempSettingsFolder.h"
#include "support/TestFiles.h"
#include "support/TypedMusicScore.h"
#include "translate/engine/Trans.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kMeasures = 500;

std::string note(const char* step, int octave, int duration, const char* type, int voice, int staff,
    const std::string& extra = {}, bool chord = false)
{
    return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step><octave>"
        + std::to_string(octave) + "</octave></pitch><duration>" + std::to_string(duration) + "</duration><voice>"
        + std::to_string(voice) + "</voice><type>" + type + "</type><staff>" + std::to_string(staff) + "</staff>"
        + extra + "</note>";
}

std::string pianoScore()
{
    static const char* const kSteps[] = { "C", "D", "E", "F", "G", "A", "B" };
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-partwise version=\"4.0\"><part-list>"
                       "<score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list><part id=\"P1\">";
    for (int m = 0; m < kMeasures; ++m) {
        text += "<measure number=\"" + std::to_string(m + 1) + "\">";
        if (m == 0)
            text += "<attributes><divisions>2</divisions><key><fifths>-2</fifths></key><time><beats>4</beats>"
                    "<beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line>"
                    "</clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
        for (int e = 0; e < 8; ++e) {
            std::string extra;
            if (e == 0)
                extra = "<notations><slur type=\"start\" number=\"1\"/></notations>";
            if (e == 3)
                extra = "<notations><slur type=\"stop\" number=\"1\"/></notations>";
            extra += "<lyric number=\"1\"><syllabic>single</syllabic><text>la</text></lyric>";
            text += note(kSteps[(m + e) % 7], 4 + e / 5, 1, "eighth", 1, 1, extra);
        }
        if (m % 4 == 3) {
            text += "<backup><duration>8</duration></backup>";
            text += note("B", 3, 4, "half", 2, 1, "<accidental>natural</accidental>") + note("A", 3, 4, "half", 2, 1);
        }
        text += "<backup><duration>8</duration></backup>";
        text += note(kSteps[m % 7], 2, 4, "half", 5, 2) + note(kSteps[(m + 4) % 7], 3, 4, "half", 5, 2, {}, true);
        text += note(kSteps[(m + 2) % 7], 2, 2, "quarter", 5, 2) + note(kSteps[(m + 3) % 7], 2, 2, "quarter", 5, 2);
        text += "</measure>";
    }
    return text + "</part></score-partwise>";
}

struct Files {
    fs::path folder;
    fs::path musicXml;
    fs::path zuvo;
    fs::path back;

    Files()
    {
        std::string pattern = (fs::temp_directory_path() / "dotwen-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        musicXml = folder / "piano.xml";
        zuvo = folder / "piano.zuvo";
        back = folder / "back.xml";
        std::ofstream(musicXml) << pianoScore();
        zuvoconv::ConversionLog log;
        zuvoconv::MusicXmlToZuvo(log).convert(musicXml.string(), zuvo.string());
    }
    ~Files()
    {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

const Files& files()
{
    static const Files kFiles;
    return kFiles;
}

void BM_ImportMusicXml(benchmark::State& state)
{
    const Files& f = files();
    for (auto _ : state) {
        zuvoconv::ConversionLog log;
        zuvoconv::MusicXmlToZuvo conversion(log);
        if (conversion.convert(f.musicXml.string(), (f.folder / "import.zuvo").string()) != zuvoconv::ToolExit::Converted)
            state.SkipWithError("the import failed");
    }
    state.counters["measures"] = kMeasures;
}
BENCHMARK(BM_ImportMusicXml)->Unit(benchmark::kMillisecond);

void BM_ExportMusicXml(benchmark::State& state)
{
    const Files& f = files();
    for (auto _ : state) {
        zuvoconv::ConversionLog log;
        zuvoconv::ZuvoToMusicXml conversion(log);
        if (conversion.convert(f.zuvo.string(), f.back.string()) != zuvoconv::ToolExit::Converted)
            state.SkipWithError("the export failed");
    }
}
BENCHMARK(BM_ExportMusicXml)->Unit(benchmark::kMillisecond);

// As the converter runs it: the program started with its command file and
// waited for (the runner looks at the program every 50 ms).
void BM_ImportToolProgram(benchmark::State& state)
{
    const Files& f = files();
    const fs::path program = platform::programFolder() / "VKL" / "MusicXML2ZUVO" / "MusicXML2ZUVO";
    const fs::path command = f.folder / "command.xml";
    zuvo::CommandFile commandFile;
    commandFile.musicXml = f.musicXml.string();
    commandFile.zuvo = (f.folder / "tool.zuvo").string();
    commandFile.log = (f.folder / "log.txt").string();
    std::string error;
    if (!commandFile.write(command.string(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        platform::ProcessRunner runner(program, { command.string() });
        const platform::ProcessResult result = runner.run();
        if (result.end != platform::ProcessEnd::Exited || result.exitCode != 0)
            state.SkipWithError("the import tool did not convert");
    }
}
BENCHMARK(BM_ImportToolProgram)->Unit(benchmark::kMillisecond);

// The program's surroundings for the converter: private settings and work
// folder, the shipped dictionary, message boxes answered, a score view.
struct Surroundings {
    TempSettingsFolder settings;
    TempFolder scratch;
    ScopedEnvironment environment;
    ShippedDictionary dictionary;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    FakeScoreView scoreView;
    FakeEditorView editor { scoreView };

    Surroundings() { environment.set("XDG_DATA_HOME", scratch.file("data").string()); }

    // Imports the piano score into a new current score; false when it failed.
    bool import(Score& score)
    {
        score.makeCurrent();
        KyConverter converter(0);
        return converter.importMusicXml(files().musicXml.string(), KyOption()) == 1;
    }
};

void BM_ImportThroughTheConverter(benchmark::State& state)
{
    Surroundings surroundings;
    CurrentScore::Restorer restorer;
    for (auto _ : state) {
        Score score;
        if (!surroundings.import(score))
            state.SkipWithError("the import failed");
        state.PauseTiming();
        state.counters["measures"] = score.getMeasureCount();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportThroughTheConverter)->Unit(benchmark::kMillisecond);

// The whole road of an import: the tool, the converter's readers into a new
// score and the translation of every part-measure, as the program shows the
// opened file. Goal: one second.
void BM_ImportAndTranslate(benchmark::State& state)
{
    Surroundings surroundings;
    CurrentScore::Restorer restorer;
    int untranslated = 0;
    for (auto _ : state) {
        Score score;
        if (!surroundings.import(score)) {
            state.SkipWithError("the import failed");
            break;
        }
        Trans trans;
        trans.setScore(&score);
        trans.getUndo().setContext(&score, &surroundings.editor.caret);
        trans.resetAll();
        trans.translateScore(&score);
        state.PauseTiming();
        untranslated = 0;
        for (int m = 0; m < score.getMeasureCount(); ++m)
            for (int p = 0; p < score.getPartCount(); ++p)
                untranslated += score.getPart(m, p)->getSymbolCount() > 0 && score.getPart(m, p)->isChanged() ? 1 : 0;
        state.counters["measures"] = score.getMeasureCount();
        state.ResumeTiming();
    }
    state.counters["untranslated"] = untranslated;
}
BENCHMARK(BM_ImportAndTranslate)->Unit(benchmark::kMillisecond);

// A translated score typed in braille (TypedMusicScore: 500 measures, two
// parts of real music) exported as a user exports it.
void BM_ExportThroughTheConverter(benchmark::State& state)
{
    TempSettingsFolder settings;
    TempFolder scratch;
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", scratch.file("data").string());
    TypedMusicScore typed(kMeasures, 2);
    typed.translate();
    const fs::path target = scratch.file("exported.xml");
    for (auto _ : state) {
        KyConverter converter(1);
        if (converter.preExportCheck() != 1) {
            state.SkipWithError("the score was refused");
            break;
        }
        if (converter.exportMusicXml(target.string()).empty() || converter.lastToolRun().exitCode != 0)
            state.SkipWithError("the export failed");
    }
    state.counters["untranslated"] = typed.untranslatedCount();
}
BENCHMARK(BM_ExportThroughTheConverter)->Unit(benchmark::kMillisecond);

} // namespace
