/*
 * Turns one row of size records into hit tests, drawing rectangles and window dimensions. Hit
 * testing and drawing share one scheme: x is shifted by five white keys so that it counts from a
 * C, then split into octave and offset. Nothing is stored between calls.
 */
#include "midiedit/core/KeyBoardLayout.h"

#include <algorithm>

namespace {

constexpr std::array<int, 7> kWhiteSemitones{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 5> kBlackSemitones{1, 3, 6, 8, 10};
// The keyboard starts at A, five white keys into an octave.
constexpr int kWhiteKeysBeforeA = 5;

} // namespace

std::optional<KeyBoardSize> KeyBoardLayout::sizeOf(int id)
{
    for (const KeyBoardSize& size : kSizes) {
        if (size.id == id)
            return size;
    }
    return std::nullopt;
}

// Both far edges are inclusive. At the small size, x 5 and y 70 give p 45, octave 0 and e 45; e /
// 9 picks entry 5, semitone 9, hence note 21.
int KeyBoardLayout::keyAt(const KeyBoardSize& size, int x, int y)
{
    const int w = size.whiteWidth;
    const int yk = y - kTopMargin;
    const int xk = x - kLeftMargin;
    if (yk < 0 || yk > size.hitHeight || xk < 0 || xk > kWhiteKeys * w)
        return kOffKeyboard;
    const int p = xk + kWhiteKeysBeforeA * w;
    const int octave = p / (7 * w);
    const int e = p % (7 * w);
    int semitone = kWhiteSemitones[static_cast<std::size_t>(e / w)];
    if (yk < size.blackHeight) {
        for (std::size_t i = 0; i < size.black.size(); ++i) {
            // The ranges ascend, so once one starts beyond e no later one can match and the white
            // key stands.
            if (size.black[i][0] > e)
                break;
            if (size.black[i][1] >= e) {
                semitone = kBlackSemitones[i];
                break;
            }
        }
    }
    // Needed at both ends: in the black zone x 5 falls in the G range of the small size and gives
    // 20, while the closing edge gives 109 or 110.
    return std::clamp(semitone + 12 * octave + 12, kLowestKey, kHighestKey);
}

int KeyBoardLayout::keyboardWidth(const KeyBoardSize& size)
{
    // The picture spans ten white keys plus an edge: (91 - 1) / 10 is 9, so the small keyboard is
    // 469 wide.
    return kWhiteKeys * ((size.width - 1) / 10) + 1;
}

gdi::Size KeyBoardLayout::clientSize(const KeyBoardSize& size)
{
    return {keyboardWidth(size) + 2 * kLeftMargin, kTopMargin + size.height + kBottomMargin};
}

std::vector<KeyBoardLayout::Key> KeyBoardLayout::keys(const KeyBoardSize& size)
{
    const int w = size.whiteWidth;
    const int top = kTopMargin;
    std::vector<Key> out;
    out.reserve(kHighestKey - kLowestKey + 1);
    // White keys share their edges: each is w + 1 pixels wide.
    for (int i = 0; i < kWhiteKeys; ++i) {
        const int p = (i + kWhiteKeysBeforeA) * w;
        const int note = kWhiteSemitones[static_cast<std::size_t>((p % (7 * w)) / w)] + 12 * (p / (7 * w)) + 12;
        const int left = kLeftMargin + i * w;
        out.push_back({note, false, {left, top, left + w + 1, top + size.height}});
    }
    for (int octave = 0; octave <= 8; ++octave) {
        const int c = kLeftMargin + (7 * octave - kWhiteKeysBeforeA) * w;
        for (std::size_t i = 0; i < size.black.size(); ++i) {
            const int note = kBlackSemitones[i] + 12 * octave + 12;
            // Octave 0 keeps only 22 of its black notes and octave 8 keeps none, leaving 36 black
            // keys.
            if (note < kLowestKey || note > kHighestKey)
                continue;
            // The table's right ends are inclusive, hence the + 1.
            out.push_back({note, true, {c + size.black[i][0], top, c + size.black[i][1] + 1, top + size.blackHeight}});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Key& a, const Key& b) {
        return a.black != b.black ? !a.black : a.note < b.note;
    });
    return out;
}

int KeyBoardLayout::clampVelocity(int velocity)
{
    return std::clamp(velocity, 1, 127);
}

std::uint32_t KeyBoardLayout::packNote(int velocity, int key, int line)
{
    return static_cast<std::uint32_t>(velocity & 0xFF) | static_cast<std::uint32_t>(key & 0xFF) << 8
        | static_cast<std::uint32_t>(line & 0xFF) << 16 | 0xFF000000u;
}
