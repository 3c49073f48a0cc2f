// Any bytes as a score file, read with the shipped dictionary: opening and
// reading give a score or TDMReadException, never a crash, a hang or an
// unbounded allocation.

#include "FuzzSupport.h"

#include "model/files/CDWArchive.h"
#include "model/score/Score.h"
#include "model/ModelServices.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A song that takes every insert and keeps only a count.
class CountingSong : public SongServices {
public:
    void seekTop() override {}
    bool nextEvent(tagAEFORM&, std::vector<std::uint8_t>&) override { return false; }
    int insertRecord(const tagAEFORM&) override { return count(); }
    int insertSysEx(int, int, std::int32_t, const std::uint8_t*, std::size_t) override { return count(); }
    int insertMeta(const tagAEFORM&, const std::uint8_t*, std::size_t) override { return count(); }
    int insertWords(const std::uint8_t*, std::size_t, std::uint16_t, int, std::int32_t) override { return count(); }

private:
    int count() { return ++m_events > 100000 ? -1 : 0; }
    int m_events = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietBoxes();
    fuzz::loadShippedDictionary();
    const auto file = fuzz::writeInput("input.tdm", data, size);
    CountingSong song;
    CDWArchive archive(nullptr);
    archive.setSongStream(&song);
    if (!archive.openMusicFile(file))
        return 0;
    try {
        auto score = archive.readScore();
    } catch (const TDMReadException&) {
    }
    archive.flushAndClose();

    // The primitives on their own, as the records read them.
    CDWArchive primitives(nullptr);
    primitives.setSongStream(&song);
    if (!primitives.openMusicFile(file))
        return 0;
    try {
        (void)primitives.readObjectRef();
        (void)primitives.readWord();
        (void)primitives.readInt();
        (void)primitives.readUInt();
        (void)primitives.readChar();
        (void)primitives.readDouble();
        (void)primitives.readString();
        (void)primitives.readBytes(primitives.readWord());
    } catch (const TDMReadException&) {
    }
    primitives.readSongPart();
    primitives.flushAndClose();
    return 0;
}
