#pragma once

// What a screen reader sees of the score view: a multi-line text of Unicode
// braille, one line per laid-out braille line, with its text cursor where the
// view's caret stands. The view announces caret moves and text changes; this
// answers the reader's questions.

#include <QString>

// The part of the view's text an edit changed: the old and new text between
// the common start and the common end. A screen reader told only this speaks
// the typed cell, not the whole score again.
struct AccessibleTextChange {
    int position = 0;
    QString removed;
    QString inserted;
};
AccessibleTextChange accessibleTextChange(const QString& before, const QString& after);

// Registers the accessible interfaces of the score view and its frame (once per process).
void installScoreViewAccessibility();
