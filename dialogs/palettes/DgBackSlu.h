#pragma once

// The slur palette beside the score: each button enters one slur at the
// caret (the start form while "ｽﾗｰ開始" is checked) and gives the focus back
// to the score; the palette stays open until it is closed.

#include "dialogs/palettes/DgModelessPalette.h"

class QCheckBox;

class DgBackSlu : public DgModelessPalette {
    Q_OBJECT
public:
    DgBackSlu(CaretSource caret, std::function<void()> focusOwner, QWidget* parent = nullptr);

    QCheckBox* startBox() const { return m_start; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void enter(int column);

    QCheckBox* m_start;
};
