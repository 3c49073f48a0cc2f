#pragma once

// The modeless easy copy window: a block of the score given by part names
// and measure numbers goes to the clipboard through the editing engine. The
// start and the end can be taken from the caret; a button gives the focus
// back to the main window while the window stays open.

#include "dialogs/kit/DgDialog.h"

class CaretMan;
class QCheckBox;
class QComboBox;
class QSpinBox;
class Score;
class Trans;

// What the easy copy and paste windows need of the score window.
class EasyCopyHost {
public:
    virtual ~EasyCopyHost() = default;
    // The engine of the current score view; null while there is none.
    virtual Trans* engine() = 0;
    virtual const CaretMan* caret() = 0;
    virtual void activateMainWindow() = 0;
};

namespace easy_copy {
inline constexpr int kLastMeasureNumber = 999;
// 0 when the score begins with a pickup measure, else 1.
int firstMeasureNumber(const Score* score);
// Fills a part list with the score's part names; keeps `selected` when it is a part, else the first.
void fillParts(QComboBox* list, const Score* score, int selected);
}

class DgEasyCopy : public DgDialog {
    Q_OBJECT
public:
    explicit DgEasyCopy(EasyCopyHost& host, QWidget* parent = nullptr);

    int firstMeasureNumber = 1;
    int startMeasureNumber = 1;
    int endMeasureNumber = 1;
    int lastStartPart = 0;
    int lastEndPart = 0;

    void setStartToCaret();
    void setEndToCaret();
    // The copy as the OK button runs it.
    void executeCopy();

    QCheckBox* allPartsBox() const { return m_allParts; }
    QComboBox* startPartBox() const { return m_startPart; }
    QComboBox* endPartBox() const { return m_endPart; }
    QSpinBox* startBox() const { return m_start; }
    QSpinBox* endBox() const { return m_end; }

    // Closing the window (Close, Escape) gives the keyboard back to the score.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void onAllParts();
    bool setToCaret(QSpinBox* field, QComboBox* list);

    EasyCopyHost& m_host;
    QCheckBox* m_allParts;
    QComboBox* m_startPart;
    QSpinBox* m_start;
    QComboBox* m_endPart;
    QSpinBox* m_end;
};
