/*
 * Exercises events too long for one record, which a stream stores as a head record followed by
 * continuation records. The tests insert through CStream or a holder class, inspect the raw
 * records, and read the payload back. Reading, updating and trashing act on the current record, so
 * the cursor must stand on a head first; an insert leaves it there, and otherwise MmsReadSaveRec
 * or MmsReadShowRec moves it, counting from 1.
 */
#include "StoreFixture.h"

#include "libs/dwmms/CMetaHolder.h"
#include "libs/dwmms/CMultiRec.h"
#include "libs/dwmms/CSysExHolder.h"
#include "libs/dwmms/CWordHolder.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/WorkBuffer.h"

#include <numeric>

using MultiRecord = StoreTest;

namespace {

// The counting bytes make a swapped or shifted chunk show up in a comparison. n must be at least
// 2, so that the start byte 0xF0 and the end byte 0xF7 have separate places.
std::vector<unsigned char> sysex(std::size_t n)
{
    std::vector<unsigned char> msg(n);
    std::iota(msg.begin(), msg.end(), 1);
    msg.front() = 0xF0;
    msg.back() = 0xF7;
    return msg;
}

} // namespace

TEST_F(MultiRecord, SysExOfTwentyFiveBytesIsAHeadAndThreeContinuations)
{
    CStream s;
    auto msg = sysex(25);
    ASSERT_EQ(s.MmsInsSysExi(3, 4, 99, 960, msg.data(), 25), 0);
    const auto recs = allRecords(s);
    // A continuation holds ten payload bytes, so 25 bytes need 10 + 10 + 5: three continuations
    // plus the head.
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_EQ(recs[0].kind(), AeKind::SysEx);
    EXPECT_EQ(recs[0].flags(), AeFlag::MultiHead);
    EXPECT_EQ(recs[0].payloadLength(), 25);
    EXPECT_EQ(recs[0].u8(4), 0xF0);
    const int chunk[] = {10, 10, 5};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(recs[i].flags(), AeFlag::Continuation);
        EXPECT_EQ(recs[i].tick(), 960);
        EXPECT_EQ(recs[i].phraseId(), 99);
        EXPECT_EQ(recs[i].line(), 3);
        EXPECT_EQ(recs[i].track(), 4);
        // Payload starts at byte 4 of a continuation; record 2 is compared with the message from
        // offset 10.
        EXPECT_EQ(std::memcmp(&recs[i].bytes[4], &msg[(i - 1) * 10], chunk[i - 1]), 0);
    }
    // The last chunk fills bytes 4 to 8, and the unused tail from byte 9 on must be zero.
    EXPECT_EQ(recs[3].u8(4 + 5), 0);
    // The show count takes the four records as one event, since continuations are not counted.
    EXPECT_EQ(s.MmsShowRecCount(), 1);

    s.MmsReadShowRec(1, nullptr);
    CSysExHolder holder;
    ASSERT_EQ(holder.ReadEvent(&s), 0);
    ASSERT_EQ(holder.GetSize(), 25);
    EXPECT_EQ(std::vector<unsigned char>(holder.GetData(), holder.GetData() + 25), msg);
    EXPECT_EQ(s.MmsCurSaveRecPos(), 1);  // the cursor stays on the head
}

TEST_F(MultiRecord, ReadingNeedsAHeadAndLeavesABufferAloneForLengthZero)
{
    CStream s;
    tagAEFORM meta{};
    meta.setKind(AeKind::OtherMeta);
    ASSERT_EQ(s.MmsInsMeta(&meta, nullptr, 0), 0);
    unsigned char* buf = nullptr;
    // The length starts at -1 so that the 0 expected below must have been written by the call.
    long cap = 0, len = -1;
    EXPECT_EQ(s.MmsReadMeta(&buf, &cap, &len), 0);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(buf, nullptr);
    tagAEFORM note = noteAt(0);
    s.MmsInsRec(&note);
    // The inserted note is now the current record, and a plain note is no head.
    EXPECT_EQ(s.MmsReadMeta(&buf, &cap, &len), MmsStatus::NotOnHead);
    EXPECT_EQ(s.MmsInsMeta(&meta, nullptr, -1), MmsStatus::BadData);
}

TEST_F(MultiRecord, ADamagedLengthIsRefusedInsteadOfReadPastTheEvent)
{
    CStream s;
    tagAEFORM head{};
    head.setKind(AeKind::SysEx);
    head.setFlags(AeFlag::MultiHead);
    // No continuation follows this head, so the claimed length can't be met. The call must fail
    // and leave the caller's buffer pointer null.
    head.setPayloadLength(0x7FFFFFF0);  // as a damaged archive might hold
    s.MmsInsRec(&head);
    unsigned char* buf = nullptr;
    long cap = 0, len = 0;
    EXPECT_EQ(s.MmsReadMeta(&buf, &cap, &len), MmsStatus::BadStructure);
    EXPECT_EQ(buf, nullptr);
}

TEST_F(MultiRecord, UpdateReplacesThePayloadAndItsContinuations)
{
    CStream s;
    auto msg = sysex(25);
    s.MmsInsSysExi(0, 0, 0, 0, msg.data(), 25);
    // A neighbour behind the event shows whether the update removes too many records.
    tagAEFORM after = noteAt(0, 70);
    s.MmsInsRec(&after);
    s.MmsReadSaveRec(1, nullptr);
    unsigned char shorter[] = {0xF0, 0x01, 0xF7};
    short y = 12;
    ASSERT_EQ(s.MmsUpdateMeta(shorter, 3, &y), 0);
    auto recs = allRecords(s);
    // Three bytes fit one continuation, so the old three shrink to one: head, continuation and the
    // untouched note.
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].payloadLength(), 3);
    EXPECT_EQ(recs[0].verticalPosition(), 12);
    EXPECT_EQ(recs[1].flags(), AeFlag::Continuation);
    EXPECT_EQ(recs[1].u8(5), 0x01);
    EXPECT_EQ(recs[2].noteNumber(), 70);
    EXPECT_EQ(s.MmsUpdateMeta(shorter, -1, nullptr), MmsStatus::BadData);
}

TEST_F(MultiRecord, TrashMetaMarksOrDeletesTheWholeEvent)
{
    CStream s;
    tagAEFORM before = noteAt(0, 50);
    s.MmsInsRec(&before);
    auto msg = sysex(25);
    s.MmsInsSysExi(0, 0, 0, 0, msg.data(), 25);
    s.MmsReadSaveRec(2, nullptr);
    // With 0 as first argument the records stay in the stream, flagged as trashed, and take 321 as
    // their phrase id. Head and continuations must all be marked, or half an event would remain
    // live.
    ASSERT_EQ(s.MmsTrashMeta(0, 321), 0);
    for (const tagAEFORM& r : allRecords(s)) {
        if (r.kind() == AeKind::SysEx) {
            EXPECT_TRUE(r.hasFlag(AeFlag::Trashed));
            EXPECT_EQ(r.phraseId(), 321);
        }
    }
    EXPECT_EQ(s.MmsDataRecCount(), 1);
    // Save positions still count trashed records, so the head is found at 2 again. This time the
    // argument 1 deletes all four records, and the cursor falls back to the note before them.
    s.MmsReadSaveRec(2, nullptr);
    ASSERT_EQ(s.MmsTrashMeta(1, 0), 0);
    EXPECT_EQ(s.MmsSaveRecCount(), 1);
    tagAEFORM* cur = nullptr;
    ASSERT_EQ(s.MmsCurrentRec(&cur), 0);
    EXPECT_EQ(cur->noteNumber(), 50);
    s.MmsReadSaveRec(1, nullptr);
    EXPECT_EQ(s.MmsTrashMeta(1, 0), MmsStatus::NotOnHead);
}

TEST_F(MultiRecord, RolandChecksumAndDataSet)
{
    unsigned char msg[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x00, 0xF7};
    ASSERT_EQ(CStream::MmsSysExCheckSum(msg, sizeof msg), 0);
    // The sum runs over address and data: 0x40 + 0x00 + 0x7F + 0x00 = 191, 191 mod 128 = 63, and
    // 128 - 63 = 65 = 0x41.
    EXPECT_EQ(msg[9], 0x41);
    unsigned char notRoland[] = {0xF0, 0x43, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x00, 0xF7};
    EXPECT_EQ(CStream::MmsSysExCheckSum(notRoland, sizeof notRoland), MmsStatus::BadData);
    // A length of 10 cuts off the closing 0xF7, so the message counts as incomplete.
    EXPECT_EQ(CStream::MmsSysExCheckSum(msg, 10), MmsStatus::BadData);

    CStream s;
    unsigned short id = 0;
    ASSERT_EQ(s.MmsInsertDT1(0, &id, 0x40007F, 0), 0);
    EXPECT_NE(id, 0);
    // The message has 11 bytes: a head, a full continuation of ten and one more for the last byte.
    EXPECT_EQ(s.MmsSaveRecCount(), 3);
    s.MmsReadSaveRec(1, nullptr);
    CMultiRec holder;
    ASSERT_EQ(holder.ReadSysEx(&s), 0);
    const unsigned char gsReset[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
    ASSERT_EQ(holder.GetSize(), 11);
    EXPECT_EQ(std::memcmp(holder.GetData(), gsReset, 11), 0);
}

TEST_F(MultiRecord, ReadyMadeMessagesHaveTheirBytes)
{
    struct Case {
        int (CStream::*insert)(long, unsigned short*);
        std::vector<unsigned char> bytes;
    } cases[] = {
        {&CStream::MmsInsertGMSystemON, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
        {&CStream::MmsInsertXGSystemON, {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}},
        {&CStream::MmsInsertMasterVolume, {0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x60, 0xF7}},
        {&CStream::MmsInsertMasterBalance, {0xF0, 0x7F, 0x7F, 0x04, 0x02, 0x00, 0x40, 0xF7}},
    };
    for (const Case& c : cases) {
        // A fresh stream for each row keeps the inserted message at position 1.
        CStream s;
        unsigned short id = 0;
        ASSERT_EQ((s.*c.insert)(240, &id), 0);
        s.MmsReadSaveRec(1, nullptr);
        CSysExHolder h;
        ASSERT_EQ(h.ReadEvent(&s), 0);
        EXPECT_EQ(std::vector<unsigned char>(h.GetData(), h.GetData() + h.GetSize()), c.bytes);
    }
    CStream s;
    unsigned short id = 0;
    ASSERT_EQ(s.MmsInsertRQ1(0, &id, 0x400000, 0x7F), 0);
    s.MmsReadSaveRec(1, nullptr);
    CSysExHolder h;
    ASSERT_EQ(h.ReadEvent(&s), 0);
    // Address and size take three bytes each. They add up to 0x40 + 0x7F = 191 again, hence the
    // same checksum 0x41.
    const std::vector<unsigned char> rq1 = {0xF0, 0x41, 0x10, 0x42, 0x11, 0x40, 0x00, 0x00,
                                            0x00, 0x00, 0x7F, 0x41, 0xF7};
    EXPECT_EQ(std::vector<unsigned char>(h.GetData(), h.GetData() + h.GetSize()), rq1);
    EXPECT_EQ(s.MmsInsSysExTemplate(0, &id, 1), MmsStatus::BadData);
    ASSERT_EQ(s.MmsInsSysExTemplate(0, &id, 4), 0);
}

TEST_F(MultiRecord, HoldersInsertAndReadWordsAndMetaTexts)
{
    CStream s;
    CWordHolder words;
    char text[] = "Allegro ma non troppo";
    ASSERT_EQ(words.InsertWords(&s, text, -7, 2, 5, 480), 0);
    s.MmsReadShowRec(1, nullptr);
    ASSERT_EQ(words.ReadWords(&s), 0);
    EXPECT_EQ(std::string(words.GetData(), words.GetSize()), text);
    EXPECT_EQ(words.GetYPos(), -7);

    CStream w;
    char longWord[] = "ninechars";
    ASSERT_EQ(words.InsertWord(&w, longWord, 3, 0, 0, 0), 0);
    tagAEFORM* r = nullptr;
    w.MmsReadSaveRec(1, &r);
    EXPECT_EQ(r->kind(), AeKind::Word);
    ASSERT_EQ(words.ReadWord(&w), 0);
    // A single word keeps six characters, so the nine given are cut without an error.
    EXPECT_EQ(std::string(words.GetData(), words.GetSize()), "ninech");

    CStream m;
    CMetaHolder meta;
    unsigned char title[] = {'T', 'i', 't', 'l', 'e'};
    // Kind 80 is no text kind and -1 is no length; both are refused before anything reaches the
    // stream.
    EXPECT_EQ(meta.InsertEvent(&m, title, 5, 80, 0, 0, 0), MmsStatus::BadData);
    EXPECT_EQ(meta.InsertEvent(&m, title, -1, 83, 0, 0, 0), MmsStatus::BadData);
    EXPECT_EQ(m.MmsSaveRecCount(), 0);
    ASSERT_EQ(meta.InsertEvent(&m, title, 5, 83, 1, 0, 0), 0);
    m.MmsReadSaveRec(1, &r);
    // Byte 4 holds the meta type, the kind less 80: 83 gives 3, the track name in a MIDI file.
    EXPECT_EQ(r->u8(4), 3);
    ASSERT_EQ(meta.ReadEvent(&m), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(meta.GetData()), meta.GetSize()), "Title");

    CSysExHolder sx;
    unsigned char noteOn[] = {0x90, 0x40, 0x40};
    EXPECT_EQ(sx.InsertEvent(&m, noteOn, 3, 0, 0, 0), MmsStatus::BadData);
    // Still the head and one continuation of the title, so the message without a leading 0xF0
    // added nothing.
    EXPECT_EQ(m.MmsSaveRecCount(), 2);
}
