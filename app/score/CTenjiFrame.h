#pragma once

// The child frame of the braille music score window: the score view above and
// the lower pane with the caret line's staff notation below, in a splitter. It
// has no close button; closing it tells the main frame, which then closes every
// child window. It runs the commands of the score view's modeless palettes and
// of the translation window, and fills the caret and chord panes of the status bar.

#include <QMdiSubWindow>
#include <QPointer>

#include <cstdint>
#include <string>

class CDWSplitter;
class CDotwenDoc;
class CDotwenView;
class CSubView;

class CTenjiFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // `mainFrame` receives the notices that the frame came and went.
    CTenjiFrame(CDotwenDoc& document, QObject* mainFrame, QWidget* parent = nullptr);
    ~CTenjiFrame() override;
    // The window as the main frame's notices name it.
    std::uintptr_t handle() const { return reinterpret_cast<std::uintptr_t>(this); }

    CDWSplitter* splitter() const { return m_splitter; }
    CDotwenView* scoreView() const { return m_view; }
    CSubView* subView() const { return m_subView; }

    // The frame's own commands (palettes, the translation window).
    bool commandState(int id, bool& enabled, bool& checkable, bool& checked) const;
    bool runCommand(int id);
    // Shows or hides the translation window.
    void toggleTransInfo();

    // The texts of the caret position and chord method panes; empty when the
    // pane keeps its text.
    std::string caretPositionText() const;
    std::string chordMethodText() const;

signals:
    void statusChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool isScoreViewActive() const;

    CDWSplitter* m_splitter;
    CDotwenView* m_view;
    CSubView* m_subView;
    QPointer<QObject> m_mainFrame;
};
