#pragma once

// What the operating system reports about itself, where libraries choose a
// binding by it. This system never runs on Windows 9x; a test may make the
// platform report it, to exercise the binding that depends on it.

namespace platform {

bool isWindows9x();
void reportWindows9xForTests(bool reported);

} // namespace platform
