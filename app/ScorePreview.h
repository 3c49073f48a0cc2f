#pragma once

// A stand-in for the braille score view until it exists: the laid-out braille
// lines of the current score shown as braille characters, read-only and
// readable by a screen reader.

#include <QPlainTextEdit>

class ScorePreview : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ScorePreview(QWidget* parent = nullptr);

    // Shows the current score's lines again.
    void refresh();
    // The lines of the current score, one braille character per cell.
    static QString brailleText();
};
