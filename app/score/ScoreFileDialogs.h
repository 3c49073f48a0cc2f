#pragma once

// The dialogs of the score view's open command: the open-file dialog and the
// MusicXML import options. The view uses the program's own (Qt) unless a
// test gives it scripted ones.

#include <optional>
#include <string>

class CDotwenDoc;
class QWidget;

class ScoreFileDialogs {
public:
    // What the import options dialog answers: the next step of the open command.
    static constexpr int kImportClosed = 0;
    static constexpr int kImportBack = 1;  // back to the file dialog
    static constexpr int kImportOk = 3;    // the options are stored in the document

    virtual ~ScoreFileDialogs() = default;

    // The open-file dialog: with `importOnly` it offers MusicXML files only.
    // Nothing when cancelled.
    virtual std::optional<std::string> openPath(bool importOnly) = 0;
    // The MusicXML import options on the document.
    virtual int importOptions(CDotwenDoc& document) = 0;
};

class QtScoreFileDialogs : public ScoreFileDialogs {
public:
    explicit QtScoreFileDialogs(QWidget* owner) : m_owner(owner) {}

    std::optional<std::string> openPath(bool importOnly) override;
    // The import options dialog; its choices go to the document for the next import.
    int importOptions(CDotwenDoc& document) override;

    // The filters of the open dialog.
    static const char* openFilter(bool importOnly);

private:
    QWidget* m_owner;
};
