#pragma once

// Keeps a stream's cursor and puts it back when it goes out of scope; used
// around read-only walks. It must not outlive structural changes of the
// stream made while it is held.

class CStream;

class CCurStream {
public:
    CCurStream() = default;
    explicit CCurStream(CStream* stream);
    virtual ~CCurStream();
    CCurStream(const CCurStream&) = delete;
    CCurStream& operator=(const CCurStream&) = delete;

    void BackupCur(CStream* stream);
    void RestoreCur(CStream* stream);

private:
    CStream* m_pStream = nullptr;
    long m_currentPage = 0;
    long m_saveBase = 1;
    long m_dataBase = 1;
    long m_showBase = 1;
    long m_index = -1;
    bool m_basesKnown = true;
};
