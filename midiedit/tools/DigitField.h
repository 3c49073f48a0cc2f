#pragma once

// A number display of the play panel (measure, beat, offset, tempo): the
// panel's text drawn with CBitmapNum. A screen reader reads its name and the
// number as its value, and hears when the number changes.

#include <QWidget>

#include <string>

class DigitField : public QWidget {
    Q_OBJECT
public:
    explicit DigitField(QWidget* parent = nullptr);

    // The panel's text ("%5d_" and the like); the value is its number.
    void setValueText(const std::string& text);
    QString valueText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_text;
};
