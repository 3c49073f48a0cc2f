#pragma once

// The event-kind filters of the event list in their fixed order, each with
// the song store's filter constant and its English name.

#include <array>
#include <string_view>

class CEventBit;

namespace event_list {

struct EventFilterRow {
    const CEventBit* filter;
    std::string_view name;
};

const std::array<EventFilterRow, 40>& eventFilterTable();
// The first row whose filter shares a bit with the set; -1 for none.
int findFilterRow(const CEventBit& bits);

}  // namespace event_list
