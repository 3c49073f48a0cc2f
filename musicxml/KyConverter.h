#pragma once

// The converter through which every MusicXML conversion runs. A command makes
// one on the stack for one operation: writing the intermediate document
// ("ZUVO", root element "dotwen") from the current score, or reading one into
// it. One walk of the document serves both directions; the element writers
// and readers keep their state in the members between elements.

#include "musicxml/KyHarmonySuffix.h"
#include "musicxml/KyOption.h"
#include "musicxml/KyToolRuns.h"
#include "musicxml/KyZuvoReader.h"
#include "musicxml/KyZuvoWriter.h"
#include "musicxml/zuvo/ZuvoNames.h"
#include "text/xml/XmlDocument.h"
#include "model/dictionary/SymbolCode.h"
#include "model/symbols/SymbolID.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DiWord;
class Score;
class ScPart;
class ScPartType;
class Symbol;
class ToolProgress;

// One score part as the automatic layout and the import see it.
class KyPartName {
public:
    virtual ~KyPartName() = default;
    std::string name;
    int kind = 0;
    int part_number = -1;
    int staff_number = -1;
    int output_flag = 1;
    int part_index = 0;
};

class KyConverter {
public:
    // 1 writing the intermediate document, 0 reading it.
    explicit KyConverter(int exportFlag);
    virtual ~KyConverter();
    KyConverter(const KyConverter&) = delete;
    KyConverter& operator=(const KyConverter&) = delete;

    XmlDocument& document() { return m_document; }
    // The writer of the intermediate document from the score.
    KyZuvoWriter& writer() { return m_writer; }
    const KyZuvoWriter& writer() const { return m_writer; }
    // The reader of an intermediate document into the score.
    KyZuvoReader& reader() { return m_reader; }
    const KyZuvoReader& reader() const { return m_reader; }

    // ---- The document walk ----
    // 1 on success, 0 when the pre-scan of the part list refuses the document.
    int walkDocument();

    // ---- Header elements and the braille cell code ----
    static std::string encodeBCode(std::string_view braille, bool skipLeadingBlank, bool noMarker);
    void processMovementTitle();
    void processIdentification();
    void writeDefaults();
    void writeCredits();
    // y moves one credit line down; past the bottom margin a new page begins.
    void advanceCreditLine(int& page, int& y, int step) const;

    // ---- Chord suffixes and word lists ----
    const std::vector<std::string>& dynamicsWords() const { return m_dynamics_words; }
    const std::vector<std::string>& tempoWords() const { return m_tempo_words; }
    const std::vector<std::string>& expressionWords() const { return m_expression_words; }

    // ---- The conversion tools ----
    // Removes the run folders that converters of killed runs of the program
    // left (KyToolRuns::removeStaleRunFolders).
    static int removeStaleRunFolders();

    // ---- The export ----
    // The key of the section "Settings" that the export command file reads.
    static constexpr const char* kOnLineKey = "OnLine";
    // 1 when the score may be written; 0 after a message naming what is in
    // the way. Sets m_measure_count.
    int preExportCheck();
    // Writes the intermediate document, runs the export tool on it and shows
    // its log. The target path when the tool ran, the intermediate document's
    // path in automatic layout, empty when nothing could be written or run.
    std::string exportMusicXml(const std::string& target, ToolProgress* progress = nullptr);
    // How the last exportMusicXml ended; a tool that never ended has no code.
    const ToolRunResult& lastToolRun() const { return m_last_tool_run; }
    // Writes the intermediate document of the score to `path`; false, and
    // no file left there, when it could not be written.
    bool writeZuvo(const std::filesystem::path& path);
    int countOutputParts() const;
    void setDefaultPartNames();
    // 1 when the command file was written, 0 when it could not be.
    static int writeExportCommandFile(const std::filesystem::path& commandPath, const std::filesystem::path& zuvoPath,
        const std::filesystem::path& musicXmlPath, const std::filesystem::path& logPath);

    // ---- The import ----
    // Writes the command file, runs the import tool on `path` (a MusicXML
    // file), shows its log and reads its result into the current score. 1
    // when the score was read; 0, the score untouched, when it was not.
    int importMusicXml(const std::string& path, const KyOption& options, ToolProgress* progress = nullptr);
    // Reads an intermediate document into the current score without any tool.
    int readZuvo(const std::string& path);
    static int writeImportCommandFile(const std::filesystem::path& commandPath, const std::filesystem::path& resultPath,
        const std::filesystem::path& musicXmlPath, const std::filesystem::path& logPath, const KyOption& options);
    // ---- The level change before an automatic layout ----
    // Lays the score out for the embosser with the options (none: nothing):
    // the level change, then, when the options hold measures per line, the
    // layout tool run on the written score and its result read back.
    void autoLayout(const KyOption* options, ToolProgress* progress = nullptr);
    // One entry per part of the score, for the automatic layout dialog.
    const std::vector<std::unique_ptr<KyPartName>>& buildPartNameList();
    static bool writeLayoutCommandFile(const std::filesystem::path& commandPath, const std::filesystem::path& inputPath,
        const std::filesystem::path& resultPath, const std::filesystem::path& logPath, const std::string& layoutText);
    // ---- The state every pass shares ----
    Score* score() const { return m_score; }
    // Set right after construction: the export writes for the layout tool
    // and the reader reads its laid-out document.
    void setAutoLayout(bool on) { m_auto_layout = on ? 1 : 0; }
    // Holds a copy of the options of one automatic layout.
    void holdOptions(const KyOption& options) { m_option_copy = std::make_unique<KyOption>(options); }
    ScPart* currentPart() const { return m_current_part; }
    void useCurrentPart(ScPart* part) { m_current_part = part; }
    int measureCount() const { return m_measure_count; }
    void setMeasureCount(int count) { m_measure_count = count; }
    void setChordPart(int part) { m_chord_part = part; }

private:
    // The steps of the walk and the flows that only the converter and its
    // passes take.
    void processParts();
    int processPartList();
    void processHeaderText(XmlNode* parent, std::string_view name, const char* type, int textList, int lineKind);
    void writeCreditLines(int& page, int& y, int textList, int kind);
    void writeEncoding(XmlNode* identification);
    void buildWordLists();
    bool isScoreTranslated() const;
    int preImportDotwen(const std::string& path, const KyOption& options, ToolProgress* progress);
    int parseAndPreScan(const std::string& path);
    int readPreScannedDocument();
    int readDocument();
    // The layout tool's result path, or empty when the tool did not run.
    std::string runLayoutTool(ToolProgress* progress = nullptr);

    int m_export_flag;
    Score* m_score;
    std::vector<std::string> m_dynamics_words;
    std::vector<std::string> m_tempo_words;
    std::vector<std::string> m_expression_words;
    ScPart* m_current_part = nullptr;
    int m_measure_count = 0;
    int m_tenths = 40;

    // Read while the walk pre-scans a document.
    int m_pre_scan = 0;
    // The parts of the score as the layout dialog and the import see them.
    std::vector<std::unique_ptr<KyPartName>> m_part_names;
    // The chord-name part (-1 none).
    int m_chord_part = -1;

    // The operation.
    int m_auto_layout = 0;
    std::unique_ptr<KyOption> m_option_copy;
    int m_first_selected_part = 0;

    friend class KyLaidOutReader;
    friend class KyZuvoReader;
    friend class KyZuvoWriter;

    XmlDocument m_document;
    KyToolRuns m_tool_runs;
    ToolRunResult m_last_tool_run;
    // Last: they refer to the members above.
    KyZuvoReader m_reader { *this };
    KyZuvoWriter m_writer { *this };
};
