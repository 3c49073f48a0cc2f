#include "platform/ui/QtBackends.h"

#include "platform/msgbox/MsgBox.h"
#include "platform/ui/QtMsgBox.h"
#include "platform/ui/QtNotify.h"

#include <memory>

namespace platform {

void installQtBackends()
{
    MsgBox::useBackend(std::make_shared<QtMsgBox>());
    installQtNoticeDelivery();
}

} // namespace platform
