#pragma once

// A MIDI child window of the main frame: a fixed caption without the
// document's title, a place in the main frame's window rotation while it
// exists, Ctrl+Tab kept from its view for that rotation, and a notice to
// the main frame when the user closes it.

#include "midiedit/frames/FrameMessages.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <cstdint>

class MidiChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // The rotation notices' lParam.
    static constexpr std::intptr_t kRotate = kWindowRotate;
    static constexpr std::intptr_t kAdd = kWindowAdded;
    static constexpr std::intptr_t kRemove = kWindowRemoved;

    MidiChildFrame(QWidget* view, const QString& caption, int closeValue, QObject* mainFrame, QWidget* parent = nullptr);
    ~MidiChildFrame() override;

    int closeValue() const { return m_closeValue; }
    std::uintptr_t handle() const { return reinterpret_cast<std::uintptr_t>(this); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    bool isRotationKey(QEvent* event) const;

    int m_closeValue;
    QPointer<QObject> m_mainFrame;
};
