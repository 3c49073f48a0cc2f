#pragma once

// A self-contained song: its file name, header values, phrase stream, measure
// map, buffer stream, player and recorder, and the window it registered for
// notices.

#include "libs/dwmms/CAeString.h"
#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CPlayMidi.h"
#include "libs/dwmms/CRecMidi.h"
#include "libs/dwmms/CSong.h"
#include "libs/dwmms/CStream.h"
#include "platform/notify/Notify.h"

class CMothSong {
public:
    CMothSong();
    virtual ~CMothSong();
    CMothSong(const CMothSong&) = delete;
    CMothSong& operator=(const CMothSong&) = delete;

    CStream* GetPhrsStream() { return &m_phrase; }
    CMeasure* GetMeasStream() { return &m_measure; }
    CStream* GetBuffStream() { return &m_buffer; }
    const CSong& GetSong() const { return m_song; }
    const char* GetFileName() const { return m_fileName; }

    // A given path becomes the song's file name; null uses the name it has.
    // The reader's or writer's result: 0, or an error code (-105 without any name).
    int LoadSMF(const char* path);
    int SaveSMF(const char* path);
    void ClearSong();

    int StartPlay() { return m_player.MidStartPlay(); }
    int StopPlay() { return m_player.MidStopPlay(); }
    int StartRec() { return m_recorder.MidStartRec(); }
    int StopRec() { return m_recorder.MidStopRec(); }

    int RequestCallback(platform::WindowHandle window);
    int CancelCallback();

private:
    CAeString m_fileName;
    CSong m_song;
    CStream m_phrase;
    CMeasure m_measure;
    CStream m_buffer;
    CRecMidi m_recorder;
    CPlayMidi m_player;
    platform::WindowHandle m_window = 0;
};
