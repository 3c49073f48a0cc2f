#include "libs/dwmms/CCurStream.h"

#include "libs/dwmms/CStream.h"

CCurStream::CCurStream(CStream* stream)
{
    BackupCur(stream);
}

CCurStream::~CCurStream()
{
    if (m_pStream)
        RestoreCur(m_pStream);
}

void CCurStream::BackupCur(CStream* stream)
{
    m_pStream = stream;
    if (!stream)
        return;
    std::scoped_lock lock(*stream);
    m_lCurPage = stream->m_lCurPage;
    m_lSaveBase = stream->m_lSaveBase;
    m_lDataBase = stream->m_lDataBase;
    m_lShowBase = stream->m_lShowBase;
    m_lIndex = stream->m_lIndex;
}

void CCurStream::RestoreCur(CStream* stream)
{
    if (!stream)
        return;
    std::scoped_lock lock(*stream);
    stream->m_lCurPage = m_lCurPage;
    stream->m_lSaveBase = m_lSaveBase;
    stream->m_lDataBase = m_lDataBase;
    stream->m_lShowBase = m_lShowBase;
    stream->m_lIndex = m_lIndex;
}
