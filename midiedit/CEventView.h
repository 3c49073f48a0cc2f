#pragma once

// The value view: one kind of value of the song over time, on the tick
// view's time ruler, cursor and scrolling: note velocities as bars, pitch
// bends and controller values as squares, the tempo as boxes from change to
// change, each kind on its own value scale. Its pop-up menu (the menu key or
// a right click) chooses the kind and, in its Scale menu, how many steps of
// the tempo scale a line spans.

#include "midiedit/CTickView.h"
#include "midiedit/core/ValuePlot.h"

#include <optional>

class QAction;
class QActionGroup;
class QMenu;

class CEventView : public CTickView {
    Q_OBJECT
public:
    explicit CEventView(QWidget* parent = nullptr);
    ~CEventView() override;

    // The kind shown (a row of the value-kind table the plot knows).
    void chooseKind(int valueKind);
    const ValuePlot::Kind& kind() const;
    // The tempo scale's step by its position in the scale menu.
    void chooseScale(int index);

    // The pop-up menu, its kind entries first, then the Scale menu.
    QMenu* popupMenu();

    // A screen reader reads the cursor's place in time.
    int accessibleItems() const override { return kCursorItem + 1; }

    void OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request) override;
    void drawEvents(ScaleCanvas& canvas) override;
    void DrawUserVScale(ScaleCanvas& canvas) override;

    // What the last plot drew.
    ValuePlot::Outcome lastDraw;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void buildMenu();
    void checkEntries();
    std::int32_t longestNote();
    void reportReadFailure();

    QMenu* m_menu = nullptr;
    QActionGroup* m_kindGroup = nullptr;
    QActionGroup* m_scaleGroup = nullptr;
    std::optional<std::int32_t> m_longestNote;
    bool m_readFailureReported = false;
};
