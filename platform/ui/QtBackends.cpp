/*
 * Passes Qt implementations for message boxes and the clipboard to their facades as shared
 * pointers and sets up queued notice delivery.
 */
#include "platform/ui/QtBackends.h"

#include "platform/clipboard/Clipboard.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/ui/QtClipboard.h"
#include "platform/ui/QtMsgBox.h"
#include "platform/ui/QtNotify.h"

#include <memory>

namespace platform {

void installQtBackends()
{
    MsgBox::useBackend(std::make_shared<QtMsgBox>());
    installQtNoticeDelivery();
    Clipboard::useBackend(std::make_shared<QtClipboard>());
}

} // namespace platform
