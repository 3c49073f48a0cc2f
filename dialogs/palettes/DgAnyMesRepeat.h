#pragma once

// The measure repeat palette: six forms of a measure-repeat sign with the
// numbers A and B. It checks the numbers, shows what is wrong with them and
// stays open, or enters the signs at the caret in one step.

#include "dialogs/kit/DgDialog.h"
#include "dialogs/kit/SignEntry.h"
#include "model/score/ConstantTables.h"

#include <optional>
#include <string_view>
#include <vector>

class QButtonGroup;
class QLineEdit;

namespace measure_repeat {

// The forms by their radio buttons, in the dialog's order.
enum Form {
    kRepeatPrevious = 1090,   // repeat the previous measure A times
    kBackAndPlay = 1112,      // go back A measures and play B measures
    kBack = 1133,             // go back A measures and play
    kFromTo = 1147,           // play from measure A to measure B again
    kOne = 1159,              // play measure A again
    kRest = 1160,             // rest A measures
};

// The signs of a form, or the message that refuses its numbers.
struct Outcome {
    std::vector<SymbolCode> codes;
    std::optional<TextPair> refusal;
};
Outcome codes(int form, int a, int b, int chordWritingMethod);

// The number an edit box reads: the decimal number at the start of the first
// `width` characters (blanks skipped, a sign allowed), 0 when there is none.
int leadingNumber(std::string_view text, std::size_t width);

} // namespace measure_repeat

class DgAnyMesRepeat : public DgDialog {
    Q_OBJECT
public:
    explicit DgAnyMesRepeat(SignEntry& caret, QWidget* parent = nullptr);

    QLineEdit* numberA() const { return m_a; }
    QLineEdit* numberB() const { return m_b; }
    void chooseForm(int form);

private:
    void onFormChanged();
    void onOk();

    SignEntry& m_caret;
    QButtonGroup* m_forms;
    QLineEdit* m_a;
    QLineEdit* m_b;
};
