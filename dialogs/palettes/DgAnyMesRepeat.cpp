/*
 * Turns a repeat form and the numbers A and B into the symbol codes of a measure repeat, or into a
 * message saying why the numbers do not fit. The checking and building sit in
 * measure_repeat::codes, which touches no widget; the dialog only gathers its arguments. On Input,
 * onOk reads both boxes with leadingNumber, passes them with the checked form and the caret's
 * chord writing method to codes, then shows the refusal or enters the codes. The radio buttons
 * carry the form values as their ids, so the checked id goes straight into the switch.
 */
#include "dialogs/palettes/DgAnyMesRepeat.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/kit/PaletteText.h"
#include "platform/msgbox/MsgBox.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cctype>
#include <string>

using namespace dialog_kit;

namespace measure_repeat {
namespace {

constexpr TextPair kBadRepeatCount = {"くりかえし回数が不正です。", "Incorrect repeat times."};
constexpr TextPair kTwice = {"くりかえし回数が2回のときは、1回を2度入力してください。",
    "If repeat times is 2, write once and once, not twice."};
constexpr TextPair kBadNumber = {"数が正しくありません。", "Incorrect number."};
constexpr TextPair kThreeDigits = {"入力は3桁までです。", "Input less than 1000."};
constexpr TextPair kEqualGoBack = {"A==Bのときは「A小節戻ってくり返す」を選んでください。",
    "If A==B, choose \"Go back A measure and play\"."};
constexpr TextPair kEqualPlayOne = {"A==Bならば「第A小節のみを繰り返す」を選んでください",
    "If A==B, choose \"Play A-th measue again\"."};
constexpr TextPair kShortRest = {"3小節以下の休みは小節数の全休符を書きます",
    "Less than 4 measures rest should be written by rests only, not use number. "};

// The digits stand in rows 0 (counts) and 1 (measure numbers); the signs
// around them in row 2, so that no digit reads as a sign.
constexpr int kCountRow = 0;
constexpr int kMeasureRow = 1;
constexpr int kSignRow = 2;
constexpr int kRepeatSign = 0;
constexpr int kRepeatSignMethod2 = 2;
constexpr int kNumberSign = 3;
constexpr int kBetweenSign = 4;
constexpr int kRestSign = 5;
// The first number refused: 999 still passes, 1000 does not.
constexpr int kLimit = 1000;

SymbolCode sign(int column)
{
    return makeSymbolCode(eDMeasureRepeat, kSignRow, column);
}

// Adds one code per decimal digit, highest first, with the digit as the column: 12 in row 0 gives
// columns 1 and 2. The callers refuse numbers below 1 first, so no minus sign reaches the
// subtraction and gives a negative column.
void appendDigits(std::vector<SymbolCode>& codes, int number, int row)
{
    for (char digit : std::to_string(number))
        codes.push_back(makeSymbolCode(eDMeasureRepeat, row, digit - '0'));
}

// The codes stay empty; onOk goes by the filled refusal alone.
Outcome refuse(const TextPair& message)
{
    return Outcome{{}, message};
}

} // namespace

// Each case refuses before it adds a sign, so a refusal carries no codes. The order of the tests
// picks the message when several fit: A = B = 1000 in kBackAndPlay gets kEqualGoBack, not
// kThreeDigits. Forms with one number ignore b, whatever the disabled box still holds.
Outcome codes(int form, int a, int b, int chordWritingMethod)
{
    const SymbolCode repeat = sign(chordWritingMethod == 2 ? kRepeatSignMethod2 : kRepeatSign);
    Outcome outcome;
    std::vector<SymbolCode>& out = outcome.codes;
    switch (form) {
    case kRepeatPrevious:
        if (a < 1)
            return refuse(kBadRepeatCount);
        if (a == 2)
            return refuse(kTwice);
        if (a >= kLimit)
            return refuse(kThreeDigits);
        out.push_back(repeat);
        // One repetition is the bare sign. From 3 on the count follows it: A = 12 gives repeat
        // sign, number sign, 1, 2.
        if (a >= 3) {
            out.push_back(sign(kNumberSign));
            appendDigits(out, a, kCountRow);
        }
        return outcome;
    case kBackAndPlay:
        if (a < 1 || b < 1 || a < b)
            return refuse(kBadNumber);
        if (a == b && a != 1)
            return refuse(kEqualGoBack);
        if (a >= kLimit || b >= kLimit)
            return refuse(kThreeDigits);
        if (a == 1 && b == 1)
            return Outcome{{repeat}, {}};
        // The second number sign marks where B begins; without it A = 12 and B = 4 would run
        // together as 124.
        out.push_back(sign(kNumberSign));
        appendDigits(out, a, kCountRow);
        out.push_back(sign(kNumberSign));
        appendDigits(out, b, kCountRow);
        return outcome;
    case kBack:
        if (a < 1)
            return refuse(kBadNumber);
        if (a >= kLimit)
            return refuse(kThreeDigits);
        if (a == 1)
            return Outcome{{repeat}, {}};
        out.push_back(sign(kNumberSign));
        appendDigits(out, a, kCountRow);
        return outcome;
    case kFromTo:
        if (a < 1 || b < 1 || b < a)
            return refuse(kBadNumber);
        if (a >= kLimit || b >= kLimit)
            return refuse(kThreeDigits);
        if (a == b)
            return refuse(kEqualPlayOne);
        out.push_back(sign(kNumberSign));
        appendDigits(out, a, kMeasureRow);
        out.push_back(sign(kBetweenSign));
        appendDigits(out, b, kMeasureRow);
        return outcome;
    case kOne:
        if (a < 1)
            return refuse(kBadNumber);
        if (a >= kLimit)
            return refuse(kThreeDigits);
        // Only the digits' row tells this form from kBack: for A = 5 both give a number sign and a
        // 5, here from row 1, there from row 0.
        out.push_back(sign(kNumberSign));
        appendDigits(out, a, kMeasureRow);
        return outcome;
    case kRest:
        if (a < 1)
            return refuse(kBadNumber);
        if (a >= kLimit)
            return refuse(kThreeDigits);
        if (a == 2 || a == 3)
            return refuse(kShortRest);
        // Here the number stands before its sign, unlike in kRepeatPrevious: A = 4 gives number
        // sign, 4, rest sign, and A = 1 the rest sign alone.
        if (a >= 4) {
            out.push_back(sign(kNumberSign));
            appendDigits(out, a, kCountRow);
        }
        out.push_back(sign(kRestSign));
        return outcome;
    // Also reached when no radio button is checked, as checkedId() is then -1.
    default:
        return refuse(kBadNumber);
    }
}

// Stops at the first character that is no digit: "12x" gives 12, "x12" gives 0. The width counts
// bytes, blanks and sign included, so " 123" at width 3 gives 12. The sum has no overflow check
// and relies on short text; the dialog's boxes hold at most four characters.
int leadingNumber(std::string_view text, std::size_t width)
{
    text = text.substr(0, std::min(width, text.size()));
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

} // namespace measure_repeat

namespace {

struct FormRadio {
    int id;
    TextPair caption;
    bool usesB;
};

constexpr FormRadio kForms[] = {
    {measure_repeat::kRepeatPrevious, {"直前の小節をA回繰り返す", "Repeat previous A measures"}, false},
    {measure_repeat::kBackAndPlay, {"A小節戻ってそこからB小節繰り返す", "Go back A measures and play B measures"}, true},
    {measure_repeat::kBack, {"A小節戻って繰り返す", "Go back A measures and play"}, false},
    {measure_repeat::kFromTo, {"第A小節から第B小節までを繰り返す", "Play from A-th measure to B-th measure again"}, true},
    {measure_repeat::kOne, {"第A小節のみを繰り返す", "Play A-th measure again"}, false},
    {measure_repeat::kRest, {"A小節休む", "Rest A measures"}, false},
};

constexpr int kEditLength = 4;
constexpr std::size_t kWatchedDigits = 3;
constexpr std::size_t kReadDigits = 10;

// A number that reads as 0 (a lone 0, a letter first) disappears as it is typed.
void dropZero(QLineEdit* edit, const QString& text)
{
    // clear() emits textChanged again with an empty text, and the isEmpty test ends that second
    // call. A lone minus sign reads as 0 and goes too; a pasted "-5" stays and is left to codes.
    if (!text.isEmpty() && measure_repeat::leadingNumber(toUtf8(text), kWatchedDigits) == 0)
        edit->clear();
}

} // namespace

DgAnyMesRepeat::DgAnyMesRepeat(SignEntry& caret, QWidget* parent) : DgDialog(parent), m_caret(caret)
{
    setWindowTitle(text("小節のくりかえし", "Repeat Measure"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    // Both letters are reserved before any caption is added, because the Input and Cancel buttons
    // take them at the end.
    mnemonics.reserve(QLatin1Char('I'));
    mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);
    m_forms = new QButtonGroup(this);
    for (const FormRadio& form : kForms) {
        auto* radio = new QRadioButton(fromUtf8(pickText(form.caption)), this);
        name(radio, form.id, radio->text());
        radio->setText(mnemonics.add(radio->text()));
        m_forms->addButton(radio, form.id);
        layout->addWidget(radio);
    }
    auto* numbers = new QGroupBox(text("小節・回数", "Number"), this);
    numbers->setAccessibleName(numbers->title());
    auto* form = new QFormLayout(numbers);
    m_a = new QLineEdit(numbers);
    m_a->setMaxLength(kEditLength);
    form->addRow(buddyLabel(mnemonics, text("Aの数", "Number of A"), m_a, 1008), m_a);
    m_b = new QLineEdit(numbers);
    m_b->setMaxLength(kEditLength);
    form->addRow(buddyLabel(mnemonics, text("Bの数", "Number of B"), m_b, 1181), m_b);
    layout->addWidget(numbers);
    auto* buttons = new QDialogButtonBox(this);
    auto* input = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    labelReservedButton(input, 1, text("入力", "Input"), QLatin1Char('I'));
    input->setDefault(true);
    auto* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    labelReservedButton(cancel, 2, text("ｷｬﾝｾﾙ", "Cancel"), QLatin1Char('C'));
    layout->addWidget(buttons);

    connect(m_forms, &QButtonGroup::idClicked, this, &DgAnyMesRepeat::onFormChanged);
    connect(m_a, &QLineEdit::textChanged, this, [this](const QString& value) { dropZero(m_a, value); });
    connect(m_b, &QLineEdit::textChanged, this, [this](const QString& value) { dropZero(m_b, value); });
    connect(input, &QPushButton::clicked, this, &DgAnyMesRepeat::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it sets the state of box B, which must exist by then; from here on a form
    // is checked.
    chooseForm(measure_repeat::kRepeatPrevious);
}

// setChecked() does not emit idClicked, so box B is updated by a direct call. An id without a
// button leaves the checked form as it was.
void DgAnyMesRepeat::chooseForm(int form)
{
    if (QAbstractButton* radio = m_forms->button(form))
        radio->setChecked(true);
    onFormChanged();
}

void DgAnyMesRepeat::onFormChanged()
{
    const int checked = m_forms->checkedId();
    for (const FormRadio& form : kForms)
        if (form.id == checked)
            m_b->setEnabled(form.usesB);
}

void DgAnyMesRepeat::onOk()
{
    const int a = measure_repeat::leadingNumber(toUtf8(m_a->text()), kReadDigits);
    const int b = measure_repeat::leadingNumber(toUtf8(m_b->text()), kReadDigits);
    const measure_repeat::Outcome outcome =
        measure_repeat::codes(m_forms->checkedId(), a, b, m_caret.chordWritingMethod());
    if (outcome.refusal) {
        platform::MsgBox::show(pickText(*outcome.refusal));
        return;
    }
    // The dialog closes only when inputSymbols reports success; otherwise it stays open with the
    // numbers in place.
    if (m_caret.inputSymbols(outcome.codes))
        accept();
}
