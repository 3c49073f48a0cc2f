#pragma once

// The on-screen kana keyboards: DgAnyKana for kana anywhere in the score and
// DgAnyLyricKana for the lyrics of a Japanese score. Each button adds one kana
// sign (or, for a small kana, turns the last sign into a combined kana) to a
// sequence of at most 30 signs shown as kana at the top; input enters the
// sequence at the caret in one step. A sequence the engine refuses stays in
// the keyboard so that it can be corrected.

#include "dialogs/kit/DgDialog.h"
#include "dialogs/kit/SignEntry.h"

#include <array>
#include <string>
#include <vector>

class QButtonGroup;
class QLabel;

// One collected sign and what the text line shows for it.
struct KanaEntry {
    int row = 0;
    int column = 0;
    int kind = 0;
    std::string text;

    SymbolCode code() const { return makeSymbolCode(kind, row, column); }
};

class DgKanaKeyboard : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 30;

    int count() const { return m_count; }
    const KanaEntry& entry(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    QString lineText() const;
    std::vector<SymbolCode> codes() const;

    // Appends a sign through the voiced-mark selection; false (after a
    // message) when it is not added.
    bool addKana(int kind, int row, int column, std::string text);
    // Turns the last sign into its combination with a small kana (by the
    // small kana's button); false after a message when there is none.
    bool combineSmallKana(int smallKanaId);
    void back();

protected:
    DgKanaKeyboard(SignEntry& caret, bool lyric, QWidget* parent);
    void accept() override;

private:
    void replaceLastKana(int row, int column, std::string text);
    void showKanaText();

    SignEntry& m_caret;
    std::array<KanaEntry, kMaxEntries> m_entries;
    int m_count = 0;
    QButtonGroup* m_marks;
    QLabel* m_line;
};

class DgAnyKana : public DgKanaKeyboard {
    Q_OBJECT
public:
    explicit DgAnyKana(SignEntry& caret, QWidget* parent = nullptr) : DgKanaKeyboard(caret, false, parent) {}
};

class DgAnyLyricKana : public DgKanaKeyboard {
    Q_OBJECT
public:
    explicit DgAnyLyricKana(SignEntry& caret, QWidget* parent = nullptr) : DgKanaKeyboard(caret, true, parent) {}
};
