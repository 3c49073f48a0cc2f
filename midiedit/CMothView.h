#pragma once

// The base window of every MIDI view (event list, piano roll): it puts the
// view's computing half (MidiViewCore) into a widget with its scroll bars,
// zoom buttons and size box, turns Qt keys, scroll actions and focus into
// the view's operations, receives the song store's notices and the play
// panel's messages as queued events, and runs the settings dialogs. It draws
// nothing itself; the derived views paint.

#include "midiedit/core/MidiViewCore.h"
#include "platform/notify/Notify.h"

#include <QWidget>

#include <cstdint>

class QScrollBar;
class QSizeGrip;
class QToolButton;

class CMothView : public QWidget, public MidiViewCore {
    Q_OBJECT
public:
    // Child ids of the bars and buttons.
    static constexpr int kHorzBarId = 604;
    static constexpr int kVertBarId = 606;
    static constexpr int kSizeBoxId = 607;
    static constexpr int kHorzZoomIn = 2150;
    static constexpr int kHorzZoomOut = 2151;
    static constexpr int kVertZoomIn = 2516;
    static constexpr int kVertZoomOut = 2517;

    explicit CMothView(std::uint16_t viewKind, QWidget* parent = nullptr);
    ~CMothView() override;

    // Once per view: 0, or -1 when the bar could not be made.
    int CreateHorzBar(int withButtons);
    int CreateVertBar(int withButtons);
    int CreateSizeBar();
    void destroyHorzBar();
    void destroyVertBar();
    void destroySizeBar();
    QScrollBar* horzBar() const;
    QScrollBar* vertBar() const;
    // The client area less the bars' 16-pixel strips.
    QRect GetClientRect() const;
    QRect viewRect(int width, int height) const;
    QRect sizeBoxRect() const { return m_sizeBoxRect; }

    // Posts a message to this view (play panel, region pointer); thread-safe.
    void postMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // The window that hears the song store's notices (CMessage::RequestCallBack).
    platform::WindowHandle noticeWindow();

    // A command of the views, as its menu entry or accelerator would run it.
    bool runCommand(int id) { return onCommand(id); }

    // The Virtual key of a Qt key; 0 for keys the views do not know.
    static int virtualKey(int qtKey);

    // The font's height plus 2 pixels: the height of the font as drawn here
    // (ascent and descent), never less than the height the settings ask for,
    // so that a row shows the descenders of its text.
    int GetLineHeight() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The view's drawing; empty here.
    virtual void OnDraw(QPainter& painter);
    // A zoom button was pressed (its child id); the tick views zoom.
    virtual void onZoomButton(int id);
    // A vertical scroll action (ScrollCode) and the thumb position.
    virtual void OnVScroll(int code, int thumbPosition);
    // Lays out the bars and the size box, then the first size asks the other views.
    virtual void OnSize(int cx, int cy);

    void invalidateClient() override;
    void showNotSupported() override;
    void setHorzScrollBar(int low, int high, int position) override;
    void onChooseFont() override;
    void onLineColors() override;
    void onMidiPorts() override;
    void onSmfWizard() override;
    void beginWaitCursor() override;
    void endWaitCursor() override;

private:
    QToolButton* makeZoomButton(int id, bool zoomIn);
    void onScrollAction(QScrollBar* bar, int action, bool horizontal);

    QScrollBar* m_horzBar = nullptr;
    QScrollBar* m_vertBar = nullptr;
    QSizeGrip* m_sizeBox = nullptr;
    QToolButton* m_horzButtons[2] = {nullptr, nullptr};
    QToolButton* m_vertButtons[2] = {nullptr, nullptr};
    QRect m_sizeBoxRect;
    // The line height measured for the font of that generation.
    mutable std::uint32_t m_measuredGeneration = 0;
    mutable int m_measuredLineHeight = 0;
    platform::WindowHandle m_noticeWindow = 0;
};
