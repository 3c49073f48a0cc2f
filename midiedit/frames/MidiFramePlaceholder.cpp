/*
 * Shows the document's event count in a label and refreshes it on the document's updated signal.
 * The closed notice is posted from the destructor, so it goes out however the window ends, with
 * the window kind as its value. The document is held by reference and must stay alive as long as
 * refresh can run.
 */
#include "midiedit/frames/MidiFramePlaceholder.h"

#include "midiedit/document/CDwScrDoc.h"
#include "midiedit/MidiEditState.h"
#include "midiedit/frames/FrameMessages.h"
#include "platform/strings/StringTable.h"

#include <QApplication>
#include <QLabel>

MidiFramePlaceholder::MidiFramePlaceholder(int kind, CDwScrDoc& document, QObject* mainFrame, QWidget* parent)
    : QMdiSubWindow(parent), m_kind(kind), m_document(document), m_mainFrame(mainFrame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title = QString::fromStdString(platform::StringTable::load(
        kind == kListWindow ? midiedit_state::kListWindow : midiedit_state::kPianoRoll));
    setWindowTitle(title);
    setAccessibleName(title);
    m_text = new QLabel(this);
    m_text->setAccessibleName(title);
    m_text->setFocusPolicy(Qt::StrongFocus);
    setWidget(m_text);
    // With this window as the context object, Qt drops the connection when the window is
    // destroyed, so the lambda cannot outlive it.
    connect(&document, &CDwScrDoc::updated, this, [this] { refresh(); });
    refresh();
}

MidiFramePlaceholder::~MidiFramePlaceholder()
{
    if (m_mainFrame)
        QApplication::postEvent(m_mainFrame, new FrameMessageEvent(kMidiFrameClosed, static_cast<std::uintptr_t>(m_kind), 0));
}

void MidiFramePlaceholder::refresh()
{
    const QString text = QStringLiteral("%1 / %2 events").arg(windowTitle()).arg(m_document.stream.MmsDataRecCount());
    m_text->setText(text);
    m_text->setAccessibleDescription(text);
}
