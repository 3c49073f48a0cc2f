#pragma once

// The windows that Ctrl+Tab cycles through: the braille score window, the
// MIDI frames and every open MIDI tool register themselves while they exist.
// Rotating goes to the next listed window after the given one (the previous
// one with Shift), wrapping round at both ends.

#include <QPointer>
#include <QWidget>

#include <vector>

class CRotateWnd {
public:
    CRotateWnd() = default;
    virtual ~CRotateWnd() = default;

    // 0, or 1 when the window could not be listed.
    int add(QWidget* window);
    // 0, or 1 when the window is not listed.
    int remove(QWidget* window);
    // Activates the next window after the given one (the active window when
    // none is given): 0, or 1 when the list is empty or the window is not listed.
    int rotate(QWidget* window = nullptr);
    int rotate(QWidget* window, bool backwards);
    // The window that rotating from the given one activates, or null.
    QWidget* next(QWidget* window, bool backwards);
    // The listed window that holds the widget, or null.
    QWidget* listedWindowOf(QWidget* widget) const;
    // Brings a window to the top with the keyboard focus on one of its
    // controls: the one that had it last, else the first that takes it.
    static void activate(QWidget& window);
    // Empties the list.
    void clear() { m_windows.clear(); }

    int count() const { return static_cast<int>(m_windows.size()); }
    QWidget* at(int index) const { return m_windows[static_cast<std::size_t>(index)]; }

private:
    std::vector<QPointer<QWidget>> m_windows;
};
