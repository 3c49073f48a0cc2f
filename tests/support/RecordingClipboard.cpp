/*
 * Swaps a recording clipboard in as the backend and keeps the replaced one in the holder, whose
 * destructor puts it back.
 */
#include "support/RecordingClipboard.h"

std::unique_ptr<RecordingClipboard::Holder> RecordingClipboard::install()
{
    auto holder = std::make_unique<Holder>();
    holder->clipboard = std::make_shared<RecordingClipboard>();
    holder->previous = platform::Clipboard::useBackend(holder->clipboard);
    return holder;
}
