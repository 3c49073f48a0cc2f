#pragma once

// The modeless easy paste window: the clipboard's block is pasted at the
// start of a measure of a part, a number of times (1-99), through the
// editing engine. A block of all parts always goes to all parts.

#include "dialogs/editing/DgEasyCopy.h"

class DgEasyPaste : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kMaxPasteCount = 99;

    // `copyWindow` gives the part the last easy copy started from (null: none made yet).
    DgEasyPaste(EasyCopyHost& host, const DgEasyCopy* copyWindow, QWidget* parent = nullptr);

    int firstMeasureNumber = 1;
    int measureNumber = 0;
    int pasteCount = 1;

    // The copy window whose last start part is preselected (null: none made yet).
    void setCopyWindow(const DgEasyCopy* copyWindow) { m_copyWindow = copyWindow; }

    void setToCaret();
    void executePaste();

    QComboBox* partBox() const { return m_part; }
    QSpinBox* measureBox() const { return m_measure; }
    QSpinBox* countBox() const { return m_count; }

    // Closing the window (Close, Escape) gives the keyboard back to the score.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    EasyCopyHost& m_host;
    const DgEasyCopy* m_copyWindow;
    QComboBox* m_part;
    QSpinBox* m_measure;
    QSpinBox* m_count;
};
