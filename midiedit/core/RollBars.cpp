/*
 * Turns note records into rectangles and paints them in layers. draw converts the columns to
 * repaint into a tick range, steps back far enough to catch notes already sounding at the left
 * edge, and walks the song from there once per layer. Each walk seeks anew, so the passes share
 * nothing but the range and the outcome counters. longestNote supplies the step back through the
 * scene and has to be current for long notes to appear.
 */
#include "midiedit/core/RollBars.h"

#include "libs/dwmms/CChannelBit.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "midiedit/core/CHorzScale.h"
#include "midiedit/core/CUsrColor.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace {

struct Walk {
    long leftTick = 0;
    long rightTick = 0;
    long startTick = 0;
};

int lineOf(const tagAEFORM& record)
{
    return record.line() & (CUsrColor::kLines - 1);
}

bool lineShown(std::uint32_t shownLines, int line)
{
    return (shownLines >> line) & 1u;
}

// One pass from the start tick: the notes of the pass's lines that still
// sound at the left tick, up to the first one that starts after the right
// tick. Answers the status of a failed read, 0 otherwise.
template <typename Draw>
int walkNotes(RollBars::Records& song, const Walk& walk, bool shownLines, std::uint32_t lines, Draw&& draw)
{
    // Answering true skips a record and reads on. The right-edge test follows the drawing and is
    // reached only by notes of the wanted lines, so other records never end the walk.
    return RollBars::walkRecords(song, walk.startTick, [&](const tagAEFORM& record) {
        if (!RollBars::isNote(record) || lineShown(lines, lineOf(record)) != shownLines)
            return true;
        // With the left tick at 1000, a note at 400 with gate 500 ends at 900 and is skipped; with
        // gate 600 it ends at 1000 and is kept.
        if (static_cast<long>(record.tick()) + record.gate() < walk.leftTick)
            return true;
        draw(record);
        return record.tick() <= walk.rightTick;
    });
}

gdi::Rect shifted(gdi::Rect r, int by)
{
    return {r.left + by, r.top + by, r.right + by, r.bottom + by};
}

} // namespace

bool RollBars::isNote(const tagAEFORM& record)
{
    return record.kind() == AeKind::Note;
}

gdi::Rect RollBars::barRect(const CHorzScale& scale, const tagAEFORM& note)
{
    const std::int32_t start = note.tick();
    const int left = scale.TickToPix(start);
    // A note whose start and end both fall on pixel 100 gets right = max(100, 102) + 1 = 103.
    const int right = std::max(scale.TickToPix(start + note.gate()), left + 2) + 1;
    const int bottom = scale.VertNote2Pix(note.noteNumber(), scale.VertCenter());
    // The division drops the remainder: velocity 100 gives 6, so the top lies 8 pixels above the
    // bottom.
    const int top = bottom - note.velocity() / 16 - 2;
    return {left, top, right, bottom};
}

gdi::Rect RollBars::eventRect(const CHorzScale& scale, const tagAEFORM& note)
{
    gdi::Rect r = barRect(scale, note);
    r.right += kShadowOffset;
    r.bottom += kShadowOffset;
    return r;
}

RollBars::StreamRecords::StreamRecords(CStream& song) : m_song(song)
{
    // Held until the destructor, so the song cannot change between the passes of one draw; the
    // stream has to outlive this object.
    m_song.lock();
}

RollBars::StreamRecords::~StreamRecords()
{
    m_song.unlock();
}

int RollBars::StreamRecords::seekTick(long* tick)
{
    return m_song.MmsSeekTickTop(tick);
}

int RollBars::StreamRecords::next(tagAEFORM** record)
{
    return m_song.MmsNextDataRec(record);
}

RollBars::Columns RollBars::drawnColumns(const ScaleCanvas& canvas, const gdi::Rect& area, int margin, bool withinArea)
{
    gdi::Rect box;
    // The kind is tested first because the box is not set for None. An empty box also falls back
    // to the whole area.
    if (canvas.clipBox(box) != ScaleCanvas::ClipKind::Simple || box.right <= box.left)
        return {area.left, area.right};
    // For area 50 to 800, clip 700 to 900 and margin 2, this gives 698 to 802; the other branch
    // gives 698 to 902.
    if (withinArea)
        return {std::max(area.left, box.left) - margin, std::min(area.right, box.right) + margin};
    return {box.left - margin, box.right + margin};
}

RollBars::Outcome RollBars::draw(const CHorzScale& scale, const Scene& scene, Records& song, ScaleCanvas& canvas)
{
    Outcome outcome;
    if (!scene.colors)
        return outcome;
    const Columns columns = drawnColumns(canvas, scene.noteArea, kClipMargin, false);
    Walk walk;
    walk.leftTick = scale.PixToTick(columns.left);
    walk.rightTick = scale.PixToTick(columns.right);
    const long lookBehind = std::max<long>(kLookBehind, scene.longestNote);
    // With the left tick at 20000 and a longest note of 3000, the walk starts at 20000 - 15360 =
    // 4640.
    walk.startTick = std::max<long>(walk.leftTick - lookBehind, std::numeric_limits<std::int32_t>::min());

    canvas.intersectClip(scene.noteArea);
    const std::uint32_t lines = scene.shownLines;
    // Each pass ends at a record it cannot read; the first failure is kept.
    const auto keep = [&outcome](int status) {
        if (outcome.readFailure == 0)
            outcome.readFailure = status;
    };
    // When the shown lines equal the full channel mask, no line is hidden and this walk would draw
    // nothing.
    if (lines != static_cast<std::uint32_t>(ChannelBit_All.Line())) {
        keep(walkNotes(song, walk, false, lines, [&](const tagAEFORM& note) {
            canvas.draw3dRect(barRect(scale, note), kHiddenLightColor, kShadowColor);
            ++outcome.frames;
        }));
    }
    // All shadows go down before the first bar, so a later note's shadow cannot cover an earlier
    // note's bar.
    keep(walkNotes(song, walk, true, lines, [&](const tagAEFORM& note) {
        canvas.fillRect(shifted(barRect(scale, note), kShadowOffset), kShadowColor);
        ++outcome.shadows;
    }));
    keep(walkNotes(song, walk, true, lines, [&](const tagAEFORM& note) {
        canvas.drawRectangle(barRect(scale, note), scene.colors->lineColor(lineOf(note)), scene.outline);
        ++outcome.bars;
    }));
    canvas.resetClip();
    return outcome;
}

std::int32_t RollBars::longestNote(CStream& song)
{
    std::scoped_lock lock(song);
    std::int32_t longest = 0;
    if (song.MmsSeekTop() != MmsStatus::Ok)
        return 0;
    tagAEFORM* record = nullptr;
    // A failed read ends the scan too, and the longest note found up to there is answered.
    while (song.MmsNextDataRec(&record) == MmsStatus::Ok && record) {
        if (isNote(*record))
            longest = std::max(longest, record->gate());
    }
    return longest;
}
