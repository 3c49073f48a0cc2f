/*
 * Gives the song header class its out-of-line virtual destructor.
 */
#include "libs/dwmms/CSong.h"

CSong::~CSong() = default;
