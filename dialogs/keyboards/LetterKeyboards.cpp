/*
 * Builds an on-screen keyboard and collects the pressed signs until the dialog is accepted. The
 * constructor makes the keys from constant tables, and a click on a letter or sign ends in
 * addSign, which stores the sign's code and its display text. These two lists run in parallel, one
 * entry per sign, so back can drop the last sign from both and redraw the line. Accepting hands
 * the codes, not the texts, to the caret.
 */
#include "dialogs/keyboards/LetterKeyboards.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/kit/PaletteText.h"
#include "model/score/ConstantTables.h"
#include "platform/msgbox/MsgBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <span>

using namespace dialog_kit;

namespace {

constexpr TextPair kFull = {"これ以上文字を追加できません。", "Cannot write kana more."};

// Control numbers by position in the alphabet, so 'c' (index 2) has 1505. The steps between them
// are uneven (9, 7, 6 at the start), which is why they are listed.
constexpr int kLetterIds[26] = {1489, 1498, 1505, 1511, 1518, 1523, 1528, 1532, 1542, 1551, 1558, 1564, 1569,
    1574, 1578, 1582, 1586, 1590, 1595, 1599, 1603, 1607, 1610, 1614, 1616, 1618};
// The Japanese captions of the letters: full-width, except y.
constexpr std::string_view kJapaneseLetters[26] = {"ａ", "ｂ", "ｃ", "ｄ", "ｅ", "ｆ", "ｇ", "ｈ", "ｉ", "ｊ", "ｋ",
    "ｌ", "ｍ", "ｎ", "ｏ", "ｐ", "ｑ", "ｒ", "ｓ", "ｔ", "ｕ", "ｖ", "ｗ", "ｘ", "y", "ｚ"};

// One key of the sign grid. Kind, row and column make the code, while text is what the typed line
// shows, so different signs may share a text: dot 3 and dots 2-5-6 both show a full stop.
struct SignButton {
    int id;
    TextPair caption;
    TextPair name;   // what a screen reader says the button types
    std::string_view text;
    int kind;
    int row;
    int column;
};

// The order here is the order on screen, three keys to a row: the apostrophe, at index 4, lands in
// row 1, column 1. The row and column inside an entry belong to its code, not to its place in the
// grid.
constexpr SignButton kLetterSigns[] = {
    {1646, {"space", "space"}, {"マスあけ", "space"}, "_", eDSpace, 0, 0},
    {1636, {"！", "!"}, {"感嘆符", "exclamation mark"}, "!", eDLetter, 2, 11},
    {1638, {"？", "?"}, {"疑問符", "question mark"}, "?", eDLetter, 2, 10},
    {1630, {"-", "-"}, {"ハイフン", "hyphen"}, "-", eDLetter, 2, 5},
    {1648, {"’", "'"}, {"アポストロフィ", "apostrophe"}, "'", eDLetter, 2, 7},
    {1624, {"，", ","}, {"コンマ", "comma"}, ",", eDLetter, 2, 2},
    {1626, {"；", ";"}, {"セミコロン", "semicolon"}, ";", eDLetter, 2, 3},
    {1628, {"：", ":"}, {"コロン", "colon"}, ":", eDLetter, 2, 4},
    {1632, {"“", "dquote-start"}, {"“", "dquote-start"}, "\"", eDLetter, 2, 8},
    {1634, {"”", "dquote-end"}, {"”", "dquote-end"}, "\"", eDLetter, 2, 9},
    {1433, {"大文字符", "Capital sign"}, {"大文字符", "Capital sign"}, "$", eDLetter, 2, 0},
    {1644, {"外字符", "Alphabet sign"}, {"外字符", "Alphabet sign"}, "#", eDKana, 1, 77},
    {1650, {"．( 3の点 )   ", "Dot 3"}, {"．( 3の点 )", "Dot 3"}, ".", eDDelimiter, 0, 0},
    {1622, {"．( 256の点 )", "Dot 2-5-6"}, {"．( 256の点 )", "Dot 2-5-6"}, ".", eDLetter, 2, 1},
};

constexpr SignButton kLyricSigns[] = {
    {1646, {"space", "space"}, {"マスあけ", "space"}, "_", eDSpace, 0, 0},
    {10092, {"のばす", "Extend"}, {"のばす", "Extend"}, "＿", eDLyric, 1, 2},
    {10093, {"単語分割", "Split word"}, {"単語分割", "Split word"}, "-", eDLyric, 1, 3},
    {10094, {"複数単語", "Marge words"}, {"複数単語", "Marge words"}, "/", eDLyric, 1, 0},
    {10095, {"小節線", "Barline"}, {"小節線", "Barline"}, "|", eDBarLine, 0, 1},
    {1433, {"大文字符", "Capital"}, {"大文字符", "Capital"}, "$", eDLetter, 2, 0},
    {10096, {"’（アポストロフィ）", "'(Apostrophe)"}, {"’（アポストロフィ）", "'(Apostrophe)"}, "'", eDLetter, 2, 7},
    {1622, {"．( 256の点 )", ".(Dot 2-5-6)"}, {"．( 256の点 )", ".(Dot 2-5-6)"}, ".", eDLetter, 2, 1},
};

constexpr TextPair kLetterHelp = {"#…外字符  $…大文字符  _ …マスあけ", "#:Alphabet sign  $:Chapital  _:Space"};
constexpr TextPair kLyricHelp = {"$:大文字符  _:マスあけ ＿:のばす　-:単語分割\n /:複数単語　|:小節線",
    "$:Capital _:Space _:Extend -:Split word /:Merge words |:Barline"};
constexpr int kLettersPerRow = 7;

} // namespace

// The caret is kept by reference and used again in accept, so it must outlive the dialog.
DgLetterKeyboard::DgLetterKeyboard(SignEntry& caret, bool lyric, QWidget* parent) : DgDialog(parent), m_caret(caret)
{
    setWindowTitle(lyric ? text("歌詞（アルファベット）", "Lyric (Alphabet)") : text("アルファベット", "Alphabet"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    m_line = typedLine(this, 1640);
    layout->addWidget(m_line);
    const TextPair& help = lyric ? kLyricHelp : kLetterHelp;
    auto* helpText = new QLabel(fromUtf8(pickText(help)), this);
    helpText->setTextFormat(Qt::PlainText);
    layout->addWidget(helpText);

    auto* keys = new QHBoxLayout;
    auto* letters = new QGridLayout;
    for (int letter = 0; letter < 26; ++letter) {
        const std::string small(1, static_cast<char>('a' + letter));
        auto* button = new QPushButton(text(kJapaneseLetters[letter], small), this);
        name(button, kLetterIds[letter], fromUtf8(small));
        // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter on
        // a focused key would type its letter.
        button->setAutoDefault(false);
        // Captured by value, because the loop variables are gone when the click comes. The
        // letter's position is the column: 'c' sends row 0, column 2.
        connect(button, &QPushButton::clicked, this,
            [this, letter, small] { addSign(small, eDLetter, 0, letter); });
        letters->addWidget(button, letter / kLettersPerRow, letter % kLettersPerRow);
    }
    keys->addLayout(letters);
    auto* signs = new QGridLayout;
    int index = 0;
    // The tables differ in length, so a span gives both branches one type. The click handlers may
    // keep a reference to `sign` because it points into a constant table, which outlives the loop.
    for (const SignButton& sign : lyric ? std::span<const SignButton>(kLyricSigns) : std::span<const SignButton>(kLetterSigns)) {
        auto* button = new QPushButton(fromUtf8(pickText(sign.caption)), this);
        name(button, sign.id, fromUtf8(pickText(sign.name)));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
            [this, &sign] { addSign(sign.text, sign.kind, sign.row, sign.column); });
        signs->addWidget(button, index / 3, index % 3);
        ++index;
    }
    auto* back = new QPushButton(lyric ? text("戻 る", "Back") : text("戻 る", "Back space"), this);
    name(back, 1620, back->text());
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, &DgLetterKeyboard::back);
    // `index` now equals the number of signs, so this key takes the next cell: row 4, column 2
    // after the 14 letter signs, row 2, column 2 after the 8 lyric signs.
    signs->addWidget(back, index / 3, index % 3);
    keys->addLayout(signs);
    layout->addLayout(keys);

    layout->addWidget(inputCancelButtons(this));
}

QString DgLetterKeyboard::lineText() const
{
    return m_line->text();
}

bool DgLetterKeyboard::addSign(std::string_view text, int kind, int row, int column)
{
    // Tested before anything is stored, so a refused sign changes neither list; at count 31 the
    // 32nd sign is still taken.
    if (count() >= kMaxSigns) {
        platform::MsgBox::show(pickText(kFull));
        return false;
    }
    m_codes.push_back(makeSymbolCode(kind, row, column));
    m_texts.emplace_back(text);
    showTypedText(*m_line, m_line->text() + fromUtf8(text));
    return true;
}

// Joins the remaining texts again instead of cutting a character off the line, since one text can
// be several bytes long: the full-width low line takes three in UTF-8.
void DgLetterKeyboard::back()
{
    if (m_codes.empty())
        return;
    m_codes.pop_back();
    m_texts.pop_back();
    std::string line;
    for (const std::string& part : m_texts)
        line += part;
    showTypedText(*m_line, fromUtf8(line));
}

void DgLetterKeyboard::accept()
{
    // An empty sequence skips the caret and simply closes; a refusal returns before the dialog is
    // closed.
    if (!m_codes.empty() && !m_caret.inputSymbols(m_codes))
        return;
    DgDialog::accept();
}
