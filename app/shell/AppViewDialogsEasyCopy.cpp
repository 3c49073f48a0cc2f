// The main frame's modeless easy copy and easy paste windows.

#include "app/shell/AppViewDialogs.h"

#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "app/shell/CDotwenApp.h"
#include "app/shell/CMainFrame.h"
#include "dialogs/editing/DgEasyPaste.h"

namespace {

// The cast gives null when no shell service is installed or when it is not a CDotwenApp; the
// callers test for that.
CDotwenApp* application()
{
    return dynamic_cast<CDotwenApp*>(AppServices::shell.get());
}

QWidget* mainWindow()
{
    CDotwenApp* app = application();
    return app ? app->mainFrame() : nullptr;
}

void bringUp(QWidget& window)
{
    if (window.isVisible()) {
        window.raise();
        window.activateWindow();
    } else {
        window.show();
    }
}

} // namespace

// Null without an application or a score frame, so engine() and caret() hand null on to the window
// that asked.
CDotwenView* AppViewDialogs::currentView()
{
    CDotwenApp* app = application();
    return app && app->scoreFrame ? app->scoreFrame->scoreView() : nullptr;
}

Trans* AppViewDialogs::engine()
{
    CDotwenView* view = currentView();
    return view ? &view->trans() : nullptr;
}

const CaretMan* AppViewDialogs::caret()
{
    CDotwenView* view = currentView();
    return view ? view->caret() : nullptr;
}

void AppViewDialogs::activateMainWindow()
{
    if (QWidget* frame = mainWindow()) {
        frame->raise();
        frame->activateWindow();
    }
    // Focus goes to the view once the frame is active, so that typing lands in the score and not
    // in the easy copy or paste window.
    if (CDotwenView* view = currentView())
        view->setFocus();
}

DialogOutcome AppViewDialogs::easyCopy()
{
    // The QPointer turns null when the main frame deletes the window, so the next call makes a new
    // one.
    if (!m_easyCopy)
        m_easyCopy = new DgEasyCopy(*this, mainWindow());
    bringUp(*m_easyCopy);
    return DialogOutcome::Ok;
}

DialogOutcome AppViewDialogs::easyPaste()
{
    if (!m_easyPaste)
        m_easyPaste = new DgEasyPaste(*this, nullptr, mainWindow());
    // Handed over at each call, because the copy window may have been made or deleted since the
    // last one; it is null while easyCopy() has made none.
    m_easyPaste->setCopyWindow(m_easyCopy.data());
    bringUp(*m_easyPaste);
    return DialogOutcome::Ok;
}

bool AppViewDialogs::isEasyCopyShown() const
{
    return m_easyCopy && m_easyCopy->isVisible();
}

bool AppViewDialogs::isEasyPasteShown() const
{
    return m_easyPaste && m_easyPaste->isVisible();
}

void AppViewDialogs::markEasyCopy(EasyCopyMark mark)
{
    if (!isEasyCopyShown())
        return;
    switch (mark) {
    case EasyCopyMark::Start: m_easyCopy->setStartToCaret(); break;
    case EasyCopyMark::End: m_easyCopy->setEndToCaret(); break;
    case EasyCopyMark::EndAndCopy:
        // The end moves first, so that the copy covers the range up to the present caret.
        m_easyCopy->setEndToCaret();
        m_easyCopy->executeCopy();
        break;
    }
}
