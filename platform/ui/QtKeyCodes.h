#pragma once

// Qt's keys as the program's key codes (platform/keys/VirtualKeys.h), through
// one table.

#include "platform/keys/VirtualKeys.h"

// The key code of a Qt key (a Qt::Key value); 0 for a key that has none.
int keyCodeOf(int qtKey);
