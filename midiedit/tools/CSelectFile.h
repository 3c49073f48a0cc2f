#pragma once

// The file-open dialog with one of two fixed sets of file types: Standard
// MIDI Files (kind 0) or score files (kind 1). The path given is the first
// name shown; it becomes the chosen file, or empty on Cancel.

#include <QDialog>

#include <functional>
#include <string>

class QFileDialog;
class QWidget;

class CSelectFile {
public:
    static constexpr int kMidiFiles = 0;
    static constexpr int kScoreFiles = 1;

    // Runs the dialog and answers its result (tests give their own).
    using Runner = std::function<int(QFileDialog&)>;

    CSelectFile() = default;
    virtual ~CSelectFile() = default;

    // True when a file was chosen. Any other kind answers false at once and
    // leaves the path as it was.
    bool selectFile(int kind, QWidget* owner, std::string& path, const Runner& run = {});
    // The types, the default extension and the must-exist rule of a kind.
    static bool configure(QFileDialog& dialog, int kind);
};
