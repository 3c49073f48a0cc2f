// The on-screen keyboard's geometry: the key under a point at each size, the
// drawn keys agreeing with it, velocity limits and the packed note.

#include "midiedit/core/KeyBoardLayout.h"

#include <gtest/gtest.h>

namespace {

// Checks the mapping between points, keys and packed notes on the on-screen keyboard. Sizes are
// looked up by id in the layout's own table, and an unknown id throws so that a test cannot go on
// with the wrong measures. One test pins keyAt to pixel positions written out by hand; another
// takes the rectangles from keys() and asks keyAt about points inside them, so drawing and hit
// testing cannot drift apart. The last covers the limits of a velocity and the bytes of a packed
// note.
const KeyBoardSize& sizeAt(int id)
{
    for (const KeyBoardSize& size : KeyBoardLayout::kSizes)
        if (size.id == id)
            return size;
    throw std::invalid_argument("size");
}

TEST(KeyBoardLayoutTest, KeysUnderPoints)
{
    constexpr int left = KeyBoardLayout::kLeftMargin;
    constexpr int top = KeyBoardLayout::kTopMargin;
    struct Case {
        const char* name;
        int size;
        int x;
        int y;
        int key;
    };
    // White keys are 9, 13 and 18 pixels wide for sizes 620, 621 and 622. A shared boundary
    // belongs to the key on its right, except at the far right, where C8 also takes the closing
    // pixel at 52 * 13. Middle C comes after A0, B0 and three octaves of seven white keys, which
    // makes 23. In the medium size C#4 covers pixels 8 to 16 from there; at row 39 it wins, and at
    // row 40 the same x falls through to the white key below.
    const Case cases[] = {
        {"A0, 5 pixels in, below the black keys", 621, left + 5, top + 50, 21},
        {"A0 at the left edge", 621, left, top, 21},
        {"left of the keyboard", 621, left - 1, top + 50, -1},
        {"above the keyboard", 621, left + 5, top - 1, -1},
        {"at the hit height", 621, left + 5, top + 67, 21},
        {"below the hit height", 621, left + 5, top + 68, -1},
        {"C8 at the right edge", 621, left + 52 * 13, top + 50, 108},
        {"C8", 621, left + 51 * 13 + 1, top + 10, 108},
        {"right of the keyboard", 621, left + 52 * 13 + 1, top + 50, -1},
        {"the boundary of A0 and B0 is B0", 621, left + 13, top + 50, 23},
        {"the last pixel of A0", 621, left + 12, top + 50, 21},
        {"the boundary of B0 and C1 is C1", 621, left + 26, top + 50, 24},
        // Middle C (60) starts 23 white keys in.
        {"C4", 621, left + 23 * 13 + 2, top + 50, 60},
        {"C#4 first pixel", 621, left + 23 * 13 + 8, top + 5, 61},
        {"C#4 last pixel", 621, left + 23 * 13 + 16, top + 5, 61},
        {"before C#4", 621, left + 23 * 13 + 7, top + 5, 60},
        {"after C#4", 621, left + 23 * 13 + 17, top + 5, 62},
        {"C#4 range below the black keys", 621, left + 23 * 13 + 10, top + 40, 60},
        {"C#4 range on the black keys' last row", 621, left + 23 * 13 + 10, top + 39, 61},
        {"A#4 last pixel", 621, left + 23 * 13 + 83, top + 5, 70},
        {"B4 after A#4", 621, left + 23 * 13 + 84, top + 5, 71},
        {"A#0", 621, left + 13 + 2, top + 5, 22},
        {"small: A0", 620, left + 4, top + 40, 21},
        {"small: C#4 edges", 620, left + 23 * 9 + 5, top + 27, 61},
        {"small: C#4 end", 620, left + 23 * 9 + 11, top + 0, 61},
        {"small: F#4 start", 620, left + 23 * 9 + 32, top + 0, 66},
        {"small: before F#4", 620, left + 23 * 9 + 31, top + 0, 65},
        {"small: hit height", 620, left + 4, top + 47, 21},
        {"small: past the hit height", 620, left + 4, top + 48, -1},
        {"small: C8", 620, left + 52 * 9, top + 40, 108},
        {"large: G#4 start", 622, left + 23 * 18 + 84, top + 56, 68},
        {"large: G#4 end", 622, left + 23 * 18 + 96, top + 56, 68},
        {"large: below the black keys", 622, left + 23 * 18 + 84, top + 57, 67},
        {"large: D#4 before", 622, left + 23 * 18 + 30, top + 10, 62},
        {"large: D#4", 622, left + 23 * 18 + 31, top + 10, 63},
        {"large: C8", 622, left + 52 * 18, top + 95, 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyBoardLayout::keyAt(sizeAt(c.size), c.x, c.y), c.key);
    }
}

TEST(KeyBoardLayoutTest, DrawnKeysAreTheKeysTheirPointsHit)
{
    for (const KeyBoardSize& size : KeyBoardLayout::kSizes) {
        SCOPED_TRACE(size.id);
        const auto keys = KeyBoardLayout::keys(size);
        // Asserted, because the fixed index 51 below needs the full list.
        ASSERT_EQ(keys.size(), 88u);
        // 88 keys less 36 black ones leave 52 white ones.
        EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const auto& k) { return k.black; }), 36);
        EXPECT_EQ(keys.front().note, 21);
        // The white keys come first in the list, so index 51 is the last of them, C8.
        EXPECT_EQ(keys[51].note, 108);
        EXPECT_EQ(keys[51].rect.right - KeyBoardLayout::kLeftMargin, KeyBoardLayout::keyboardWidth(size));
        for (const auto& key : keys) {
            SCOPED_TRACE(key.note);
            // A white key is hit below the black keys, a black key anywhere on it.
            const int y = key.black ? key.rect.top : key.rect.bottom - 1;
            // The two points lie just inside the left and right edges, where a rectangle and the
            // hit test would first disagree if they were off by a pixel.
            EXPECT_EQ(KeyBoardLayout::keyAt(size, key.rect.left + 1, y), key.note);
            EXPECT_EQ(KeyBoardLayout::keyAt(size, key.rect.right - 2, y), key.note);
        }
    }
    const gdi::Size medium = KeyBoardLayout::clientSize(sizeAt(621));
    EXPECT_EQ(medium, (gdi::Size{13 * 52 + 1 + 10, 28 + 68 + 5}));
}

TEST(KeyBoardLayoutTest, VelocityAndPackedNote)
{
    // The lower limit is 1, not 0, since MIDI treats a note-on of velocity 0 as a note-off.
    const int velocities[][2] = {{0, 1}, {-3, 1}, {1, 1}, {80, 80}, {127, 127}, {200, 127}};
    for (const auto& v : velocities)
        EXPECT_EQ(KeyBoardLayout::clampVelocity(v[0]), v[1]) << v[0];
    // From the low byte up: velocity 80 is 50, note 60 is 3C, the third argument is 03, and the
    // top byte is FF.
    EXPECT_EQ(KeyBoardLayout::packNote(80, 60, 3), 0xFF033C50u);
    EXPECT_EQ(KeyBoardLayout::packNote(127, 108, 31), 0xFF1F6C7Fu);
    // An unknown id gives an empty optional, so the result has to be tested before it is
    // dereferenced.
    EXPECT_FALSE(KeyBoardLayout::sizeOf(623).has_value());
    EXPECT_EQ(KeyBoardLayout::sizeOf(622)->whiteWidth, 18);
}

} // namespace
