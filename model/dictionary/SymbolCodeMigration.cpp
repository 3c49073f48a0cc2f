/*
 * Brings a packed kind, row and column from the numbering of an old dictionary version to the
 * current one. The version tag becomes a position in a table ordered oldest first, and a code runs
 * through the steps whose last position is not below its own, so older codes take more steps. The
 * order of the steps matters, because each one reads the numbers the step before it left. The
 * migrator keeps the position for one file and joins the renumbering to the lookup in the shared
 * dictionary.
 */
#include "model/dictionary/SymbolCodeMigration.h"

#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"

#include <array>

namespace {

// Dictionary version tags, oldest first; position = index + 1.
constexpr std::array<std::string_view, 32> kVersionTags = {
    "Version=0.00",  "DVersion=1.60", "DVersion=1.95", "DVersion=2.00", "DVersion=2.40", "DVersion=2.50",
    "DVersion=2.60", "DVersion=2.70", "DVersion=2.80", "DVersion=3.00", "DVersion=3.10", "DVersion=4.00",
    "DVersion=4.10", "DVersion=4.19", "DVersion=4.20", "DVersion=4.32", "DVersion=4.47", "D4.4910",
    "D4.500",        "D4.506",        "D4.5140",       "D4.5160",       "D4.5800",       "D4.60",
    "D4.62",         "D4.70",         "D5.02",         "D5.03",         "D5.04",         "D5.0490",
    "D5.0493",       "D5.0495",
};

// Old bar-line column -> current column.
constexpr std::array<int, 29> kBarLineColumns = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 13, 14, 15, 16,
                                                 17, 19, 21, 22, 23, 24, 25, 26, 27, 29, 31, 32, 33, 34};

// Position of the last tag each renumbering step applies to.
constexpr int kStep1Last = 2;    // "DVersion=1.60"
// These limits are inclusive: position 12 still takes step 5, position 13 does not.
constexpr int kStep2Last = 4;    // "DVersion=2.00"
constexpr int kStep3Last = 5;    // "DVersion=2.40"
constexpr int kStep4Last = 9;    // "DVersion=2.80"
constexpr int kStep5Last = 12;   // "DVersion=4.00"
constexpr int kStep6Last = 13;   // "DVersion=4.10"
constexpr int kStep7Last = 16;   // "DVersion=4.32"
constexpr int kStep8Last = 17;   // "DVersion=4.47"
constexpr int kStep9Last = 19;   // "D4.500"
constexpr int kStep10Last = 21;  // "D4.5140"
constexpr int kStep11Last = 24;  // "D4.60"
constexpr int kStep12Last = 26;  // "D4.70"
constexpr int kStep13Last = 31;  // "D5.0493"

int tagPosition(std::string_view tag)
{
    for (std::size_t i = 0; i < kVersionTags.size(); ++i)
        if (kVersionTags[i] == tag)
            return static_cast<int>(i) + 1;
    // Only an exact match counts; migrate() takes 0 as nothing to renumber.
    return 0;
}

// A code being renumbered. Its kind is numbered as the dictionary of the step's
// version numbered kinds, not as the current one, so the steps compare plain
// numbers rather than the current kind names.
struct Code {
    int k;
    int r;
    int c;
};

void step0(Code& x)
{
    if (x.k >= 20) {
        // Tested under the old number 52, before the shift below turns it into 51.
        if (x.k == 52 && x.r == 2 && (x.c == 1 || x.c == 2))
            x.c += 2;
        x.k -= 1;
    } else if (x.k == 19) {
        // Kind 19 is dissolved. Later rows are laid end to end, six columns each, in row 0 of kind
        // 55: row 3, column 2 becomes column 14. Row 0 becomes row 8 of kind 16.
        if (x.r > 0) {
            x.c += 6 * (x.r - 1);
            x.r = 0;
            x.k = 55;
        } else {
            x.r = 8;
            x.k = 16;
        }
    } else if (x.k == 4) {
        x.k = 5;
    } else if (x.k == 5) {
        x.k = 4;
    } else if (x.k == 7) {
        x.c = x.c == 1 ? 0 : x.c + 1;
    }
}

void step1(Code& x)
{
    if (x.k == 8) {
        // Column 1 of an odd row moves to row 0 from column 13 on: row 5 becomes column 15.
        if ((x.r & 1) != 0 && x.c == 1) {
            x.c = (x.r >> 1) + 13;
            x.r = 0;
        }
    } else if (x.k == 9) {
        // Rows 5, 12 and 19 each split in two: columns 0 and 1 stay together, and higher columns
        // start again at 0 in the next row. Each split pushes the rows after it one further, so
        // row 6 becomes 7, row 13 becomes 15 and row 20 becomes 23.
        if (x.r == 5) {
            if (x.c > 1) {
                x.c -= 2;
                x.r = 6;
            }
        } else if (x.r >= 6 && x.r <= 11) {
            x.r += 1;
        } else if (x.r == 12) {
            if (x.c > 1) {
                x.c -= 2;
                x.r = 14;
            } else {
                x.r = 13;
            }
        } else if (x.r >= 13 && x.r <= 18) {
            x.r += 2;
        } else if (x.r == 19) {
            if (x.c > 1) {
                x.c -= 2;
                x.r = 22;
            } else {
                x.r = 21;
            }
        } else if (x.r == 20) {
            x.r = 23;
        }
    } else if (x.k == 35 && x.c != 1) {
        x.c = 0;
    }
}

void step2(Code& x)
{
    if (x.k == 2) {
        // The growing offsets open gaps between the old columns: 9 becomes 10 and 10 becomes 12,
        // which leaves 11 free.
        if (x.c >= 3 && x.c <= 9)
            x.c += 1;
        else if (x.c >= 10 && x.c <= 14)
            x.c += 2;
        else if (x.c >= 15 && x.c <= 17)
            x.c += 3;
        else if (x.c == 18)
            x.c += 5;
        else if (x.c >= 19 && x.c <= 22)
            x.c += 6;
        else if (x.c >= 23)
            x.c += 9;
    } else if (x.k == 3) {
        if (x.c == 9)
            x.c = 15;
        else if (x.c == 8)
            x.c = 12;
        else if (x.c <= 7)
            x.c += 1;
    } else if (x.k == 4) {
        if (x.c > 0)
            x.c += 3;
    } else if (x.k == 32) {
        if (x.c > 25)
            x.c += 1;
    }
}

void step3(Code& x)
{
    if (x.k >= 53)
        x.k += 1;
    if (x.k == 29 && x.c == 7)
        x.c = 0;
    if (x.k == 51 && x.r == 2 && (x.c == 1 || x.c == 2))
        x.c = 0;
    if (x.k == 2 && x.r == 2) {
        x.k = 0;
        x.r = 0;
    }
}

void step5(Code& x, bool version310)
{
    // The limits must run from high to low, so that a kind gets just the additions whose limit it
    // passed on entry. Kind 6 becomes 7; run upward, that 7 would pass the next limit and end as
    // 10.
    for (const auto& [above, add] : {std::pair{56, 1}, {18, 1}, {17, 1}, {13, 1}, {6, 3}, {5, 1}})
        if (x.k > above)
            x.k += add;
    if (x.k == 4)
        x.r = 1;
    // Column 30 of kind 2 becomes column 2 of kind 5. The shifts above leave kinds 0 to 5 alone.
    if (x.k == 2 && x.c > 27) {
        x.c -= 28;
        x.k = 5;
    }
    if (version310)
        return;
    // Kinds from here on carry their shifted numbers: this 54 entered the step as 47, and the 39
    // below as 32.
    if (x.k == 54 && x.r == 0 && x.c == 10) {
        x.r = 1;
        x.c = 0;
    }
    if (x.k == 51 && x.r == 2 && (x.c == 5 || x.c == 6))
        x.c = 13;
    if (x.k == 39)
        x.c = remapBarLineColumn(x.c);
}

void step12(Code& x)
{
    if (x.k == 3 && x.c > 8)
        x.c += 1;
    if (x.k == 54) {
        if (x.r == 3 && x.c >= 72 && x.c <= 76)
            x.r = 1;
        else if (x.r == 2 && x.c == 71)
            x.r = 4;
    }
}

}  // namespace

int remapBarLineColumn(int column)
{
    if (column < 0 || column >= static_cast<int>(kBarLineColumns.size()))
        return column;
    return kBarLineColumns[static_cast<std::size_t>(column)];
}

SymbolCodeMigrator::SymbolCodeMigrator(std::string_view tag)
    : m_position(tagPosition(tag)), m_version310(tag == "DVersion=3.10")
{
    // The newest tag needs no step, so it shares 0 with unknown tags, and isCurrent() answers true
    // for both.
    if (m_position == static_cast<int>(kVersionTags.size()))
        m_position = 0;
}

std::uint32_t SymbolCodeMigrator::migrate(std::uint32_t code) const
{
    if (m_position == 0)
        return code;
    // Plain ints let a step pass 255 without carrying into the neighbouring field; the bytes are
    // cut when repacking.
    Code x{static_cast<int>(code >> 16), static_cast<int>((code >> 8) & 0xff), static_cast<int>(code & 0xff)};
    const int p = m_position;
    if (p == 1)
        step0(x);
    if (p <= kStep1Last)
        step1(x);
    if (p <= kStep2Last)
        step2(x);
    if (p <= kStep3Last)
        step3(x);
    if (p <= kStep4Last && x.k > 53)
        x.k += 1;
    if (p <= kStep5Last)
        step5(x, m_version310);
    if (p <= kStep6Last && x.k > 65)
        x.k += 1;
    // These are the kinds before the shifts of step 9, which take this 54 on to 56.
    if (p <= kStep7Last && x.k == 53 && x.r == 2 && x.c == 12) {
        x.k = 54;
        x.r = 1;
        x.c = 77;
    }
    if (p <= kStep8Last && x.k == 3 && x.c > 3)
        x.c += 1;
    if (p <= kStep9Last) {
        // Opens gaps at kinds 2 and 33: kind 31 becomes 32, while 32 becomes 33 here and 34 in the
        // next test.
        if (x.k > 31)
            x.k += 1;
        if (x.k >= 2)
            x.k += 1;
    }
    // For codes shifted by step 9, this kind 3 was kind 2 before; the kind 3 of step 8 is 4 by
    // now.
    if (p <= kStep10Last && x.k == 3 && x.c > 23)
        x.c += 1;
    if (p <= kStep11Last && x.k == 22 && x.c > 6)
        x.c += 1;
    if (p <= kStep12Last)
        step12(x);
    if (p <= kStep13Last && x.k == 63 && x.r == 0 && x.c == 14)
        x.c = 11;
    // Rows and columns keep their byte; only codes no old dictionary held can overflow them.
    return static_cast<std::uint32_t>(x.k) << 16 | static_cast<std::uint32_t>(x.r & 0xff) << 8 |
           static_cast<std::uint32_t>(x.c & 0xff);
}

std::uint32_t migrateSymbolCode(std::string_view tag, std::uint32_t code)
{
    return SymbolCodeMigrator(tag).migrate(code);
}

const DiWord* SymbolCodeMigrator::lookUp(std::uint32_t storedCode)
{
    const std::uint32_t code = migrate(storedCode);
    // The first broken code falls through to getEntryByCode(), which shows the message and answers
    // null; later ones stop here in silence. The flag lives in the migrator, so one migrator must
    // serve the whole file.
    if (symbolCodeKind(code) > kLastSignKind) {
        if (m_reportedBroken)
            return nullptr;
        m_reportedBroken = true;
    }
    return SymbolDictionary::instance().getEntryByCode(code);
}
