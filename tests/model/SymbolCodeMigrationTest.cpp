#include "model/dictionary/SymbolCodeMigration.h"

#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

constexpr std::uint32_t code(int kind, int row, int column)
{
    return static_cast<std::uint32_t>(kind) << 16 | static_cast<std::uint32_t>(row) << 8 | static_cast<std::uint32_t>(column);
}

struct MigrationCase {
    std::string_view tag;
    std::uint32_t from;
    std::uint32_t to;
};

const MigrationCase kCases[] = {
    // the worked examples
    {"DVersion=1.60", code(9, 12, 5), code(14, 14, 3)},
    {"D5.0490", code(63, 0, 14), code(63, 0, 11)},
    {"Version=0.00", code(4, 1, 1), code(6, 1, 1)},
    {"Version=0.00", code(19, 2, 5), code(67, 0, 11)},
    {"D4.506", code(2, 0, 0), code(2, 0, 0)},
    {"D4.500", code(2, 0, 0), code(3, 0, 0)},
    // current and unknown tags keep every code
    {"D5.0495", code(63, 0, 14), code(63, 0, 14)},
    {"D9.99", code(9, 12, 5), code(9, 12, 5)},
    {"", code(19, 2, 5), code(19, 2, 5)},
    // step 5's last corrections: not for "DVersion=3.10", but for 3.00 and 4.00
    // (kind 32 of those files is the bar-line kind 39 after step 5's renumbering,
    // whose bar-line column 10 becomes 12; step 9 then moves the kind on to 41)
    {"DVersion=3.10", code(32, 0, 10), code(41, 0, 10)},
    {"DVersion=3.00", code(32, 0, 10), code(41, 0, 12)},
    {"DVersion=4.00", code(32, 0, 10), code(41, 0, 12)},
    // step 13 only up to "D5.0493"
    {"D5.0493", code(63, 0, 14), code(63, 0, 11)},
    // step 12, kana rows
    {"D4.70", code(54, 3, 73), code(54, 1, 73)},
    {"D4.70", code(54, 2, 71), code(54, 4, 71)},
    {"D5.02", code(54, 2, 71), code(54, 2, 71)},
    // step 11: notes past column 6 move one column on
    {"D4.60", code(22, 0, 7), code(22, 0, 8)},
    {"D4.62", code(22, 0, 7), code(22, 0, 7)},
};

}  // namespace

TEST(SymbolCodeMigration, RenumbersByFileVersion)
{
    for (const MigrationCase& c : kCases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.from));
        EXPECT_EQ(migrateSymbolCode(c.tag, c.from), c.to);
        EXPECT_EQ(SymbolCodeMigrator(c.tag).migrate(c.from), c.to);
    }
}

TEST(SymbolCodeMigration, BarLineColumnTable)
{
    EXPECT_EQ(remapBarLineColumn(0), 0);
    EXPECT_EQ(remapBarLineColumn(8), 8);
    EXPECT_EQ(remapBarLineColumn(9), 10);
    EXPECT_EQ(remapBarLineColumn(16), 19);
    EXPECT_EQ(remapBarLineColumn(28), 34);
    // past the table: kept
    EXPECT_EQ(remapBarLineColumn(29), 29);
    EXPECT_EQ(remapBarLineColumn(200), 200);
}

TEST(SymbolCodeMigration, OverflowingColumnsStayInsideTheirByte)
{
    // (19, 200, 250) of the oldest files grows its column past a byte; the
    // row and kind of the result are not disturbed.
    const std::uint32_t migrated = migrateSymbolCode("Version=0.00", code(19, 200, 250));
    EXPECT_EQ((migrated >> 8) & 0xff, 0u);
}

TEST(SymbolCodeMigration, ABrokenFileGivesOneMessage)
{
    FixtureDictionary dictionary;
    auto prompter = RecordingPrompter::install();
    SymbolCodeMigrator migrator("D5.0495");
    EXPECT_NE(migrator.lookUp(code(22, 0, 2)), nullptr);
    EXPECT_EQ(migrator.lookUp(code(22, 40, 2)), nullptr);  // outside the grid: silently none
    EXPECT_TRUE(prompter->boxes.empty());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(migrator.lookUp(code(90, 0, i)), nullptr);
    EXPECT_EQ(prompter->boxes.size(), 1u);
    // an old file whose code lands outside the kinds after migration
    SymbolCodeMigrator old("DVersion=4.00");
    EXPECT_EQ(old.lookUp(code(70, 0, 0)), nullptr);
    EXPECT_EQ(old.lookUp(code(69, 0, 0)), nullptr);
    EXPECT_EQ(prompter->boxes.size(), 2u);
}
