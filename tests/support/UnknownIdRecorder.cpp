/*
 * Swaps in a handler that appends to ids, and hands the previous one back on destruction.
 */
#include "support/UnknownIdRecorder.h"

#include <utility>

UnknownIdRecorder::UnknownIdRecorder()
    : m_previous(platform::StringTable::setUnknownIdHandler([this](int id) { ids.push_back(id); }))
{
}

UnknownIdRecorder::~UnknownIdRecorder()
{
    platform::StringTable::setUnknownIdHandler(std::move(m_previous));
}
