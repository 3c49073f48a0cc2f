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

using namespace dialog_kit;

namespace {

struct Sign {
    int kind;
    int row;
    int column;
};

struct HarmonyButton {
    int column;   // the group box the button stands in
    int id;
    TextPair caption;
    std::array<Sign, 3> signs;
    int count;
};

enum Column { kRoots, kAnalysis, kAccidentals, kQualities, kNumbers, kSigns, kNotes, kRests, kColumnCount };

constexpr Sign kNumberSign = {eDNumberMode, 0, 0};
constexpr Sign kDot5 = {eDContinue, 0, 0};

constexpr HarmonyButton one(int column, int id, TextPair caption, int kind, int row, int sign)
{
    return {column, id, caption, {Sign{kind, row, sign}}, 1};
}
constexpr HarmonyButton number(int id, TextPair caption, int digit)
{
    return {kNumbers, id, caption, {kNumberSign, Sign{eDNumber, 0, digit}}, 2};
}
constexpr HarmonyButton twoDigits(int id, TextPair caption, int tens, int units)
{
    return {kNumbers, id, caption, {kNumberSign, Sign{eDNumber, 0, tens}, Sign{eDNumber, 0, units}}, 3};
}
constexpr HarmonyButton rest(int id, TextPair caption, int value)
{
    return {kRests, id, caption, {kDot5, Sign{eDRest, 0, value}}, 2};
}

constexpr HarmonyButton kButtons[] = {
    one(kRoots, 10007, {"C", "C"}, eDHarmony, 0, 15),
    one(kRoots, 10008, {"D", "D"}, eDHarmony, 0, 16),
    one(kRoots, 10009, {"E", "E"}, eDHarmony, 0, 17),
    one(kRoots, 10010, {"F", "F"}, eDHarmony, 0, 18),
    one(kRoots, 10011, {"G", "G"}, eDHarmony, 0, 19),
    one(kRoots, 10012, {"A", "A"}, eDHarmony, 0, 20),
    one(kRoots, 10013, {"B", "B"}, eDHarmony, 0, 21),
    one(kAccidentals, 10014, {"シャープ", "sharp"}, eDHarmony, 0, 4),
    one(kAccidentals, 10015, {"フラット", "flat"}, eDHarmony, 0, 5),
    one(kQualities, 10016, {"マイナー", "minor"}, eDHarmony, 0, 0),
    one(kQualities, 10017, {"メジャー", "major"}, eDHarmony, 0, 1),
    one(kQualities, 10018, {"ディミニッシュト", "diminished"}, eDHarmony, 0, 6),
    one(kQualities, 10019, {"サスペンデッドフォー", "suspended 4th"}, eDHarmony, 0, 8),
    one(kQualities, 10020, {"サスペンデッドツー", "suspended 2nd"}, eDHarmony, 0, 7),
    one(kQualities, 10021, {"オーグメンテッド", "augmented"}, eDHarmony, 0, 10),
    one(kQualities, 10022, {"アディショナル", "add"}, eDHarmony, 0, 9),
    number(10023, {"7", "7"}, 7),
    number(10044, {"5", "5"}, 5),
    number(10025, {"9", "9"}, 9),
    number(10026, {"6", "6"}, 6),
    number(10027, {"4", "4"}, 4),
    number(10028, {"2", "2"}, 2),
    twoDigits(10029, {"11", "11"}, 1, 1),
    twoDigits(10030, {"13", "13"}, 1, 3),
    one(kSigns, 10031, {"左カッコ", "left bracket"}, eDHarmony, 0, 11),
    one(kSigns, 10032, {"右カッコ", "right bracket"}, eDHarmony, 0, 12),
    one(kSigns, 10033, {"オン", "on"}, eDHarmony, 0, 13),
    one(kSigns, 10034, {"+", "plus"}, eDHarmony, 0, 2),
    one(kSigns, 10035, {"－", "minus"}, eDHarmony, 0, 3),
    one(kNotes, 10053, {"ぜん音符の長さ", "whole note value"}, eDNote, 8, 0),
    one(kNotes, 10037, {"にぶ音符の長さ", "half note value"}, eDNote, 8, 1),
    one(kNotes, 10038, {"しぶ音符の長さ", "quarters note value"}, eDNote, 8, 2),
    one(kNotes, 10039, {"はちぶ音符の長さ", "8ths note value"}, eDNote, 8, 3),
    one(kNotes, 10040, {"16ぶ音符の長さ", "16th note value"}, eDNote, 8, 4),
    one(kNotes, 10041, {"32ぶ音符の長さ", "32nd note value"}, eDNote, 8, 5),
    one(kNotes, 10042, {"付点", "dot"}, eDDot, 0, 0),
    rest(10060, {"ぜん休符の長さ", "whole rest value"}, 0),
    rest(10054, {"にぶ休符の長さ", "half rest value"}, 1),
    rest(10055, {"しぶ休符の長さ", "4th rest value"}, 2),
    rest(10056, {"はちぶ休符の長さ", "8th rest value"}, 3),
    rest(10057, {"16ぶ休符の長さ", "16th rest value"}, 4),
    rest(10058, {"32ぶ休符の長さ", "32nd rest value"}, 5),
    one(kRests, 10059, {"付点", "dot"}, eDDot, 0, 0),
    one(kAnalysis, 10024, {"和声1", "harmonic analysis 1"}, eDHarmony, 0, 22),
    one(kAnalysis, 10043, {"和声2", "harmonic analysis 2"}, eDHarmony, 0, 23),
    one(kAnalysis, 10045, {"和声3", "harmonic analysis 3"}, eDHarmony, 0, 24),
    one(kAnalysis, 10046, {"和声4", "harmonic analysis 4"}, eDHarmony, 0, 25),
    one(kAnalysis, 10047, {"和声5", "harmonic analysis 5"}, eDHarmony, 0, 26),
    one(kAnalysis, 10048, {"和声6", "harmonic analysis 6"}, eDHarmony, 0, 27),
    one(kAnalysis, 10049, {"和声7", "harmonic analysis 7"}, eDHarmony, 0, 28),
    one(kAnalysis, 10050, {"トニカ", "tonic"}, eDHarmony, 0, 29),
    one(kAnalysis, 10051, {"ドミナント", "dominant"}, eDHarmony, 0, 30),
    one(kAnalysis, 10052, {"サブドミナント", "subdominant"}, eDHarmony, 0, 31),
};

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
        const Sign& shown = entry.signs[static_cast<std::size_t>(entry.count - 1)];
        const SymbolCode code = makeSymbolCode(shown.kind, shown.row, shown.column);
        if (sign_picture::hasPicture(code)) {
            button->setIcon(sign_picture::icon(code));
            button->setIconSize(QSize(kPictureSize, kPictureSize));
        } else {
            button->setText(label);
        }
        name(button, entry.id, label);
        button->setToolTip(label);
        button->setAutoDefault(false);
        groups[static_cast<std::size_t>(entry.column)]->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, &entry, &dictionary] {
            HarmonyInputData element;
            for (int i = 0; i < entry.count; ++i) {
                const Sign& sign = entry.signs[static_cast<std::size_t>(i)];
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

void DgAnyHarmony::appendElement(const HarmonyInputData& element)
{
    const QString added = fromUtf8(element.getText());
    if (added.size() + m_text->text().size() >= kTextLimit) {
        platform::MsgBox::show(pickText(kTooLong));
        return;
    }
    m_elements.push_back(std::make_unique<HarmonyInputData>(element));
    updateText();
}

void DgAnyHarmony::updateText()
{
    std::vector<std::string> texts;
    for (const auto& element : m_elements)
        texts.push_back(element->getText());
    m_text->setText(joined(texts));
}

void DgAnyHarmony::onBack()
{
    if (m_elements.empty())
        return;
    m_elements.pop_back();
    updateText();
}

std::vector<SymbolCode> DgAnyHarmony::codes() const
{
    std::vector<SymbolCode> codes;
    for (const auto& element : m_elements)
        for (const DiWord* entry : element->entries())
            if (entry)
                codes.push_back(entry->code);
    return codes;
}

void DgAnyHarmony::accept()
{
    const std::vector<SymbolCode> signs = codes();
    // A refused symbol stays in the box for the user to change or cancel.
    if (!signs.empty() && !m_caret.inputSymbols(signs))
        return;
    DgDialog::accept();
}
