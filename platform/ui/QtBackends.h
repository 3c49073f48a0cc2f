#pragma once

// The Qt backends of the platform layers, installed once at start-up by the
// program and the UI test programs: message boxes as spoken Qt boxes, and
// notices delivered on the application's event loop.

namespace platform {

void installQtBackends();

} // namespace platform
