#pragma once

// The note bars of the piano roll: where a note's bar lies on the view's
// scale, and the three drawing passes over the song (hidden lines as hollow
// frames, then every shadow, then every bar in its line's colour), limited
// to the columns being repainted.

#include "libs/dwmms/MmsStatus.h"
#include "midiedit/core/ScaleCanvas.h"

#include <cstdint>

class CHorzScale;
class CStream;
class CUsrColor;
struct tagAEFORM;

class RollBars {
public:
    // Where the passes read the song's records from.
    class Records {
    public:
        virtual ~Records() = default;
        // Places the reading before the first record at or after the tick.
        virtual int seekTick(long* tick) = 0;
        // The next record that is not trashed (MmsStatus::OffBottom after the last).
        virtual int next(tagAEFORM** record) = 0;
    };
    // A song stream, locked while this lives.
    class StreamRecords : public Records {
    public:
        explicit StreamRecords(CStream& song);
        ~StreamRecords() override;
        StreamRecords(const StreamRecords&) = delete;
        StreamRecords& operator=(const StreamRecords&) = delete;
        int seekTick(long* tick) override;
        int next(tagAEFORM** record) override;

    private:
        CStream& m_song;
    };
    // Reads `song` from the tick `from` on, handing each record to `visit`
    // until it answers false. Answers the status of a failed read, 0
    // otherwise (also when the song cannot be entered at `from`).
    template <typename Visit>
    static int walkRecords(Records& song, long from, Visit&& visit);
    // The columns a drawing pass covers: those of `area`, or, when the canvas
    // clips to one rectangle, the clip's columns (first kept within the area
    // when `withinArea`) widened by `margin` on each side.
    struct Columns {
        int left;
        int right;
    };
    static Columns drawnColumns(const ScaleCanvas& canvas, const gdi::Rect& area, int margin, bool withinArea);

    static constexpr gdi::Color kShadowColor = gdi::rgb(180, 180, 222);
    static constexpr gdi::Color kHiddenLightColor = gdi::rgb(232, 232, 244);
    // The song is entered this many ticks before the left edge (eight 4/4
    // measures), or the longest note's length when that is more.
    static constexpr std::int32_t kLookBehind = 15360;
    static constexpr int kShadowOffset = 3;
    // Columns added on each side of the repainted ones.
    static constexpr int kClipMargin = 2;

    struct Scene {
        // Bit n set: line n (port x 16 + channel) is shown.
        std::uint32_t shownLines = 0xFFFFFFFF;
        const CUsrColor* colors = nullptr;
        gdi::Color outline = 0;
        // The view's client area less its bars.
        gdi::Rect noteArea{};
        // The longest note of the song in ticks.
        std::int32_t longestNote = 0;
    };

    struct Outcome {
        int frames = 0;
        int shadows = 0;
        int bars = 0;
        // The status of a record that could not be read (the pass ended there), 0 for none.
        int readFailure = 0;
    };

    static bool isNote(const tagAEFORM& record);
    // The bar of a note: at least 3 pixels wide, 2 + velocity / 16 high, its
    // bottom on the key's line.
    static gdi::Rect barRect(const CHorzScale& scale, const tagAEFORM& note);
    // The bar with its shadow, as the event rectangles of the view hold it.
    static gdi::Rect eventRect(const CHorzScale& scale, const tagAEFORM& note);

    // Draws the bars of the notes in the canvas's clip box (widened by 2
    // pixels; the whole note area when the clipping is not one rectangle).
    static Outcome draw(const CHorzScale& scale, const Scene& scene, Records& song, ScaleCanvas& canvas);

    // The longest note of the song in ticks, 0 without notes.
    static std::int32_t longestNote(CStream& song);
};

template <typename Visit>
int RollBars::walkRecords(Records& song, long from, Visit&& visit)
{
    if (song.seekTick(&from) != MmsStatus::Ok)
        return 0;
    for (;;) {
        tagAEFORM* record = nullptr;
        const int status = song.next(&record);
        if (status == MmsStatus::OffBottom)
            return 0;
        if (status != MmsStatus::Ok || !record)
            return status != MmsStatus::Ok ? status : MmsStatus::BadStructure;
        if (!visit(*record))
            return 0;
    }
}
