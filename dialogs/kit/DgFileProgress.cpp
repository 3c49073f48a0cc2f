/*
 * Turns a count of finished units into a bar of 1000 steps. The caller sets the size with
 * setTotal, clears the position with reset and calls step for each unit; rescale refits the count
 * when the remaining work changes midway.
 */
#include "dialogs/kit/DgFileProgress.h"

#include "dialogs/kit/DialogKit.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace dialog_kit;

DgFileProgress::DgFileProgress(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(text("処理中です。　しばらくお待ちください．．．", "It is under processing. Please wait..."));
    setAccessibleName(windowTitle());
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, kRange);
    m_bar->setValue(0);
    name(m_bar, 1538, windowTitle());
    layout->addWidget(m_bar);
}

void DgFileProgress::setTotal(int units)
{
    m_total = units;
    m_step = 1;
}

void DgFileProgress::reset()
{
    m_position = 0;
    m_shown = 0;
    m_bar->setValue(0);
}

void DgFileProgress::step()
{
    m_position = std::min(m_position + m_step, m_total);
    // Without a total there is nothing to show (and nothing to divide by).
    if (m_total <= 0)
        return;
    // Multiplied in 64 bits, since a position above about 2.1 million times 1000 overflows an int.
    const auto perMille = static_cast<int>(static_cast<long long>(m_position) * kRange / m_total);
    if (perMille > m_shown) {
        m_shown = perMille;
        m_bar->setValue(perMille);
        // A long load runs on this thread: paint the bar now.
        if (m_bar->isVisible())
            m_bar->repaint();
    }
}

// With 50 of 100 units done and 200 still to come, the factor is 4: the position becomes 200 of
// 400, still half. When nothing remains it returns early, which also avoids dividing by zero.
void DgFileProgress::rescale(int units)
{
    if (m_total == m_position)
        return;
    const int factor = units / (m_total - m_position);
    m_position *= factor;
    m_total = units + m_position;
}
