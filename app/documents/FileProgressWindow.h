#pragma once

// The progress window shown while a score file is read or written: opened
// with a total of 1000 units, advanced by the readers, the archive writer and
// the page layout while it paints braille text, closed when this ends.
// Without the dialogs room there is no window and the work runs unseen.
// The document's readers and writer are given the window while it is shown.

#include "platform/seams/ServiceSlot.h"

#include <optional>

class CDotwenDoc;
class FileProgress;

class FileProgressWindow {
public:
    static constexpr int kTotal = 1000;

    explicit FileProgressWindow(CDotwenDoc& document);
    ~FileProgressWindow();
    FileProgressWindow(const FileProgressWindow&) = delete;
    FileProgressWindow& operator=(const FileProgressWindow&) = delete;

    // The shown progress, or none.
    FileProgress* get() const { return m_progress; }

private:
    CDotwenDoc& m_document;
    FileProgress* m_progress = nullptr;
    std::optional<seams::ServiceSlot<FileProgress>::Scoped> m_layoutProgress;
};
