/*
 * Fills a dialog's controls once, on request or at the first show.
 */
#include "dialogs/kit/DgDialog.h"

void DgDialog::ensureInitialised()
{
    if (m_initialised)
        return;
    // Set first, so a nested call from onInitDialog returns at once.
    m_initialised = true;
    onInitDialog();
}

void DgDialog::showEvent(QShowEvent* event)
{
    ensureInitialised();
    QDialog::showEvent(event);
}
