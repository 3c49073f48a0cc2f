#include "libs/dwmms/CTempMem.h"

#include <new>

void CTempMem::Alloc(long size)
{
    m_pBuffer.reset();
    m_lSize = 0;
    if (size <= 0)
        return;
    m_pBuffer.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(size)]());
    if (m_pBuffer)
        m_lSize = size;
}
