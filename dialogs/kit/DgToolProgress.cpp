/*
 * Keeps a window alive while a conversion tool runs and passes on a wish to stop. The converter
 * calls begin, then keepWaiting repeatedly, then end. Events are processed inside begin and
 * keepWaiting, so Cancel is noticed only as often as the converter asks.
 */
#include "dialogs/kit/DgToolProgress.h"

#include "platform/locale/Locale.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

DgToolProgress::DgToolProgress(QWidget* parent)
    : QDialog(parent)
    , m_title(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(platform::isJapaneseLocale() ? "キャンセル" : "Cancel", this))
{
    setModal(true);
    // No known end: the bar moves to show that the tool is still at work.
    m_bar->setRange(0, 0);
    m_bar->setAccessibleName(platform::isJapaneseLocale() ? "変換中" : "Converting");
    m_cancel->setAccessibleName(platform::isJapaneseLocale() ? "変換を中止" : "Stop the conversion");
    m_cancel->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, &DgToolProgress::reject);
}

void DgToolProgress::begin(const std::string& title)
{
    // Clears a cancel left from an earlier run, so the window can be used again.
    m_cancelled = false;
    const QString text = QString::fromStdString(title);
    setWindowTitle(text);
    m_title->setText(text);
    setAccessibleName(text);
    show();
    m_cancel->setFocus();
    QCoreApplication::processEvents();
}

bool DgToolProgress::keepWaiting()
{
    // Handles pending events for at most 50 ms and returns sooner when there are none, so it does
    // not pace the caller's loop.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return !m_cancelled;
}

void DgToolProgress::end()
{
    hide();
}

// Only sets the flag; the window stays until end hides it.
void DgToolProgress::reject()
{
    m_cancelled = true;
}
