#pragma once

// The window logic of the event list: keys, characters, clicks and the
// vertical scroll bar become cursor requests or field edits; applied
// requests redraw only what changed; the scroll bar follows the number of
// shown records; the document's filters are applied to the shown records.

#include "midiedit/CEditParm.h"
#include "midiedit/core/EventFilterTable.h"

class CRecView : public CEditParm {
    Q_OBJECT
public:
    // More shown records than this share one step of the scroll bar.
    static constexpr int kScrollSteps = 10000;
    static constexpr int kWKey = 0x57;
    static constexpr int kInsertKey = 0x2D;
    static constexpr int kDeleteKey = 0x2E;

    explicit CRecView(std::uint16_t viewKind, QWidget* parent = nullptr);
    ~CRecView() override;

    // The key actions, by virtual key (the list's own keys; the base view's follow).
    void onListKey(int key);
    // A click at the y of the client area.
    void clickAt(int y);
    // Lays the list out again for the client size.
    void remeasure(bool keepCurrentVisible);
    void reapplyFilters();
    // The row of the event-kind filter table that the set hits first; -1 for none.
    static int findFilterRow(const CEventBit& bits) { return event_list::findFilterRow(bits); }
    void reactToRequest(std::uint16_t kind);
    void commitCursorState();

    void UpdateVScrollBar() override;
    void onRequestApplied(const CGraphUpd& request) override;
    void OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request) override;

    // Scroll-bar state as the last update left it.
    int vScrollLow = 0;
    int vScrollHigh = 0;
    int vScrollPosition = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void OnVScroll(int code, int thumbPosition) override;
    void OnSize(int cx, int cy) override;

private:
    void sendListRequest(std::uint16_t kind, int key, int direction, std::int32_t value = 0);
    void redrawByRows(std::uint16_t kind);
};
