#pragma once

// The two-row splitter of the score frame: the score view above, the caret
// line's staff notation below. The lower pane collapses or takes two fifths.

#include <QSplitter>

#include <utility>

class CDWSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit CDWSplitter(QWidget* parent = nullptr);

    // The upper pane takes the whole height of the parent frame's client area.
    void collapseLowerPane();
    // Three fifths above, two fifths below.
    void showLowerPane();
    // The current state applied again (after a resize).
    void applyState();

    // The heights of the upper and lower pane for a client height.
    static std::pair<int, int> paneHeights(int clientHeight, bool lowerShown);

    int unusedFlag = 1;
    int lowerPaneShown = 1;

private:
    int clientHeight() const;
};
