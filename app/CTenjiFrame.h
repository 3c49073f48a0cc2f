#pragma once

// The child frame of the braille music score window: the score above and the
// lower pane below, in a splitter. Closing it tells the main frame, which then
// closes every child window.

#include <QMdiSubWindow>
#include <QPointer>

class CDWSplitter;
class QLabel;
class ScorePreview;

class CTenjiFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // `mainFrame` receives the notice that the frame went.
    explicit CTenjiFrame(QObject* mainFrame, QWidget* parent = nullptr);
    ~CTenjiFrame() override;

    CDWSplitter* splitter() const { return m_splitter; }
    ScorePreview* scoreView() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CDWSplitter* m_splitter;
    ScorePreview* m_view;
    QLabel* m_lowerPane;
    QPointer<QObject> m_mainFrame;
};
