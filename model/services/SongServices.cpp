/*
 * Keeps the registered song in one file-local pointer; without a fallback object, callers must
 * test for null.
 */
#include "model/services/SongServices.h"

namespace {
SongServices* s_current = nullptr;
}

SongServices* SongServices::current()
{
    return s_current;
}

void SongServices::install(SongServices* song)
{
    s_current = song;
}
