#pragma once

// What a screen reader sees of the score view: a multi-line text of Unicode
// braille, one line per laid-out braille line, with its text cursor where the
// view's caret stands. The view announces caret moves and text changes; this
// answers the reader's questions.

// Registers the accessible interface of the score view (once per process).
void installScoreViewAccessibility();
