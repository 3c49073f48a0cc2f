/*
 * Ties the progress window to a scope: the constructor hands it to the document and, if that slot
 * is free, to the layout, and the destructor withdraws it from both before ending it, so neither
 * is left holding it.
 */
#include "app/documents/FileProgressWindow.h"

#include "app/documents/CDotwenDoc.h"
#include "dialogs/kit/CommandDialogs.h"
#include "layout/LayoutRoomServices.h"
#include "model/ModelServices.h"

FileProgressWindow::FileProgressWindow(CDotwenDoc& document) : m_document(document)
{
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    if (!dialogs)
        return;
    m_progress = &dialogs->beginProgress();
    m_progress->setTotal(kTotal);
    m_progress->reset();
    // A window already shown (an embossing job) keeps its own.
    if (!layout_services::progress().get())
        m_layoutProgress.emplace(layout_services::progress(), m_progress);
    m_document.setProgress(m_progress);
}

FileProgressWindow::~FileProgressWindow()
{
    // Null when the constructor found no dialogs, so nothing was handed out.
    if (!m_progress)
        return;
    m_document.setProgress(nullptr);
    m_layoutProgress.reset();
    if (CommandDialogs* dialogs = CommandDialogs::slot.get())
        dialogs->endProgress();
}
