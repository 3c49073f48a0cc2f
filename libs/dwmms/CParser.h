#pragma once

// Prepares the notes of a song stream for staff notation: the parts in use
// and their clef ranges, duration ids from gates, the key in force, and the
// notes of one part and tick range grouped into chords and placed on the
// staff with their accidentals.

#include "libs/dwmms/tagAEFORM.h"

#include <cstdint>
#include <memory>

class CStream;
class CMeasure;

// One collected note. The record pointer points into the stream's pages and
// is valid until the stream changes; the last five words are set in the
// first entry of each chord only.
struct tagPARSETBL {
    tagAEFORM* pRec;
    std::int32_t flags;        // bit 0 first note of its chord, bit 1 last
    std::int32_t accidental;   // 0 none, 1 sharp, 2 flat, 3 natural, 4 double sharp, 5 double flat
    std::int32_t degree;       // staff position in steps from the middle line, up positive
    std::int32_t noteCount;
    std::int32_t durId;        // of the chord's longest note
    std::int32_t dots;
    std::int32_t seconds;      // 1 when two notes lie one degree apart
    std::int32_t accidentals;  // 1 when any note has an accidental
};

struct tagDURTBL {
    double threshold;  // ticks: the geometric mean of two neighbouring lengths
    std::int32_t durId;
    std::int32_t dots;
};

class CParser {
public:
    static constexpr int kMaxParts = 256;

    CParser();
    virtual ~CParser();
    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;

    void AttachStream(CStream* stream, CMeasure* measure);
    long GetActivePart(long mode);
    void GetNoteRange();
    void DefineDurId();
    const tagDURTBL* DefineDurId(long gate);
    void InsStaffEvent();
    int SeekInsPos();
    void GetMeasRegion(long measure, long* start, long* end);
    void GetCurrentKey(long tick);
    long PickupRegionNote(long from, long to, long part);
    void ExtractChord();
    void ParseChord(long first, long last);
    double GetDurIdVal(tagAEFORM* note);
    long NoteToDegree(tagAEFORM* note);
    long GetNoteAcc(tagAEFORM* note);
    long GetDegreePos(long note, long key);
    long GetNumActiveNote() const { return m_lNumActiveNote; }
    tagPARSETBL* GetParseTable() const { return m_pParseTbl.get(); }

    CStream* m_pStream = nullptr;
    CMeasure* m_pMeasure = nullptr;
    long m_lPartMode = 0;
    long m_lActivePart = 0;
    std::int32_t m_fPartUsed[kMaxParts] = {};
    std::uint16_t m_nClef[kMaxParts] = {};
    std::int32_t m_lKeySf[kMaxParts] = {};
    std::int32_t m_lKeyMode[kMaxParts] = {};
    long m_lNumActiveNote = 0;
    long m_lTblSize = 0;
    std::unique_ptr<tagPARSETBL[]> m_pParseTbl;

    static const tagDURTBL m_durtbl[10];
    // Low byte the signed degree within the octave, high byte the accidental code.
    static const std::int16_t (&m_accInfoMaj)[15][12];

private:
    long partOf(const tagAEFORM& r) const;
    bool growTable();
};
