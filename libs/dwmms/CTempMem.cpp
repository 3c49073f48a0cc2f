/*
 * Replaces the buffer, releasing the old block before requesting the new one.
 */
#include "libs/dwmms/CTempMem.h"

#include <new>

void CTempMem::Alloc(long size)
{
    m_buffer.reset();
    m_size = 0;
    if (size <= 0)
        return;
    m_buffer.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(size)]());
    if (m_buffer)
        m_size = size;
}
