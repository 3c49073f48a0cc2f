/*
 * Paints one text as bitmap digits and offers its number to assistive tools; a changed text
 * schedules a repaint and, while accessibility is active, a value event.
 */
#include "midiedit/tools/DigitField.h"

#include "midiedit/MidiAccessibility.h"
#include "midiedit/tools/CBitmapNum.h"

#include <QAccessible>
#include <QPainter>

DigitField::DigitField(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(70, CBitmapNum::kHeight + 4);
    installMidiAccessibility(this);
}

void DigitField::setValueText(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, valueText().toDouble());
        QAccessible::updateAccessibility(&changed);
    }
}

QString DigitField::valueText() const
{
    // "  12_" becomes "12". The underscore goes first, so that spaces standing before it are
    // trimmed too.
    return QString::fromStdString(m_text).remove(QLatin1Char('_')).trimmed();
}

void DigitField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CBitmapNum digits;
    digits.rect = rect();
    digits.drawText(painter, m_text);
}
