#pragma once

// A song document in a song store of the test's own, with views that apply
// every request they get and commit it at once, as a window that has drawn.

#include "libs/dwmms/CStream.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/MidiViewCore.h"
#include "support/MemoryMidiDocument.h"
#include "support/SongStore.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class TestMidiView : public MidiViewCore {
public:
    // A data area 500 pixels wide after a 40-pixel value column.
    explicit TestMidiView(MemoryMidiDocument& document, std::uint16_t kind = kPianoRoll) : MidiViewCore(kind)
    {
        area = {0, 0, 540, 300};
        headerHeight = 20;
        leftMargin = 40;
        visibleRows = 10;
        setDocument(&document);
    }

    void OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request) override
    {
        hints.push_back(hint);
        if ((hint == MidiHint::Request || hint == MidiHint::ApplyRequest) && request) {
            NewViewPosition(*request);
            commit();
        }
        MidiViewCore::OnUpdate(sender, hint, request);
    }
    void commit()
    {
        const std::int32_t play = oldSet.playTick;
        oldSet = newSet;
        oldSet.playTick = play;
    }
    void showNotSupported() override { ++notSupportedShown; }

    std::vector<int> hints;
    int notSupportedShown = 0;
};

class MidiSongTest : public testing::Test {
protected:
    void SetUp() override
    {
        store.emplace(testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(store->available());
        doc.emplace();
    }
    void TearDown() override
    {
        doc.reset();
        store.reset();
    }

    // A note of one quarter at the tick; records of one tick keep their order.
    static void addNote(CStream& stream, std::int32_t tick, int note)
    {
        tagAEFORM r{};
        r.setKind(AeKind::Note);
        r.setGate(480);
        r.setNoteNumber(static_cast<std::uint8_t>(note));
        r.setVelocity(100);
        r.setTick(tick);
        std::scoped_lock lock(stream);
        long t = tick;
        stream.MmsSeekTickLast(&t);
        stream.MmsInsRec(&r);
    }
    static void addTimeSignature(CStream& stream, std::int32_t tick, int beats, int beatLength)
    {
        tagAEFORM r{};
        r.setKind(AeKind::TimeSignature);
        r.setU8(8, static_cast<std::uint8_t>(beats));
        r.setU16(10, static_cast<std::uint16_t>(beatLength));
        r.setU8(12, 24);
        r.setU8(13, 8);
        r.setTick(tick);
        std::scoped_lock lock(stream);
        long t = tick;
        stream.MmsSeekTickLast(&t);
        stream.MmsInsRec(&r);
    }
    // (tick, note number, gate) of every note, in stream order.
    static std::vector<std::tuple<std::int32_t, int, std::int32_t>> notes(CStream& stream)
    {
        std::vector<std::tuple<std::int32_t, int, std::int32_t>> out;
        for (const tagAEFORM& r : songRecordsOfKind(stream, AeKind::Note))
            out.emplace_back(r.tick(), r.noteNumber(), r.gate());
        return out;
    }
    using Notes = std::vector<std::tuple<std::int32_t, int, std::int32_t>>;
    static Notes quarters(const std::vector<std::pair<std::int32_t, int>>& list)
    {
        Notes out;
        for (const auto& [tick, note] : list)
            out.emplace_back(tick, note, 480);
        return out;
    }

    std::optional<ScopedSongStore> store;
    std::optional<MemoryMidiDocument> doc;
};
