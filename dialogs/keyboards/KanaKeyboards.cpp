/*
 * Collects kana and other signs from buttons into a fixed array and enters them at the caret
 * together when the dialog is accepted. Sign buttons go through addKana, which applies the
 * selected voiced mark and appends an entry; small kana go through combineSmallKana, which
 * replaces the last entry using the combination tables. The first m_count entries are the
 * sequence, and each change to them redraws the text line. Both keyboards share this code, with
 * the lyric flag choosing captions and the set of extra signs.
 */
#include "dialogs/keyboards/KanaKeyboards.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/kit/PaletteText.h"
#include "model/score/ConstantTables.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/text/TextToBraille.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <span>

using namespace dialog_kit;

namespace {

constexpr TextPair kOverflow = {"これ以上かなを追加できません。", "Kana overflow."};
constexpr TextPair kNoSmallKana = {"ここには小さいかなは書けません。", "Cannot write small kana here."};

// `id` names the button only. The sign's column comes from its place in the table, so inserting or
// reordering rows would change the codes that are entered and break the combination tables.
struct PlainKana {
    int id;
    std::string_view kana;
    std::string_view romaji;
};

// The plain kana in syllabary order: the button's position is the column.
constexpr PlainKana kPlainKana[] = {
    {1046, "あ", "a"}, {1060, "い", "i"}, {1070, "う", "u"}, {1086, "え", "e"}, {1108, "お", "o"},
    {1156, "か", "ka"}, {1168, "き", "ki"}, {1178, "く", "ku"}, {1191, "け", "ke"}, {1199, "こ", "ko"},
    {1224, "さ", "sa"}, {1235, "し", "si"}, {1244, "す", "su"}, {1252, "せ", "se"}, {1258, "そ", "so"},
    {1288, "た", "ta"}, {1293, "ち", "ti"}, {1296, "つ", "tu"}, {1298, "て", "te"}, {1300, "と", "to"},
    {1306, "な", "na"}, {1308, "に", "ni"}, {1310, "ぬ", "nu"}, {1312, "ね", "ne"}, {1318, "の", "no"},
    {1333, "は", "ha"}, {1339, "ひ", "hi"}, {1344, "ふ", "hu"}, {1350, "へ", "he"}, {1355, "ほ", "ho"},
    {1358, "ま", "ma"}, {1362, "み", "mi"}, {1367, "む", "mu"}, {1373, "め", "me"}, {1379, "も", "mo"},
    {1385, "や", "ya"}, {1391, "ゆ", "yu"}, {1398, "よ", "yo"},
    {1419, "ら", "ra"}, {1427, "り", "ri"}, {1432, "る", "ru"}, {1438, "れ", "re"}, {1445, "ろ", "ro"},
    {1457, "わ", "wa"}, {1465, "を", "wo"}, {1474, "ん", "n"},
};

// A combined kana: the last sign's column, the result's row and column.
struct Combination {
    int last;
    int row;
    int column;
};

// `hiragana` is both the button's accessible name and the text added to the line, whatever the
// caption says.
struct SmallKana {
    int id;
    TextPair caption;
    std::string_view hiragana;
    std::string_view katakana;   // after "ヴ"
    std::span<const Combination> combinations;
};

// The column after which a small kana is shown in its katakana form. No button has it, since the
// plain kana end at column 45.
constexpr int kVu = 71;

// Example from the first entry: き is column 6, so き followed by ゃ becomes row 1, column 0, shown
// as きゃ.
constexpr Combination kYa[] = {{6, 1, 0}, {11, 1, 1}, {16, 1, 2}, {21, 1, 3}, {26, 1, 4}, {31, 1, 5}, {39, 1, 6},
    {47, 1, 7}, {52, 1, 8}, {57, 1, 9}, {62, 1, 10}, {67, 1, 11}};
constexpr Combination kYu[] = {{6, 1, 12}, {11, 1, 13}, {16, 1, 14}, {21, 1, 15}, {26, 1, 16}, {31, 1, 17},
    {39, 1, 18}, {47, 1, 19}, {52, 1, 20}, {57, 1, 21}, {62, 1, 22}, {18, 1, 23}, {27, 1, 24}, {67, 1, 25},
    {59, 1, 26}, {kVu, 3, 27}};
constexpr Combination kYo[] = {{6, 1, 28}, {11, 1, 29}, {16, 1, 30}, {21, 1, 31}, {26, 1, 32}, {31, 1, 33},
    {39, 1, 34}, {47, 1, 35}, {52, 1, 36}, {57, 1, 37}, {62, 1, 38}, {67, 1, 39}, {27, 0, 77}, {kVu, 2, 81}};
constexpr Combination kA[] = {{7, 1, 40}, {17, 1, 41}, {27, 1, 42}, {48, 1, 43}, {kVu, 3, 44}};
constexpr Combination kI[] = {{18, 1, 45}, {59, 1, 46}, {2, 1, 47}, {7, 1, 48}, {17, 1, 49}, {27, 1, 50},
    {kVu, 3, 51}, {12, 0, 75}, {53, 0, 76}, {48, 0, 78}};
constexpr Combination kU[] = {{19, 1, 61}, {60, 1, 62}};
// Some results stay in row 0, here き with ぇ as column 72. Such columns, 72 to 80 across these
// tables, are never listed as a `last`, so a combined kana cannot be combined again.
constexpr Combination kE[] = {{1, 1, 52}, {11, 1, 53}, {16, 1, 54}, {52, 1, 55}, {2, 1, 56}, {7, 1, 57},
    {17, 1, 58}, {27, 1, 59}, {kVu, 3, 60}, {6, 0, 72}, {21, 0, 73}, {26, 0, 74}, {48, 0, 79}};
constexpr Combination kO[] = {{2, 1, 63}, {7, 1, 64}, {17, 1, 65}, {27, 1, 66}, {kVu, 3, 67}, {48, 0, 80}};

constexpr SmallKana kSmallKana[] = {
    {1130, {"ゃ", "ya"}, "ゃ", "ャ", kYa},
    {1208, {"ゅ", "yu"}, "ゅ", "ュ", kYu},
    {1263, {"ょ", "yo"}, "ょ", "ョ", kYo},
    {1144, {"ぁ", "a"}, "ぁ", "ァ", kA},
    {1217, {"ぃ", "i"}, "ぃ", "ィ", kI},
    {1408, {"ぅ", "u"}, "ぅ", "ゥ", kU},
    {1271, {"ぇ", "e"}, "ぇ", "ェ", kE},
    {1304, {"ぉ", "o"}, "ぉ", "ォ", kO},
};

// A button that adds one sign as it is (through the voiced-mark selection).
struct SignButton {
    // The kind, row and column form the code, while `text` is only what the line shows for it: the
    // space, for one, appears as ＿.
    int id;
    TextPair caption;
    int kind;
    int row;
    int column;
    std::string_view text;
};

constexpr SignButton kLongMark = {1323, {"ー", "ー"}, eDKana, 1, 68, "ー"};
constexpr SignButton kSmallTsu = {1302, {"っ", "tu"}, eDKana, 1, 69, "っ"};
constexpr SignButton kSpace = {1416, {"ﾏｽ空け", "space"}, eDSpace, 0, 0, "＿"};
constexpr SignButton kKatakanaStart = {1496, {"ｶﾀｶﾅ開始", "katakana start"}, eDKana, 1, 78, "{"};
constexpr SignButton kKatakanaEnd = {1517, {"ｶﾀｶﾅ終了", "katakana end"}, eDKana, 1, 79, "}"};
constexpr SignButton kKanaStart = {1495, {"かな開始", "kana start"}, eDLetter, 2, 13, "["};
constexpr SignButton kKanaEnd = {1516, {"かな終了", "kana end"}, eDKana, 1, 70, "]"};

constexpr SignButton kKanaSigns[] = {kSpace, kKatakanaStart, kKatakanaEnd, kKanaStart, kKanaEnd};
// The ids 1416, 1496 and 1517 also occur among the kana signs. Only one of the two sets is built
// in a dialog, so they do not meet.
constexpr SignButton kLyricSigns[] = {
    {1417, {"線をまたぐ一語", "線をまたぐ一語"}, eDLyric, 0, 3, "-"},
    {1416, {"ﾏｽ空け", "ﾏｽ空け"}, eDSpace, 0, 0, "＿"},
    {10045, {"(", "("}, eDLyric, 0, 0, "("},
    {10046, {")", ")"}, eDLyric, 0, 1, ")"},
    {1496, {"ｶﾀｶﾅ開始", "ｶﾀｶﾅ開始"}, eDKana, 1, 78, "{"},
    {1517, {"ｶﾀｶﾅ終了", "ｶﾀｶﾅ終了"}, eDKana, 1, 79, "}"},
    {10047, {"小節線", "小節線"}, eDBarLine, 0, 1, "|"},
};

struct MarkRadio {
    int id;
    TextPair caption;
};
constexpr MarkRadio kMarks[] = {{1482, {"なし", "Normal"}}, {1497, {"濁音", "Dakuon"}}, {1504, {"半濁音", "Handakuon"}}};
// These two are positions in kMarks, which become the radio ids in the group; reordering kMarks
// means changing them too.
constexpr int kVoiced = 1;
constexpr int kSemiVoiced = 2;
constexpr int kKanaPerRow = 5;

QPushButton* makeButton(QWidget* parent, int id, const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption, parent);
    dialog_kit::name(button, id, name);
    // Buttons in a dialog are auto-default otherwise, and Enter would then press the focused kana
    // button instead of the dialog's default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

DgKanaKeyboard::DgKanaKeyboard(SignEntry& caret, bool lyric, QWidget* parent) : DgDialog(parent), m_caret(caret)
{
    setWindowTitle(lyric ? text("歌詞（かな）", "Lyric (Kana)") : text("かな", "Kana"));
    setAccessibleName(windowTitle());
    // The lyric keyboard has one set of captions for both languages.
    const auto caption = [lyric](const TextPair& pair) {
        return fromUtf8(lyric ? pair.ja : pickText(pair));
    };
    auto* layout = new QVBoxLayout(this);
    m_line = typedLine(this, 1643);
    layout->addWidget(m_line);

    auto* marks = new QHBoxLayout;
    m_marks = new QButtonGroup(this);
    int value = 0;
    for (const MarkRadio& mark : kMarks) {
        auto* radio = new QRadioButton(caption(mark.caption), this);
        name(radio, mark.id, radio->text());
        m_marks->addButton(radio, value++);
        marks->addWidget(radio);
    }
    // Starts without a mark, so checkedId() in addKana has a valid selection from the first sign
    // on.
    m_marks->button(0)->setChecked(true);
    layout->addLayout(marks);

    // Each kana button is named by the kana it types, for a screen reader.
    auto* grid = new QGridLayout;
    int column = 0;
    for (const PlainKana& kana : kPlainKana) {
        const QString shown = lyric ? fromUtf8(kana.kana) : text(kana.kana, kana.romaji);
        auto* button = makeButton(this, kana.id, shown, fromUtf8(kana.kana));
        // Copied because `column` goes on counting, while the lambda needs this button's value.
        // `kana` may be captured by reference as it refers to the static table, not to a local.
        const int sign = column;
        connect(button, &QPushButton::clicked, this,
            [this, sign, &kana] { addKana(eDKana, 0, sign, std::string(kana.kana)); });
        // Five to a row without gaps: く, column 7, lands in grid row 1, column 2. As や, ゆ and よ
        // are only three, ら (38) follows them in grid row 7, column 3.
        grid->addWidget(button, column / kKanaPerRow, column % kKanaPerRow);
        ++column;
    }
    layout->addLayout(grid);

    auto* small = new QGroupBox(text("小さいかな", "small"), this);
    small->setAccessibleName(small->title());
    auto* smallRow = new QHBoxLayout(small);
    for (const SmallKana& kana : kSmallKana) {
        auto* button = makeButton(small, kana.id, lyric ? fromUtf8(kana.hiragana) : caption(kana.caption),
            fromUtf8(kana.hiragana));
        // Only the id is captured; combineSmallKana looks the entry up again by it.
        connect(button, &QPushButton::clicked, this, [this, id = kana.id] { combineSmallKana(id); });
        smallRow->addWidget(button);
    }
    for (const SignButton* sign : {&kSmallTsu, &kLongMark}) {
        auto* button = makeButton(small, sign->id, caption(sign->caption), fromUtf8(sign->text));
        connect(button, &QPushButton::clicked, this,
            [this, sign] { addKana(sign->kind, sign->row, sign->column, std::string(sign->text)); });
        smallRow->addWidget(button);
    }
    layout->addWidget(small);

    auto* signs = new QHBoxLayout;
    // The span views one of the static tables, so the references captured below stay valid after
    // the constructor returns.
    for (const SignButton& sign : lyric ? std::span<const SignButton>(kLyricSigns) : std::span<const SignButton>(kKanaSigns)) {
        const QString label = caption(sign.caption);
        auto* button = makeButton(this, sign.id, label, label);
        connect(button, &QPushButton::clicked, this,
            [this, &sign] { addKana(sign.kind, sign.row, sign.column, std::string(sign.text)); });
        signs->addWidget(button);
    }
    auto* back = makeButton(this, 1326, lyric ? QStringLiteral("戻　る") : text("戻 る", "back"),
        lyric ? QStringLiteral("戻る") : text("戻る", "back"));
    connect(back, &QPushButton::clicked, this, &DgKanaKeyboard::back);
    signs->addWidget(back);
    layout->addLayout(signs);

    layout->addWidget(inputCancelButtons(this));
}

QString DgKanaKeyboard::lineText() const
{
    return m_line->text();
}

// Only the first m_count entries count; the rest of the array is empty slots.
std::vector<SymbolCode> DgKanaKeyboard::codes() const
{
    std::vector<SymbolCode> codes;
    for (int i = 0; i < m_count; ++i)
        codes.push_back(m_entries[static_cast<std::size_t>(i)].code());
    return codes;
}

// The limit is checked before anything else: with 30 entries present the 31st is refused and the
// sequence stays as it is.
bool DgKanaKeyboard::addKana(int kind, int row, int column, std::string text)
{
    if (m_count >= kMaxEntries) {
        platform::MsgBox::show(pickText(kOverflow));
        return false;
    }
    const int mark = m_marks->checkedId();
    // The mark can change the sign or refuse it, so this must come before the entry is stored. The
    // selected radio is not reset here and also applies to the next sign.
    if (!applyVoicedMark(mark == kVoiced, mark == kSemiVoiced, row, column, text, kind))
        return false;
    m_entries[static_cast<std::size_t>(m_count++)] = KanaEntry{row, column, kind, std::move(text)};
    showKanaText();
    return true;
}

bool DgKanaKeyboard::combineSmallKana(int smallKanaId)
{
    // A small kana changes the last sign and needs no room of its own, so it
    // is taken even with the sequence full.
    const SmallKana* small = nullptr;
    for (const SmallKana& kana : kSmallKana)
        if (kana.id == smallKanaId)
            small = &kana;
    // Null when the sequence is empty, which leads to the same message as a sign that cannot be
    // combined.
    const KanaEntry* last = m_count > 0 ? &m_entries[static_cast<std::size_t>(m_count - 1)] : nullptr;
    // Only a kana of row 0 can take a small kana. After きゃ the last entry is in row 1, so another
    // small kana is refused, as it is after っ, ー or a space.
    if (small && last && last->kind == eDKana && last->row == 0)
        for (const Combination& combination : small->combinations)
            if (combination.last == last->column) {
                const std::string_view mark = last->column == kVu ? small->katakana : small->hiragana;
                // The new text is built from the last entry before that entry is overwritten, and
                // the count stays the same.
                replaceLastKana(combination.row, combination.column, last->text + std::string(mark));
                return true;
            }
    platform::MsgBox::show(pickText(kNoSmallKana));
    return false;
}

// Needs at least one entry, since it writes to m_count - 1; combineSmallKana has checked this.
void DgKanaKeyboard::replaceLastKana(int row, int column, std::string text)
{
    m_entries[static_cast<std::size_t>(m_count - 1)] = KanaEntry{row, column, eDKana, std::move(text)};
    showKanaText();
}

// Removes one whole entry, so a combined kana such as きゃ disappears at once and not just its small
// part. On an empty sequence nothing happens.
void DgKanaKeyboard::back()
{
    if (m_count == 0)
        return;
    m_entries[static_cast<std::size_t>(--m_count)] = KanaEntry{};
    showKanaText();
}

// Rebuilds the whole line from the entries, so the display cannot drift from the sequence after a
// replacement or removal.
void DgKanaKeyboard::showKanaText()
{
    std::string line;
    for (int i = 0; i < m_count; ++i)
        line += m_entries[static_cast<std::size_t>(i)].text;
    showTypedText(*m_line, fromUtf8(line));
}

void DgKanaKeyboard::accept()
{
    const std::vector<SymbolCode> signs = codes();
    // An empty sequence closes the dialog without touching the caret. If the caret refuses the
    // signs, the dialog stays open with the entries unchanged.
    if (!signs.empty() && !m_caret.inputSymbols(signs))
        return;
    DgDialog::accept();
}
