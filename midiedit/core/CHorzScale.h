#pragma once

// A MIDI view's complete scale: the cursor and scroll state in two copies
// (the new one that requests change, the old one that was last drawn), the
// horizontal zoom, the tick-to-x mapping, the grid of the time ruler and the
// cursor requests. Ticks are the song store's, 480 to a quarter note.

#include "midiedit/core/CVertScale.h"

#include <array>
#include <cstdint>

class CGraphUpd;

class CHorzScale : public CVertScale {
public:
    static constexpr int kZoomCount = 8;
    static constexpr int kDefaultZoom = 4;
    static constexpr std::array<int, kZoomCount> kTicksPerPixel{1, 3, 6, 12, 24, 48, 96, 192};
    // roundToPixel is exact for every tick down to minus this.
    static constexpr std::int32_t kRoundingBase = 851558400;

    struct CursorSet {
        std::int16_t zoom = kDefaultZoom;
        std::int32_t cursorTick = 0;
        std::int32_t index = 1;        // 1-based shown record; count + 1 after the last
        std::int32_t recordTick = 0;
        std::int32_t playTick = 0;     // the play tick last drawn (old set only)
        std::int32_t topIndex = 1;
        std::int32_t origin = 0;       // tick at the data area's left edge
        std::int32_t followOrigin = 0;
    };

    // The time signature in force at a tick, from the measure map.
    struct Signature {
        std::int32_t start = -kRoundingBase;
        std::int32_t end = kRoundingBase;
        int beatLength = 480;
        int beats = 4;
    };

    CHorzScale();

    int TickToPix(std::int32_t tick) const override;
    std::int32_t PixToTick(int x) const override;
    int tickToPixAt(std::int32_t tick, int zoom) const;
    std::int32_t pixToTickAt(int x, int zoom) const;
    std::int32_t roundToPixel(std::int32_t tick) const;
    // 1 (none) for a row view; else 0 with the first visible tick and the width in ticks.
    int visibleTicks(std::int32_t& left, std::int32_t& width) const;
    // The grid steps of the time signature the measure map last looked up
    // (table E without a map); zoom -1 is the old zoom.
    void gridSteps(CMeasure* map, std::int32_t* major, std::int32_t* minor, int zoom = -1) const;
    void beatLengths(CMeasure* map, std::int32_t* measureTicks, std::int32_t* beatTicks) const;
    Signature signatureAt(std::int32_t tick) const;

    // Carries out one cursor request on the new set.
    void NewViewPosition(const CGraphUpd& request);
    // 1 when the tick made the view enter the follow state just now.
    int followTick(std::int32_t tick);
    // The follow flag, which it clears.
    bool takeFollowState();
    static std::int32_t playTickRounded();
    static std::int32_t roundUp120(std::int32_t tick);

    // The time ruler: measure and beat lines and their numbers.
    void drawTimeRuler(ScaleCanvas& canvas);

    // Index and tick operations on the new set.
    void setIndex(std::int32_t index);
    void setTick(std::int32_t tick);
    void indexToEnd(std::int16_t direction);
    void keepIndexVisible(std::int32_t index);
    void placeIndex(std::int32_t index);
    void keepTickVisible(std::int32_t tick, int direction);
    void placeTickAtLeft(std::int32_t tick);
    void shiftOrigin(std::int32_t tick);
    void scrollToEnd(int direction);
    void syncIndexToTick();
    void syncTickToIndex();
    std::int32_t tickDistance(std::int32_t index1, std::int32_t index2);

    CursorSet newSet;
    CursorSet oldSet;
    std::uint16_t seenGeneration = 0;
    bool beforeFirst = false;
    bool pastEnd = false;

    // Shared by every view of the process.
    static std::int32_t s_playTick;
    static std::uint16_t s_generation;
    static bool s_cursorVisible;
    static bool s_follow;
    static void resetClassState();

private:
    static std::int32_t floorDiv(std::int64_t a, std::int64_t b);
    int ticksPerPixel(int zoom) const;
    std::int32_t originOf(const CursorSet& set) const { return s_follow ? set.followOrigin : set.origin; }
    std::int32_t alignedOrigin(std::int32_t s, std::int32_t step, const Signature& signature) const;
    std::int32_t majorAt(const Signature& signature) const;
    std::int32_t minorAt(const Signature& signature) const;
    // Song stream helpers (0 and empty without a stream).
    std::int32_t showCount() const;
    std::int32_t topTick() const;
    std::int32_t bottomTick() const;
    bool readShown(std::int32_t index, std::int32_t& tick) const;
    bool firstShownFrom(std::int32_t tick, std::int32_t& index, std::int32_t& recordTick) const;
};
