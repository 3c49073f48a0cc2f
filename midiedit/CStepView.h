#pragma once

// The view of the MIDI list window: the event list with a vertical scroll bar
// of its own (no zoom buttons), the MIDI view settings loaded with it, and
// its name spoken when it takes the focus.

#include "midiedit/CRecView.h"

#include <memory>

class ShapedTextCache;

class CStepView : public CRecView {
    Q_OBJECT
public:
    explicit CStepView(CDwScrDoc* document, QWidget* parent = nullptr);
    ~CStepView() override;

protected:
    void OnDraw(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    std::unique_ptr<ShapedTextCache> m_texts;
};
