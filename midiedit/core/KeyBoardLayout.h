#pragma once

// The on-screen keyboard's geometry: 88 keys from A0 to C8 at three sizes,
// the key under a point, the rectangles the keys are drawn in, and the
// packed note the keyboard hands to the insertion tools.

#include "platform/gdi/DrawContext.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct KeyBoardSize {
    int id;           // the size's command: 620 small, 621 medium, 622 large
    int width;        // of the picture
    int height;
    int whiteWidth;
    int blackHeight;
    int hitHeight;
    // Black keys of one octave as x ranges from the octave's C, both ends
    // included, after C, D, F, G and A.
    std::array<std::array<int, 2>, 5> black;
};

class KeyBoardLayout {
public:
    static constexpr int kSmall = 620;
    static constexpr int kMedium = 621;
    static constexpr int kLarge = 622;
    static constexpr int kLeftMargin = 5;
    static constexpr int kTopMargin = 28;
    static constexpr int kBottomMargin = 5;
    static constexpr int kWhiteKeys = 52;
    static constexpr int kLowestKey = 21;
    static constexpr int kHighestKey = 108;
    static constexpr int kOffKeyboard = -1;

    static constexpr std::array<KeyBoardSize, 3> kSizes{{
        {kSmall, 91, 48, 9, 28, 47, {{{5, 11}, {16, 22}, {32, 38}, {42, 48}, {52, 58}}}},
        {kMedium, 131, 68, 13, 40, 67, {{{8, 16}, {23, 31}, {47, 55}, {61, 69}, {75, 83}}}},
        {kLarge, 181, 96, 18, 57, 95, {{{11, 23}, {31, 43}, {65, 77}, {84, 96}, {103, 115}}}},
    }};

    // The size of a command id; nothing for another id.
    static std::optional<KeyBoardSize> sizeOf(int id);

    // The key (21 .. 108) under a point of the client area, or kOffKeyboard.
    static int keyAt(const KeyBoardSize& size, int x, int y);

    // The keyboard's width in pixels: 52 white keys and the closing edge.
    static int keyboardWidth(const KeyBoardSize& size);
    // The client area that holds the keyboard and its margins.
    static gdi::Size clientSize(const KeyBoardSize& size);

    struct Key {
        int note;
        bool black;
        gdi::Rect rect;  // in the client area
    };
    // Every key, the white ones first, in the order of their notes.
    static std::vector<Key> keys(const KeyBoardSize& size);

    // 1 .. 127.
    static int clampVelocity(int velocity);
    // Bits 0-7 velocity, 8-15 key, 16-23 line, 24-31 all ones (no track).
    static std::uint32_t packNote(int velocity, int key, int line);
};
