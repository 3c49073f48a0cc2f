#include "midiedit/CTempoSlider.h"

#include "midiedit/MidiMessageEvent.h"

#include <QEvent>

CTempoSlider::CTempoSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setAccessibleName(tr("Tempo"));
}

void CTempoSlider::initTempo()
{
    lastPosition = 100;
    const QSignalBlocker block(this);
    setRange(0, 200);
    setSingleStep(1);
    setPageStep(10);
    setValue(100);
}

double CTempoSlider::tempoFactorOf(int p)
{
    if (p > 200)
        return 4.0;
    if (p < 0)
        return 0.25;
    if (p < 50)
        return 0.25 + p * 0.25 / 50;
    if (p < 100)
        return 0.5 + (p - 50) * 0.5 / 50;
    if (p < 150)
        return 1 + (p - 100) / 50.0;
    return 2 + (p - 150) * 2.0 / 50;
}

double CTempoSlider::tempoFactor() const
{
    return tempoFactorOf(value());
}

void CTempoSlider::reportPosition()
{
    const int position = value();
    if (position == lastPosition)
        return;
    lastPosition = position;
    if (QObject* target = parent())
        MidiMessageEvent::post(target, kPositionMessage, static_cast<std::uintptr_t>(position), 0);
}

bool CTempoSlider::event(QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
        reportPosition();
    return QSlider::event(e);
}
