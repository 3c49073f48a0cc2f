#pragma once

// The document a conversion writes into, as the converter sees it: the score
// it converts, the song stream that receives the records, and the views that
// show the song. The MIDI song document implements it; tests use an
// in-memory one.

class CStream;
class Score;

class SongDocument {
public:
    virtual ~SongDocument() = default;

    // The document's score; null when it has none.
    virtual Score* getScore() = 0;
    // The main song stream, which the sequencer plays.
    virtual CStream& songStream() = 0;
    // Empties the three song streams (main song, measure map, second stream).
    virtual void clearSongStreams() = 0;
    // Tells every view of the document that the song changed.
    virtual void updateAllViews() = 0;
};
