/*
 * Puts a chord symbol together from button presses and enters it at the caret. A table built at
 * compile time says which dictionary signs each button stands for; the constructor makes the
 * widgets from it, and a click gathers the signs into one element. The elements are kept in press
 * order, and the text box is always rewritten from them. Back drops the last element, and accept()
 * flattens the rest into sign codes and hands them to the caret.
 */
#include "dialogs/palettes/DgAnyHarmony.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/kit/PaletteText.h"
#include "dialogs/kit/SignPicture.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ConstantTables.h"
#include "platform/msgbox/MsgBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <iterator>
#include <span>

using namespace dialog_kit;

namespace {

// Position of a sign in the dictionary; the three values together pick one entry or make one
// symbol code.
struct Sign {
    int kind;
    int row;
    int column;
};

// One button and the signs it enters, in order. Only the first `count` of `signs` are used, and
// the last of those gives the button's picture.
struct HarmonyButton {
    int column;   // the group box the button stands in
    int id;
    TextPair caption;
    std::array<Sign, 3> signs;
    int count;
};

// The order is that of the group boxes from left to right. It differs from the order in kButtons,
// which sets the keyboard's path; kColumnCount must stay last, as it sizes the array of groups.
enum Column { kRoots, kAnalysis, kAccidentals, kQualities, kNumbers, kSigns, kNotes, kRests, kColumnCount };

constexpr Sign kNumberSign = {eDNumberMode, 0, 0};
constexpr Sign kDot5 = {eDContinue, 0, 0};

// A digit is entered behind the number sign: 7 becomes the number sign and digit 7, two signs.
constexpr HarmonyButton number(int id, TextPair caption, int digit)
{
    return {kNumbers, id, caption, {kNumberSign, Sign{eDNumber, 0, digit}}, 2};
}
// One number sign serves both digits: 13 becomes the number sign, 1 and 3, three signs.
constexpr HarmonyButton twoDigits(int id, TextPair caption, int tens, int units)
{
    return {kNumbers, id, caption, {kNumberSign, Sign{eDNumber, 0, tens}, Sign{eDNumber, 0, units}}, 3};
}

// A button of one sign: its template number and caption.
struct Key {
    int id;
    TextPair caption;
};
// A button of one chord sign (eDHarmony, row 0) at its column.
struct ChordKey {
    int id;
    TextPair caption;
    int column;
};
// A note value (eDNote, row 8) and the rest of that value (after the dot 5).
struct ValueKeys {
    Key note;
    Key rest;
};

constexpr Key letter(int id, const char* name)
{
    return {id, {name, name}};
}

// Signs from column 15 on.
constexpr Key kRootKeys[] = {
    letter(10007, "C"),
    letter(10008, "D"),
    letter(10009, "E"),
    letter(10010, "F"),
    letter(10011, "G"),
    letter(10012, "A"),
    letter(10013, "B"),
};
// Signs from column 4 on.
constexpr Key kAccidentalKeys[] = {
    {10014, {"シャープ", "sharp"}},
    {10015, {"フラット", "flat"}},
};
// The buttons do not follow the dictionary's order here, so each names its column, unlike the
// groups that count up from a first column.
constexpr ChordKey kQualityKeys[] = {
    {10016, {"マイナー", "minor"}, 0},
    {10017, {"メジャー", "major"}, 1},
    {10018, {"ディミニッシュト", "diminished"}, 6},
    {10019, {"サスペンデッドフォー", "suspended 4th"}, 8},
    {10020, {"サスペンデッドツー", "suspended 2nd"}, 7},
    {10021, {"オーグメンテッド", "augmented"}, 10},
    {10022, {"アディショナル", "add"}, 9},
};
constexpr HarmonyButton kNumberButtons[] = {
    number(10023, {"7", "7"}, 7),
    number(10044, {"5", "5"}, 5),
    number(10025, {"9", "9"}, 9),
    number(10026, {"6", "6"}, 6),
    number(10027, {"4", "4"}, 4),
    number(10028, {"2", "2"}, 2),
    twoDigits(10029, {"11", "11"}, 1, 1),
    twoDigits(10030, {"13", "13"}, 1, 3),
};
constexpr ChordKey kSignKeys[] = {
    {10031, {"左カッコ", "left bracket"}, 11},
    {10032, {"右カッコ", "right bracket"}, 12},
    {10033, {"オン", "on"}, 13},
    {10034, {"+", "plus"}, 2},
    {10035, {"－", "minus"}, 3},
};
// Value i is column i; each group ends with its dot.
constexpr ValueKeys kValues[] = {
    {{10053, {"ぜん音符の長さ", "whole note value"}}, {10060, {"ぜん休符の長さ", "whole rest value"}}},
    {{10037, {"にぶ音符の長さ", "half note value"}}, {10054, {"にぶ休符の長さ", "half rest value"}}},
    {{10038, {"しぶ音符の長さ", "quarters note value"}}, {10055, {"しぶ休符の長さ", "4th rest value"}}},
    {{10039, {"はちぶ音符の長さ", "8ths note value"}}, {10056, {"はちぶ休符の長さ", "8th rest value"}}},
    {{10040, {"16ぶ音符の長さ", "16th note value"}}, {10057, {"16ぶ休符の長さ", "16th rest value"}}},
    {{10041, {"32ぶ音符の長さ", "32nd note value"}}, {10058, {"32ぶ休符の長さ", "32nd rest value"}}},
};
constexpr Key kNoteDot = {10042, {"付点", "dot"}};
constexpr Key kRestDot = {10059, {"付点", "dot"}};
// Signs from column 22 on.
constexpr Key kAnalysisKeys[] = {
    {10024, {"和声1", "harmonic analysis 1"}},
    {10043, {"和声2", "harmonic analysis 2"}},
    {10045, {"和声3", "harmonic analysis 3"}},
    {10046, {"和声4", "harmonic analysis 4"}},
    {10047, {"和声5", "harmonic analysis 5"}},
    {10048, {"和声6", "harmonic analysis 6"}},
    {10049, {"和声7", "harmonic analysis 7"}},
    {10050, {"トニカ", "tonic"}},
    {10051, {"ドミナント", "dominant"}},
    {10052, {"サブドミナント", "subdominant"}},
};

// Sums up to 7 + 2 + 7 + 8 + 5 + 14 + 10 = 53. The 14 is twice the six values plus one dot, for
// notes and for rests. The sum has to match what the initialiser below puts in: an entry too many
// fails to compile, one too few leaves a blank button at the end.
constexpr std::size_t kButtonCount = std::size(kRootKeys) + std::size(kAccidentalKeys) + std::size(kQualityKeys)
    + std::size(kNumberButtons) + std::size(kSignKeys) + 2 * (std::size(kValues) + 1) + std::size(kAnalysisKeys);

// Every button in the order they are made (the keyboard's order), group by group.
constexpr std::array<HarmonyButton, kButtonCount> kButtons = [] {
    std::array<HarmonyButton, kButtonCount> buttons{};
    std::size_t at = 0;
    // Appends one button; `at` is shared by the helpers, so the order of the calls below is the
    // order of the table.
    const auto put = [&](int group, const Key& key, std::array<Sign, 3> signs, int count) {
        buttons[at++] = {group, key.id, key.caption, signs, count};
    };
    // Gives consecutive columns to a group: the roots C to B take 15 to 21, the analysis signs 22
    // to 31.
    const auto run = [&](int group, int firstColumn, std::span<const Key> keys) {
        for (const Key& key : keys)
            put(group, key, {Sign{eDHarmony, 0, firstColumn++}}, 1);
    };
    const auto chordSigns = [&](int group, std::span<const ChordKey> keys) {
        for (const ChordKey& key : keys)
            put(group, {key.id, key.caption}, {Sign{eDHarmony, 0, key.column}}, 1);
    };
    const Sign dot = {eDDot, 0, 0};
    run(kRoots, 15, kRootKeys);
    run(kAccidentals, 4, kAccidentalKeys);
    chordSigns(kQualities, kQualityKeys);
    for (const HarmonyButton& button : kNumberButtons)
        buttons[at++] = button;
    chordSigns(kSigns, kSignKeys);
    for (int value = 0; value < static_cast<int>(std::size(kValues)); ++value)
        put(kNotes, kValues[value].note, {Sign{eDNote, 8, value}}, 1);
    put(kNotes, kNoteDot, {dot}, 1);
    // A rest is two signs, the dot 5 and then the rest, where the note of the same value needs
    // only one.
    for (int value = 0; value < static_cast<int>(std::size(kValues)); ++value)
        put(kRests, kValues[value].rest, {kDot5, Sign{eDRest, 0, value}}, 2);
    put(kRests, kRestDot, {dot}, 1);
    run(kAnalysis, 22, kAnalysisKeys);
    return buttons;
}();

// The text box holds fewer than this many characters before an element is added.
constexpr qsizetype kTextLimit = 50;
constexpr TextPair kTooLong = {"これ以上文字を追加できません。", "Cannot write kana more."};
constexpr int kPictureSize = 24;

QString joined(const std::vector<std::string>& texts)
{
    std::string text;
    for (const std::string& part : texts) {
        if (!text.empty())
            text += ' ';
        text += part;
    }
    return fromUtf8(text);
}

} // namespace

// Joins the names of the signs with single spaces. Null entries are passed over and leave no
// double space.
std::string HarmonyInputData::getText() const
{
    std::string text;
    for (const DiWord* entry : m_entries) {
        if (!entry)
            continue;
        if (!text.empty())
            text += ' ';
        text += entry->name;
    }
    return text;
}

// Builds the text line with its three command buttons, then the sign buttons from the table. The
// caret is kept by reference and must outlive the dialog.
DgAnyHarmony::DgAnyHarmony(SignEntry& caret, QWidget* parent) : DgDialog(parent), m_caret(caret)
{
    setWindowTitle(text("コード", "Chord Symbol"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_text = new QLineEdit(this);
    m_text->setReadOnly(true);
    name(m_text, 1004, windowTitle());
    top->addWidget(m_text, 1);
    auto* box = new QDialogButtonBox(Qt::Vertical, this);
    auto* input = box->addButton(QString(), QDialogButtonBox::AcceptRole);
    labelButton(mnemonics, input, 1, text("入力", "Input"));
    // Enter means Input; the sign buttons give up auto-default below so that they do not take it
    // over.
    input->setDefault(true);
    auto* cancel = box->addButton(QString(), QDialogButtonBox::RejectRole);
    labelButton(mnemonics, cancel, 2, text("キャンセル", "Cancel"));
    auto* back = box->addButton(QString(), QDialogButtonBox::ActionRole);
    labelButton(mnemonics, back, 10036, text("戻る", "back"));
    top->addWidget(box);
    layout->addLayout(top);
    connect(input, &QPushButton::clicked, this, &DgAnyHarmony::accept);
    connect(cancel, &QPushButton::clicked, this, &DgAnyHarmony::reject);
    connect(back, &QPushButton::clicked, this, &DgAnyHarmony::onBack);

    auto* columns = new QHBoxLayout;
    std::array<QVBoxLayout*, kColumnCount> groups{};
    for (auto& group : groups) {
        auto* frame = new QGroupBox(this);
        group = new QVBoxLayout(frame);
        columns->addWidget(frame, 0, Qt::AlignTop);
    }
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    for (const HarmonyButton& entry : kButtons) {
        auto* button = new QPushButton(this);
        const QString label = fromUtf8(pickText(entry.caption));
        // The last sign tells the buttons apart: for a rest it is the rest itself, not the leading
        // dot 5 that all rests share.
        const Sign& shown = entry.signs[static_cast<std::size_t>(entry.count - 1)];
        const SymbolCode code = makeSymbolCode(shown.kind, shown.row, shown.column);
        if (sign_picture::hasPicture(code)) {
            button->setIcon(sign_picture::icon(code));
            button->setIconSize(QSize(kPictureSize, kPictureSize));
        } else {
            button->setText(label);
        }
        name(button, entry.id, label);
        // A button with a picture shows no text, so the caption stays available as its tooltip.
        button->setToolTip(label);
        button->setAutoDefault(false);
        groups[static_cast<std::size_t>(entry.column)]->addWidget(button);
        // Keeping a reference to `entry` is possible because kButtons has static storage and lives
        // as long as the program.
        connect(button, &QPushButton::clicked, this, [this, &entry, &dictionary] {
            HarmonyInputData element;
            for (int i = 0; i < entry.count; ++i) {
                const Sign& sign = entry.signs[static_cast<std::size_t>(i)];
                // Without a loaded dictionary the entry is null; getText() and codes() both skip
                // such entries.
                element.add(dictionary.isLoaded() ? dictionary.getEntry(sign.kind, sign.row, sign.column) : nullptr);
            }
            appendElement(element);
        });
    }
    layout->addLayout(columns);
}

QPushButton* DgAnyHarmony::button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

// Adds an element whole or not at all; when refused, the earlier elements and the text stay as
// they are.
void DgAnyHarmony::appendElement(const HarmonyInputData& element)
{
    const QString added = fromUtf8(element.getText());
    // The joining space is not counted: with 45 characters shown, 4 more make 49 and pass, 5 more
    // make 50 and are refused.
    if (added.size() + m_text->text().size() >= kTextLimit) {
        platform::MsgBox::show(pickText(kTooLong));
        return;
    }
    m_elements.push_back(std::make_unique<HarmonyInputData>(element));
    updateText();
}

// Rebuilds the whole line from the elements instead of editing it, so adding and going back cannot
// let the two drift apart.
void DgAnyHarmony::updateText()
{
    std::vector<std::string> texts;
    for (const auto& element : m_elements)
        texts.push_back(element->getText());
    m_text->setText(joined(texts));
}

// Takes back one button press, not one sign: after 13 all three of its signs go. Does nothing when
// the list is empty.
void DgAnyHarmony::onBack()
{
    if (m_elements.empty())
        return;
    m_elements.pop_back();
    updateText();
}

// Flattens the elements in press order: C and then 7 give three codes, the root, the number sign
// and the digit.
std::vector<SymbolCode> DgAnyHarmony::codes() const
{
    std::vector<SymbolCode> codes;
    for (const auto& element : m_elements)
        for (const DiWord* entry : element->entries())
            if (entry)
                codes.push_back(entry->code);
    return codes;
}

// Enters the symbol before closing. With no signs chosen the caret is left alone and the dialog
// simply closes.
void DgAnyHarmony::accept()
{
    const std::vector<SymbolCode> signs = codes();
    // A refused symbol stays in the box for the user to change or cancel.
    if (!signs.empty() && !m_caret.inputSymbols(signs))
        return;
    DgDialog::accept();
}
