/*
 * Builds the score window from a splitter with the score view and a label, and reports its own end
 * to the main frame. Closing deletes the frame, and the destructor then posts the notice.
 */
#include "app/CTenjiFrame.h"

#include "app/AppStrings.h"
#include "app/CDWSplitter.h"
#include "app/FrameMessages.h"
#include "app/ScorePreview.h"

#include <QApplication>
#include <QLabel>

CTenjiFrame::CTenjiFrame(QObject* mainFrame, QWidget* parent) : QMdiSubWindow(parent), m_mainFrame(mainFrame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title = QString::fromStdString(app_strings::load(app_strings::kScoreWindow));
    setWindowTitle(title);
    setAccessibleName(title);
    m_splitter = new CDWSplitter(this);
    m_view = new ScorePreview(m_splitter);
    m_lowerPane = new QLabel(m_splitter);
    m_lowerPane->setAccessibleName(QStringLiteral("Staff notation of the caret line"));
    m_splitter->addWidget(m_view);
    m_splitter->addWidget(m_lowerPane);
    setWidget(m_splitter);
    setFocusProxy(m_view);
}

CTenjiFrame::~CTenjiFrame()
{
    // The guarded pointer is null if the main frame went first. Posting, unlike sending, lets the
    // notice arrive after this destructor has finished.
    if (m_mainFrame)
        QApplication::postEvent(m_mainFrame, new FrameMessageEvent(kScoreFrameDestroyed, 0, 0));
}

void CTenjiFrame::resizeEvent(QResizeEvent* event)
{
    // The base class lays out the new size first; the splitter state is applied to that.
    QMdiSubWindow::resizeEvent(event);
    m_splitter->applyState();
}
