#pragma once

// The document of the braille music score window; the process holds one. It
// owns the score, inherits the song of the MIDI document so that the score
// and the song made from it travel together, makes new scores through the
// new-score wizard, opens every file kind the program reads, offers a newer
// automatic backup, adopts the embosser layout of an opened score and saves.
//
// Opening is one road: the kind of a path is decided once
// (score_files::openableKind), then the one reader of that kind runs
// (CDotwenDocReaders.cpp). A file is read into a new score that replaces the
// current one only after a complete read: a damaged, newer or unreadable file
// leaves the document with the score it had, and a .tdm is opened once, its
// version tested by the same open that reads it.

#include "midiedit/document/CDwScrDoc.h"
#include "app/documents/BufferedSong.h"
#include "app/documents/FileKinds.h"
#include "app/documents/ScoreFiles.h"
#include "model/ModelServices.h"
#include "translate/TranslateServices.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CFileBase;
class FileProgress;
class Score;

class CDotwenDoc : public CDwScrDoc, public ScoreDocument {
    Q_OBJECT
public:
    // Asks for the path to save under (the score file dialog); nothing when cancelled.
    using SavePathChooser = std::function<std::optional<std::string>(const std::string& proposedName)>;

    CDotwenDoc();
    ~CDotwenDoc() override;

    void DeleteContents() override;
    bool OnNewDocument() override;
    // Opens a path: its kind decided and checked, then openFile.
    bool OnOpenDocument(const std::string& path);
    // Opens a file whose kind was decided and checked: the reader of the kind,
    // then the main window's text and the part clefs. True when it was opened.
    bool openFile(FileKind kind, const std::string& path);
    // Reads one kind of file into a new score (and song) that replaces the
    // document's: 1, or 0 after a message with the document unchanged.
    int openDocument(FileKind kind, const std::string& path);
    // Saves under `path` unless `chooseName` is set or the path is empty or
    // untitled; a save under the path that does not succeed asks for a name
    // with the save dialog. True when the score was saved.
    bool DoSave(const std::string& path, bool chooseName);
    bool saveArchive(const std::string& path, int kind);
    bool runNewScoreFlow(bool notFirst, bool first, int& newScore);
    void compareBPrinterLayout(const CFileBase& reader, Score& newScore);
    std::string getDisplayName() const;

    // The first braille view of the document (the model asks through ViewServices).
    ScoreView* getView() const { return m_view; }
    void setView(ScoreView* view) { m_view = view; }

    void setSavePathChooser(SavePathChooser chooser) { m_chooseSavePath = std::move(chooser); }
    // The writers of the export kinds (braille text, MusicXML) and the global
    // check, given by the score view that owns the page layout.
    void setSaveServices(score_files::SaveServices services) { m_saveServices = std::move(services); }
    // Runs the open command of the score window for the wizard's "open"; true when a file was opened.
    void setFileOpener(std::function<bool()> opener) { m_openFile = std::move(opener); }
    // The progress window the readers and the archive writer advance while it is shown; null for none.
    void setProgress(FileProgress* progress) { m_progress = progress; }

    std::unique_ptr<Score> score;
    std::int32_t importLanguage = 99;
    std::int32_t importMode = 99;
    // The sign groups the options dialog chose for the next import; every group when none.
    std::optional<ImportSignGroups> importGroups;
    std::int32_t showRepeatNotes = 1;
    std::int32_t confirmOpenTies = 1;
    std::int32_t confirmBeatCombination = 1;
    std::int32_t translationMessagesOn = 1;

signals:
    // The lower pane of the score frame: 0 collapse, 1 show.
    void lowerPaneRequested(int show);
    // The main window's text after an open.
    void mainTextRequested(const QString& text);
    // A new score replaced the old one: the views start again.
    void scoreReplaced();

private:
    // What one reader read, before it replaces the document's score and song.
    struct ReadResult {
        std::unique_ptr<Score> score;
        BufferedSong song;
        bool hasSong = false;  // a music file: the song comes with the score
        bool midiFile = false; // a Standard MIDI File: the song only
        bool retranslate = false;
    };
    // The readers, one per kind; each says why when it fails.
    bool readArchive(FileKind kind, const std::string& path, ReadResult& result);
    bool readBrailleFile(FileKind kind, const std::string& path, ReadResult& result);
    bool readSongFile(const std::string& path, ReadResult& result);
    // A MusicXML file through the converter, into a new score with the import options.
    bool importMusicXml(const std::string& path, ReadResult& result);
    void adoptScore(std::unique_ptr<Score> newScore, bool retranslate, const std::string& path);
    bool openBackup(const std::filesystem::path& backup);

    ScoreView* m_view = nullptr;
    SavePathChooser m_chooseSavePath;
    score_files::SaveServices m_saveServices;
    std::function<bool()> m_openFile;
    FileProgress* m_progress = nullptr;
};
