/*
 * Creates the list's view after the base constructor, which was given null, and so does the base's
 * widget, filter and focus steps here.
 */
#include "midiedit/frames/CChSeFrame.h"

#include "midiedit/CStepView.h"

CChSeFrame::CChSeFrame(CDwScrDoc& document, QObject* mainFrame, QWidget* parent)
    : MidiChildFrame(nullptr, QString::fromLatin1(kCaption), kCloseValue, mainFrame, parent)
{
    m_view = new CStepView(&document);
    setWidget(m_view);
    m_view->installEventFilter(this);
    setFocusProxy(m_view);
}
