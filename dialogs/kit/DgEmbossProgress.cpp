/*
 * Shows how many pages of an embossing job have gone out and records a wish to stop. The job calls
 * begin, then pagesSent after each page, then end. Both begin and pagesSent process events, which
 * is how a click on Cancel gets through; the flag it sets comes back as false from pagesSent.
 */
#include "dialogs/kit/DgEmbossProgress.h"

#include "dialogs/kit/DialogKit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace dialog_kit;

DgEmbossProgress::DgEmbossProgress(QWidget* parent)
    : QDialog(parent)
    , m_pages(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(text("キャンセル(&C)", "&Cancel"), this))
{
    setWindowTitle(text("点字印刷", "Braille Print"));
    setAccessibleName(windowTitle());
    setModal(true);
    m_cancel->setAccessibleName(text("点字印刷を中止", "Stop braille printing"));
    m_cancel->setDefault(true);
    m_pages->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, &DgEmbossProgress::reject);
}

void DgEmbossProgress::begin(int pages)
{
    m_total = pages;
    m_cancelled = false;
    // The maximum is at least 1, because Qt shows a range of 0 to 0 as a busy bar.
    m_bar->setRange(0, std::max(pages, 1));
    showSent(0);
    show();
    m_cancel->setFocus();
    QCoreApplication::processEvents();
}

bool DgEmbossProgress::pagesSent(int sent)
{
    showSent(sent);
    QCoreApplication::processEvents();
    return !m_cancelled;
}

void DgEmbossProgress::end()
{
    hide();
}

// Does not call the base class, so the window stays up until the job calls end.
void DgEmbossProgress::reject()
{
    m_cancelled = true;
}

void DgEmbossProgress::showSent(int sent)
{
    // Japanese names the total first; the numbered markers let both wordings take the arguments in
    // the same order.
    const QString pages = text("%2ページ中%1ページを出力しました", "%1 of %2 pages sent")
                              .arg(sent)
                              .arg(m_total);
    m_pages->setText(pages);
    m_bar->setValue(sent);
    m_bar->setAccessibleName(pages);
}
