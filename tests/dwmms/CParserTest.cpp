/*
 * Checks the analysis that turns notes into notation: duration ids, spelling, chords, clefs, staff
 * records, current key and measure bounds. A parser works on the stream, and optionally the
 * measure map, given to AttachStream, and it keeps keys and clefs in arrays indexed by part. The
 * tests call GetActivePart before the clef and staff steps, and DefineDurId before chords are
 * collected, since later results build on these.
 */
#include "StoreFixture.h"

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CParser.h"

using Parser = StoreTest;

namespace {

// The number of sharps is signed, so -3 means three flats.
tagAEFORM keySig(long tick, int sharps, int minor = 0)
{
    tagAEFORM r{};
    r.setKind(AeKind::KeySignature);
    r.setTick(static_cast<std::int32_t>(tick));
    r.setI8(4, static_cast<std::int8_t>(sharps));
    r.setU8(5, static_cast<std::uint8_t>(minor));
    return r;
}

} // namespace

TEST_F(Parser, DurationIdsFromGates)
{
    struct Case {
        // The gates sit on both sides of the limits: 1663 still counts as id 2 without a dot,
        // while 1662 becomes id 3 with one. Very short gates, even 0, fall to the last id, 7.
        long gate, durId, dots;
    } cases[] = {{2352, 2, 1}, {2351, 2, 0}, {1663, 2, 0}, {1662, 3, 1}, {480, 4, 0},
                 {416, 4, 0}, {415, 5, 1}, {85, 6, 0}, {84, 7, 0}, {0, 7, 0}};
    CParser p;
    for (const Case& c : cases) {
        const tagDURTBL* e = p.DefineDurId(c.gate);
        EXPECT_EQ(e->durId, c.durId) << c.gate;
        EXPECT_EQ(e->dots, c.dots) << c.gate;
    }
    CStream s;
    insertAt(s, note(0, 60, 2352));
    tagAEFORM kept = note(10, 60, 2352);
    // An id that is already set wins over the gate: 2352 alone would give 2, but this record keeps
    // its 5.
    CStream::MmsSetDurId(&kept, 5);
    insertAt(s, kept);
    p.AttachStream(&s, nullptr);
    p.DefineDurId();
    tagAEFORM* r = nullptr;
    s.MmsReadSaveRec(1, &r);
    EXPECT_EQ(CStream::MmsGetDurId(r), 2);
    EXPECT_EQ(CStream::MmsGetDot(r), 1);
    s.MmsReadSaveRec(2, &r);
    EXPECT_EQ(CStream::MmsGetDurId(r), 5);
}

TEST_F(Parser, SpellingAndStaffDegree)
{
    CParser p;
    // Degrees are scale steps counted from C, and the key picks the spelling. Note 61 is D flat
    // (1) in three flats but C sharp (0) in two sharps. In seven sharps note 60 is written as B
    // sharp, one step below C, hence -1.
    EXPECT_EQ(p.GetDegreePos(61, -3), 1);
    EXPECT_EQ(p.GetDegreePos(61, 2), 0);
    EXPECT_EQ(p.GetDegreePos(59, 7), 6);
    EXPECT_EQ(p.GetDegreePos(60, 7), -1);
    EXPECT_EQ(p.GetDegreePos(60, 9), 0);  // outside -7..7 counts as C major
    tagAEFORM c4 = note(0, 60);
    tagAEFORM cis = note(0, 61);
    p.m_lKeySf[0] = -3;
    // D flat is not among the three flats of this key, so it needs a sign of its own. With two
    // sharps the key already covers C sharp and the result is 0.
    EXPECT_EQ(p.GetNoteAcc(&cis), 2);
    p.m_lKeySf[0] = 2;
    EXPECT_EQ(p.GetNoteAcc(&cis), 0);
    p.m_lKeySf[0] = 0;
    // Treble puts B4 on the middle line, bass D3, the third clef middle C.
    struct Case {
        std::uint16_t clef;
        long degree;
    } cases[] = {{0, -6}, {1, 6}, {2, 0}, {3, 0}};
    for (const Case& c : cases) {
        p.m_nClef[0] = c.clef;
        // Degrees count steps from the middle line: C4 lies six below B4 and six above D3.
        EXPECT_EQ(p.NoteToDegree(&c4), c.degree) << c.clef;
    }
}

TEST_F(Parser, ChordsAreSortedAndAnalysed)
{
    CStream s;
    // The chord goes in out of pitch order, so the sorted table below cannot come from insertion
    // order.
    insertAt(s, note(0, 67, 480));
    insertAt(s, note(0, 60, 960));
    insertAt(s, note(0, 64, 240));
    insertAt(s, note(480, 60));
    insertAt(s, note(480, 62));
    insertAt(s, note(480, 50, 480, 1));  // another part
    CParser p;
    p.AttachStream(&s, nullptr);
    p.GetActivePart(1);
    EXPECT_EQ(p.m_lActivePart, 2);
    p.DefineDurId();
    // Part 0 has five notes in this region. With -1 as the part the sixth, from the other part, is
    // counted too, and a region ending at 480 leaves out the notes that start there.
    ASSERT_EQ(p.PickupRegionNote(0, 960, 0), 5);
    tagPARSETBL* t = p.GetParseTable();
    EXPECT_EQ(t[0].pRec->noteNumber(), 60);
    EXPECT_EQ(t[1].pRec->noteNumber(), 64);
    EXPECT_EQ(t[2].pRec->noteNumber(), 67);
    // Flag 1 marks the lowest note of a chord and 2 the highest, so an inner note has neither.
    EXPECT_EQ(t[0].flags, 1);
    EXPECT_EQ(t[1].flags, 0);
    EXPECT_EQ(t[2].flags, 2);
    EXPECT_EQ(t[0].noteCount, 3);
    EXPECT_EQ(t[0].durId, 3);  // the half note is the longest
    EXPECT_EQ(t[0].seconds, 0);
    EXPECT_EQ(t[3].noteCount, 2);
    // 60 and 62 are neighbouring steps and count as one second. The thirds of the first chord give
    // none.
    EXPECT_EQ(t[3].seconds, 1);
    EXPECT_EQ(p.PickupRegionNote(0, 960, -1), 6);
    EXPECT_EQ(p.PickupRegionNote(0, 480, 0), 3);
}

TEST_F(Parser, ClefRangeFromTheAverageNote)
{
    CStream s;
    insertAt(s, note(0, 58));
    insertAt(s, note(1, 60));  // part 0 averages 59
    insertAt(s, note(0, 59, 480, 1));
    insertAt(s, note(1, 61, 480, 1));  // part 1 averages 60
    CParser p;
    p.AttachStream(&s, nullptr);
    p.GetActivePart(1);
    p.GetNoteRange();
    // The two averages lie on either side of the limit: 59 gets the bass clef (1), 60 the treble
    // clef (0).
    EXPECT_EQ(p.m_nClef[0], 1);
    EXPECT_EQ(p.m_nClef[1], 0);
    p.InsStaffEvent();
    // Each of the two active parts gets one staff record, with the clef in byte 12 and the part as
    // its line.
    EXPECT_EQ(s.MmsGetNumEvent(AeKind::Staff), 2);
    tagAEFORM* staff = nullptr;
    s.MmsReadSaveRec(1, &staff);
    EXPECT_EQ(staff->kind(), AeKind::Staff);
    EXPECT_EQ(staff->u16(6), 24);
    EXPECT_EQ(staff->u8(12), 1);
    s.MmsReadSaveRec(2, &staff);
    EXPECT_EQ(staff->line(), 1);
    EXPECT_EQ(staff->u16(6), 12);
}

TEST_F(Parser, StaffRecordsFollowTheLeadingSignaturesAndTexts)
{
    CStream s;
    insertAt(s, keySig(0, 2));
    tagAEFORM title{};
    title.setKind(AeKind::TextMetaFirst + 2);
    title.setU8(4, 3);
    unsigned char text[] = "Sonatina in G";
    // The text is inserted at the cursor, so the cursor must first move behind the key signature.
    s.MmsSeekBottom();
    s.MmsInsMeta(&title, text, 13);
    insertAt(s, note(0, 67));
    CParser p;
    p.AttachStream(&s, nullptr);
    p.GetActivePart(1);
    p.InsStaffEvent();
    EXPECT_EQ(ticksOf(s).size(), 6u);
    tagAEFORM* r = nullptr;
    // Shown records 1 and 2 are the key signature and the title, so the staff record comes third.
    s.MmsReadShowRec(3, &r);
    EXPECT_EQ(r->kind(), AeKind::Staff);
    EXPECT_EQ(CParser().SeekInsPos(), -120);
}

TEST_F(Parser, CurrentKeyLooksBeforeTheRecordAtTheTick)
{
    CStream s;
    insertAt(s, keySig(0, -3, 1));
    insertAt(s, note(0, 60));
    insertAt(s, keySig(960, 2));
    CParser p;
    p.AttachStream(&s, nullptr);
    p.GetCurrentKey(500);
    EXPECT_EQ(p.m_lKeySf[0], -3);
    EXPECT_EQ(p.m_lKeyMode[5], 1);
    p.GetCurrentKey(960);  // the signature at 960 is the record at the cursor: the earlier one counts
    EXPECT_EQ(p.m_lKeySf[0], -3);
}

TEST_F(Parser, MeasureRegionWithAndWithoutAMap)
{
    CParser p;
    long start = 0, end = 0;
    // Without a map measures count as 4/4, so measure 2 begins at 2 * 1920. With the 3/4 map below
    // it begins at 2 * 1440.
    p.GetMeasRegion(2, &start, &end);
    EXPECT_EQ(start, 3840);
    EXPECT_EQ(end, 5760);
    CStream song;
    tagAEFORM sig{};
    sig.setKind(AeKind::TimeSignature);
    sig.setU8(8, 3);
    sig.setU16(10, 480);
    insertAt(song, sig);
    CMeasure map;
    map.OpenBeatMan(&song);
    p.AttachStream(&song, &map);
    p.GetMeasRegion(2, &start, &end);
    EXPECT_EQ(start, 2880);
    EXPECT_EQ(end, 4320);
}
