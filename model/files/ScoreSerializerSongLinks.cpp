// The links from the score and from its rests and notes to song records
// (class 20). A link record holds nothing but its class id: links are made
// again from the song, so only how many there are is stored.

#include "model/files/ScoreSerializer.h"

#include "model/files/CDWArchive.h"
#include "model/symbols/ScMMSRecord.h"

void ScoreSerializer::writeSongLinks(const SongLinks& links)
{
    m_archive.writeNewline();
    writeCount(links.size());
    for (const auto& link : links) {
        if (m_archive.writeObjectRef(link.get(), kMmsRecord))
            openRecord(kMmsRecord);
    }
}

void ScoreSerializer::writeSongLinkSlot()
{
    openRecord(kMmsRecord);
}

ScoreSerializer::SongLinks ScoreSerializer::readSongLinks()
{
    SongLinks links;
    const int count = m_archive.readWord();
    for (int i = 0; i < count; ++i) {
        expectNewObject(kMmsRecord, nullptr);
        skipClassWord();
        links.push_back(std::make_unique<ScMMSRecord>());
    }
    return links;
}

void ScoreSerializer::skipSongLinkSlot()
{
    // The symbol's own song link is reset; it is made again from the song.
    skipClassWord();
}
