#include "platform/notify/Notify.h"
