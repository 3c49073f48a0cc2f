#pragma once

// The on-screen letter keyboards: DgAnyLetter for letters and punctuation
// anywhere in the score and DgAnyLyricLetter for the lyrics of a score in
// another language than Japanese. Each button adds one sign to a sequence of
// at most 32 shown as plain characters at the top; input enters it at the
// caret in one step. A sequence the engine refuses stays in the keyboard.

#include "dialogs/kit/DgDialog.h"
#include "dialogs/kit/SignEntry.h"

#include <string>
#include <vector>

class QLabel;

class DgLetterKeyboard : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kMaxSigns = 32;

    int count() const { return static_cast<int>(m_codes.size()); }
    const std::vector<SymbolCode>& codes() const { return m_codes; }
    QString lineText() const;

    // Appends a sign and its text; false after a message when the sequence is full.
    bool addSign(std::string_view text, int kind, int row, int column);
    void back();

protected:
    DgLetterKeyboard(SignEntry& caret, bool lyric, QWidget* parent);
    void accept() override;

private:
    SignEntry& m_caret;
    std::vector<SymbolCode> m_codes;
    std::vector<std::string> m_texts;
    QLabel* m_line;
};

class DgAnyLetter : public DgLetterKeyboard {
    Q_OBJECT
public:
    explicit DgAnyLetter(SignEntry& caret, QWidget* parent = nullptr) : DgLetterKeyboard(caret, false, parent) {}
};

class DgAnyLyricLetter : public DgLetterKeyboard {
    Q_OBJECT
public:
    explicit DgAnyLyricLetter(SignEntry& caret, QWidget* parent = nullptr) : DgLetterKeyboard(caret, true, parent) {}
};
