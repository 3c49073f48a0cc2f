#pragma once

// A song store of the test's own with a document over one song stream, and
// the real dictionary for the signs that the tests build by hand.

#include "model/dictionary/SymbolDictionary.h"
#include "model/score/Score.h"
#include "model/symbols/SyNote.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/SongStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

class SongFixture : public testing::Test {
protected:
    void SetUp() override
    {
        store.emplace("ConvertTest");
        ASSERT_TRUE(store->available());
        document = std::make_unique<MemorySongDocument>();
    }
    void TearDown() override
    {
        document.reset();
        store.reset();
    }

    std::vector<tagAEFORM> records() { return songRecords(document->stream); }
    std::vector<tagAEFORM> recordsOfKind(std::uint8_t kind) { return songRecordsOfKind(document->stream, kind); }

    static const DiWord* entry(int kind, int row, int column)
    {
        return SymbolDictionary::instance().getEntry(kind, row, column);
    }

    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    ShippedDictionary shipped;
    std::optional<ScopedSongStore> store;
    std::unique_ptr<MemorySongDocument> document;
};
