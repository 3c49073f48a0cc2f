#pragma once

// The staff window's child frame. It keeps its own title, tells the host's
// main window when it is created, closed and destroyed, and hands Ctrl+Tab
// to the host (to switch windows) instead of its view.

#include "platform/notify/Notify.h"

#include <QMdiSubWindow>

#include <cstdint>

class CChSvFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // The notices posted to the host's main window.
    static constexpr std::uint32_t kWindowListNotice = 0x831;
    static constexpr std::uint32_t kFrameClosedNotice = 0x82E;
    static constexpr std::uintptr_t kCreated = 1;
    static constexpr std::uintptr_t kDestroyed = 2;
    static constexpr std::uintptr_t kCtrlTab = 0;
    // The kind of window the closed notice names: the staff window.
    static constexpr std::uintptr_t kStaffWindowKind = 3;
    static constexpr const char* kTitle = "StaffView";

    // `host` is the notice window of the host's main window.
    explicit CChSvFrame(platform::WindowHandle host, QWidget* parent = nullptr);
    ~CChSvFrame() override;

    // The frame's own handle in its notices.
    std::uintptr_t handle() const { return reinterpret_cast<std::uintptr_t>(this); }
    // The view shown in the frame; its keys pass the frame first.
    void setView(QWidget* view);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // True when the event was Ctrl+Tab and has been handed to the host.
    bool takeCtrlTab(QEvent* event);
    void post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

    platform::WindowHandle m_host;
};
