/*
 * Separates what can be typed from what is accepted: the spin box itself has a wide range, while
 * stepping and take() keep to the narrower m_lowest to m_highest.
 */
#include "dialogs/kit/RangeSpinBox.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/kit/PaletteText.h"
#include "platform/msgbox/MsgBox.h"

#include <algorithm>

namespace {

constexpr TextPair kRange = {"%1 から %2 までの整数を入力してください。", "Enter an integer between %1 and %2."};

// Room to type a number outside the range, so that OK can say what is wrong.
constexpr int kTypedLimit = 9999;

} // namespace

RangeSpinBox::RangeSpinBox(int lowest, int highest, QWidget* parent)
    : QSpinBox(parent), m_lowest(lowest), m_highest(highest)
{
    // For a range of 1 to 20 the box admits -9999 to 9999, so 25 can be typed and take() can
    // refuse it. Ends beyond that limit widen the range further.
    setRange(std::min(-kTypedLimit, lowest), std::max(kTypedLimit, highest));
}

void RangeSpinBox::stepBy(int steps)
{
    // A typed value outside the range comes back to its nearest end: in 1 to 20, one step down
    // from 25 gives 24, which is clamped to 20.
    setValue(std::clamp(value() + steps, m_lowest, m_highest));
    selectAll();
}

QAbstractSpinBox::StepEnabled RangeSpinBox::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (value() > m_lowest)
        enabled |= StepDownEnabled;
    if (value() < m_highest)
        enabled |= StepUpEnabled;
    return enabled;
}

bool RangeSpinBox::take(int& value)
{
    bool number = false;
    // The text is read instead of value(), so an empty or half-typed field counts as no number.
    // The caller's variable is written only on success.
    const int typed = text().trimmed().toInt(&number);
    if (number && typed >= m_lowest && typed <= m_highest) {
        value = typed;
        return true;
    }
    platform::MsgBox::show(rangeMessage(m_lowest, m_highest));
    setFocus();
    selectAll();
    return false;
}

std::string RangeSpinBox::rangeMessage(int lowest, int highest)
{
    using namespace dialog_kit;
    return toUtf8(fromUtf8(pickText(kRange)).arg(lowest).arg(highest));
}
