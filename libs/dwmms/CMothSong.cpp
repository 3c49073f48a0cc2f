/*
 * Ties the song data, its measure map, the file reader and writer and the player together behind
 * load and save calls. LoadSMF empties the streams, reads the file, then builds the map and
 * rewinds the player, in that order, as the later steps work on the loaded phrase. The window
 * registered for notices is cancelled when the song object goes.
 */
#include "libs/dwmms/CMothSong.h"

#include "libs/dwmms/CChannelBit.h"
#include "libs/dwmms/CMessage.h"
#include "libs/dwmms/CSongLd.h"
#include "libs/dwmms/CSongSv.h"
#include "libs/dwmms/MidFunctions.h"
#include "libs/dwmms/SongStatus.h"

CMothSong::CMothSong()
{
    ClearSong();
}

CMothSong::~CMothSong()
{
    CancelCallback();
}

int CMothSong::LoadSMF(const char* path)
{
    // A null path reuses the name from the last load or save.
    if (path)
        m_fileName = path;
    ClearSong();
    if (!static_cast<const char*>(m_fileName))
        return SongStatus::FileError;
    CSongLd reader;
    reader.AttachStream(&m_phrase);
    reader.AttachSong(&m_song);
    // The result is only returned at the end, so the map and player are set up after a failed read
    // too.
    const int rc = reader.ReadPhrase(m_fileName);
    m_measure.OpenBeatMan(&m_phrase);
    MidSetLineFilter(static_cast<std::uint32_t>(ChannelBit_All.Line()));
    m_player.AttachStream(&m_phrase);
    m_player.MidReWindPlay();
    return rc;
}

int CMothSong::SaveSMF(const char* path)
{
    if (path)
        m_fileName = path;
    if (!static_cast<const char*>(m_fileName))
        return SongStatus::FileError;
    CSongSv writer;
    writer.AttachSong(&m_song);
    if (const int rc = writer.AttachStream(&m_phrase); rc != 0)
        return rc;
    return writer.WritePhrase(m_fileName, -1, -1);
}

void CMothSong::ClearSong()
{
    m_phrase.MmsClearStream();
    m_measure.MmsClearStream();
    m_buffer.MmsClearStream();
}

int CMothSong::RequestCallback(platform::WindowHandle window)
{
    m_window = window;
    return CMessage().RequestCallBack(window);
}

int CMothSong::CancelCallback()
{
    if (!m_window)
        return 0;
    const int rc = CMessage().CancelCallBack(m_window);
    m_window = 0;
    return rc;
}
