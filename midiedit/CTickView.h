#pragma once

// The base of the MIDI views whose horizontal axis is time (the piano roll):
// a time ruler at the top, a value scale at the left, the background with
// the region bands, and two markers over the picture: the cursor (a line with
// its measure.beat.tick label in the ruler) and the play marker. The picture
// is drawn once into a cached pixmap; the markers are drawn over it in every
// paint, so moving a marker repaints only its column and label from the
// cache, and scrolling shifts the cache and draws only the uncovered strip.
// Keys, clicks and the vertical bar become cursor requests; every applied
// request gets the cheapest redraw that is enough. Derived views draw only
// their events.

#include "midiedit/CMothView.h"

#include <QPixmap>
#include <QRegion>

class CTickView : public CMothView {
    Q_OBJECT
public:
    // Fixed colours.
    static constexpr gdi::Color kBackground = gdi::rgb(232, 232, 244);
    static constexpr gdi::Color kRegionToPointer = gdi::rgb(192, 255, 224);
    static constexpr gdi::Color kRegionFromPointer = gdi::rgb(192, 224, 255);
    static constexpr gdi::Color kMarkColor = gdi::rgb(128, 128, 255);
    static constexpr gdi::Color kCursorColor = gdi::rgb(255, 86, 90);
    static constexpr gdi::Color kPlayMarkerColor = gdi::rgb(0, 0, 255);
    static constexpr const char* kLabelSample = "999999.999.9999";
    static constexpr const char* kMarginSample = "-1200";

    // Redraw states.
    static constexpr std::uint16_t kIdle = 0;
    static constexpr std::uint16_t kRepaintPending = 1;
    static constexpr std::uint16_t kMarkersPending = 2;

    explicit CTickView(std::uint16_t viewKind, QWidget* parent = nullptr);
    ~CTickView() override;

    void createStores();
    void destroyStores();
    void remeasureLabel();
    void layout();
    void commitCursor();
    void reactToRequest(std::uint16_t kind);
    void drawBackground(ScaleCanvas& canvas);
    void drawCursor(int x);
    void eraseCursor();
    void drawPlayMarker(int x);
    void erasePlayMarker();
    void scrollHorizontally(int dx);
    void scrollVertically(int dy);
    void invalidateData();
    void invalidateMarkers();
    void drawMarkers();
    void invalidateEventAreas();
    void onTickKey(int key);
    // The text of the cursor label for a tick ("%ld.%d.%d").
    std::string cursorLabel(std::int32_t tick);

    // What a screen reader reads of the view: the cursor's place in time and
    // the key at the middle of the view; the one that moved last has the focus.
    static constexpr int kAccessibleItems = 2;
    static constexpr int kCursorItem = 0;
    static constexpr int kKeyItem = 1;
    // The items this view has: the first kAccessibleItems or fewer.
    virtual int accessibleItems() const { return kAccessibleItems; }
    std::string accessibleItemText(int item);
    // Tells the screen reader what a request moved: the focus to the item
    // that moved (or always, when asked), or its new text.
    void announceCursor(bool always = false);
    int accessibleItem = kCursorItem;

    void OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request) override;
    void UpdateVScrollBar() override;
    void onRequestApplied(const CGraphUpd& request) override;

    // ---- appended operations ----
    virtual void drawEvents(ScaleCanvas& canvas);
    virtual void drawRaisedEvent(ScaleCanvas& canvas, int x);
    virtual void eventHook(std::intptr_t argument);

    // State, as the redraw decisions leave it.
    std::uint16_t redrawState = kIdle;
    std::uint16_t pendingKind = 0;
    int cursorX = -1;
    int playMarkerX = -1;
    bool cursorShown = false;
    bool playMarkerShown = false;
    int labelWidth = 0;
    int labelHeight = 0;
    // How often the cached picture was drawn, wholly or in part.
    int pictureDraws = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void OnVScroll(int code, int thumbPosition) override;
    void onZoomButton(int id) override;
    void invalidateClient() override;

private:
    bool insideData(int x) const;
    QRect cursorColumn(int x) const;
    QRect labelBox(int x) const;
    // Draws the picture into the cache where it is out of date.
    void renderPicture();
    void paintMarkers(QPainter& painter);
    void markPictureDirty(const QRect& rect);
    void clickAt(int x);
    void invalidateMarkerArea(const QRegion& region);

    std::string m_toldCursor;
    std::string m_toldKey;
    QPixmap m_picture;
    QRegion m_dirty;
    bool m_storesMade = false;
    bool m_inPaint = false;
    QRegion m_paintRegion;
};
