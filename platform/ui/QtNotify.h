#pragma once

// The Qt side of the notices: delivery on the application's event loop, and
// windows that die with a Qt object.

#include "platform/notify/Notify.h"

class QObject;

namespace platform {

// Hands every later notice to the event loop of the application's thread
// (queued while no application exists). Called once at start-up.
void installQtNoticeDelivery();

// Registers a window that is cancelled when `owner` is destroyed. Call it on
// the thread that owns `owner`.
WindowHandle registerNoticeWindow(NoticeHandler handler, QObject& owner);

} // namespace platform
