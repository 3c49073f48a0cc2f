/*
 * Copies a stream's cursor fields out under the stream's lock and writes them back when the object
 * dies; with a null stream both steps do nothing.
 */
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
    // Callers such as CMeasure::OpenBeatMan already hold this lock, so it has to be one that the
    // same thread can take again.
    std::scoped_lock lock(*stream);
    m_currentPage = stream->m_currentPage;
    m_saveBase = stream->m_saveBase;
    m_dataBase = stream->m_dataBase;
    m_showBase = stream->m_showBase;
    m_index = stream->m_index;
    m_basesKnown = stream->m_basesKnown;
}

void CCurStream::RestoreCur(CStream* stream)
{
    if (!stream)
        return;
    std::scoped_lock lock(*stream);
    stream->m_currentPage = m_currentPage;
    stream->m_saveBase = m_saveBase;
    stream->m_dataBase = m_dataBase;
    stream->m_showBase = m_showBase;
    stream->m_basesKnown = m_basesKnown;
    stream->m_index = m_index;
}
