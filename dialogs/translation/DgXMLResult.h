#pragma once

// The outcome and the log of one run of an external MusicXML conversion tool.

#include "dialogs/kit/DgDialog.h"

#include <string>
#include <vector>

class QListWidget;

class DgXMLResult : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kMaxOutcomeLength = 199;

    explicit DgXMLResult(QWidget* parent = nullptr);

    void setLogFileName(const std::string& name) { logFileName = name; }
    // Appends the lines to the log.
    void setLogLines(const std::vector<std::string>& lines);
    void setTitle(const std::string& text) { title = text; }
    // 0 converted, 1 converted with errors, 2 stopped.
    void setResult(int value) { outcome = value; }

    std::vector<std::string> logLines;
    std::string title;
    std::string logFileName;
    int outcome = 0;

    QListWidget* outcomeList() const { return m_outcome; }
    QListWidget* fileList() const { return m_file; }
    QListWidget* logList() const { return m_log; }

protected:
    void onInitDialog() override;

private:
    QListWidget* m_outcome;
    QListWidget* m_file;
    QListWidget* m_log;
};
