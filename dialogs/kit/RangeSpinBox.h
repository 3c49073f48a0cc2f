#pragma once

// A whole-number field with its spin buttons for a value that must lie in a
// range: any number can be typed and is checked when the dialog is
// confirmed, with the message that names both ends; the arrow keys and the
// buttons stop at the ends of the range.

#include <QSpinBox>

#include <string>

class RangeSpinBox final : public QSpinBox {
public:
    RangeSpinBox(int lowest, int highest, QWidget* parent = nullptr);

    int lowest() const { return m_lowest; }
    int highest() const { return m_highest; }

    // The typed value when it is a whole number in the range; otherwise shows
    // the range message, selects the field's text and answers false.
    bool take(int& value);

    // "Enter an integer between <lowest> and <highest>." in the interface's language.
    static std::string rangeMessage(int lowest, int highest);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_lowest;
    int m_highest;
};
