#pragma once

// A song store of the test's own with one song stream, a document over it and
// the real dictionary, and helpers that build translated notes by hand.

#include "libs/dwmms/CGlobal.h"
#include "libs/dwmms/CStream.h"
#include "midiedit/convert/SongDocument.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/Score.h"
#include "model/symbols/SyNote.h"
#include "platform/shm/SharedMemory.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class TestSongDocument : public SongDocument {
public:
    Score* getScore() override { return score; }
    CStream& songStream() override { return stream; }
    void clearSongStreams() override { stream.MmsClearStream(); ++clears; }
    void updateAllViews() override { ++updates; }

    Score* score = nullptr;
    CStream stream;
    int clears = 0;
    int updates = 0;
};

struct SongEvent {
    tagAEFORM record;
};

class SongFixture : public testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> serial{0};
        m_shm = "/ConvertTest." + std::to_string(getpid()) + "." + std::to_string(serial++);
        mms.GlobalInit(m_shm);
        ASSERT_TRUE(mms.IsAvailable());
        document = std::make_unique<TestSongDocument>();
    }
    void TearDown() override
    {
        document.reset();
        mms.GlobalExit();
        platform::SharedMemory::remove(m_shm);
    }

    // Every record of the song in order, continuation records included.
    std::vector<tagAEFORM> records()
    {
        std::vector<tagAEFORM> out;
        CStream& s = document->stream;
        std::scoped_lock lock(s);
        s.MmsSeekTop();
        tagAEFORM* r = nullptr;
        while (s.MmsNextSaveRec(&r) == 0 && r)
            out.push_back(*r);
        return out;
    }
    std::vector<tagAEFORM> recordsOfKind(std::uint8_t kind)
    {
        std::vector<tagAEFORM> out;
        for (const tagAEFORM& r : records())
            if (r.kind() == kind && !r.hasFlag(AeFlag::Continuation))
                out.push_back(r);
        return out;
    }

    static const DiWord* entry(int kind, int row, int column)
    {
        return SymbolDictionary::instance().getEntry(kind, row, column);
    }

    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    ShippedDictionary shipped;
    std::unique_ptr<TestSongDocument> document;

private:
    std::string m_shm;
};
