/*
 * Starts a document with its channel, track and event filters set to their All values, links the
 * undo ring to it, and logs posted messages in a list.
 */
#include "support/MemoryMidiDocument.h"

#include <algorithm>

MemoryMidiDocument::MemoryMidiDocument()
{
    channels = ChannelBit_All;
    tracks = TrackBit_All;
    events = EventBit_All;
    undo.setDocument(this);
}

MemoryMidiDocument::~MemoryMidiDocument()
{
    // Runs in the destructor body, while the streams and all other members still exist.
    undo.clear();
}

void MemoryMidiDocument::postToMainFrame(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    posted.push_back({message, wParam, lParam});
}

void MemoryMidiDocument::markRegion(std::int32_t from, std::int32_t to, int include)
{
    setRegionStart(from, 0);
    setRegionEnd(to, 0, include);
}

std::vector<MemoryMidiDocument::Posted> MemoryMidiDocument::postedOf(std::uint32_t message) const
{
    std::vector<Posted> out;
    std::copy_if(posted.begin(), posted.end(), std::back_inserter(out),
        [message](const Posted& p) { return p.message == message; });
    return out;
}
