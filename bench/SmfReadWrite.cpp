// Reading and writing a Standard MIDI File of about 1 MB (format 1, the same
// notes, controllers and pitch bends with running status spread over 1, 16 or
// 250 tracks); bytes_per_second gives the MB/s of each. Attach-and-save times
// the writer's whole work on a song: its copy of the stream and the file.

#include "libs/dwmms/CGlobal.h"
#include "libs/dwmms/CSong.h"
#include "libs/dwmms/CSongLd.h"
#include "libs/dwmms/CSongSv.h"
#include "libs/dwmms/CStream.h"
#include "platform/shm/SharedMemory.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low width bytes of v, most significant first: 480 in two bytes becomes 01 E0. Higher
// bits are dropped silently, so v must fit the width.
void putBE(Bytes& out, std::uint32_t v, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Builds one track's events without the chunk header. The channel must be 0 to 15, as it is ORed
// into the low half of the status bytes. The size is tested only between steps of 7 to 15 bytes,
// so a track can pass targetBytes by up to 14, plus 4 for the end event.
Bytes makeTrack(int channel, std::size_t targetBytes)
{
    Bytes t;
    const auto on = static_cast<std::uint8_t>(0x90 | channel);
    t.insert(t.end(), { 0x00, static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(channel * 3) });
    int step = 0;
    while (t.size() < targetBytes) {
        // 7 and 48 share no factor, so 48 steps in a row reach each key from 36 to 83 once:
        // channel 0 gives 36, 43, 50 and, at step 7, 37.
        const auto key = static_cast<std::uint8_t>(36 + (step * 7 + channel) % 48);
        t.insert(t.end(), { 0x00, on, key, 0x50 });          // note on
        // Must directly follow the note on whose status byte it reuses; velocity 0 makes it a note
        // off.
        t.insert(t.end(), { 0x3C, key, 0x00 });              // running status: off after 60
        // This replaces the running status, so the next note on has to state its own. The modulo
        // keeps the data byte below 0x80, where status bytes begin.
        if (step % 8 == 0)
            t.insert(t.end(), { 0x00, static_cast<std::uint8_t>(0xB0 | channel), 0x07, static_cast<std::uint8_t>(step % 128) });
        if (step % 16 == 0)
            t.insert(t.end(), { 0x00, static_cast<std::uint8_t>(0xE0 | channel), 0x00, static_cast<std::uint8_t>(0x40 + step % 8) });
        ++step;
    }
    t.insert(t.end(), { 0x00, 0xFF, 0x2F, 0x00 });
    return t;
}

Bytes makeFile(int tracks)
{
    Bytes out = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1 };
    putBE(out, static_cast<std::uint32_t>(tracks), 2);
    putBE(out, 480, 2);
    for (int i = 0; i < tracks; ++i) {
        // An equal share of 1 MiB less the 8 bytes of chunk header: for 250 tracks, 4194 - 8 =
        // 4186. Channels repeat from the 17th track on.
        const Bytes t = makeTrack(i % 16, (1u << 20) / static_cast<unsigned>(tracks) - 8);
        out.insert(out.end(), { 'M', 'T', 'r', 'k' });
        // Taken from the finished track, which may be longer than the share asked for.
        putBE(out, static_cast<std::uint32_t>(t.size()), 4);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

// A page store of the benchmark's own, removed at the end.
struct Store {
    // The process id in the name keeps simultaneous runs from sharing a store.
    Store()
        : name("/DwmmsBench." + std::to_string(::getpid()))
    {
        mms.GlobalInit(name);
        if (!mms.IsAvailable())
            std::abort();
    }
    ~Store()
    {
        mms.GlobalExit();
        platform::SharedMemory::remove(name);
    }
    std::string name;
};

// Built on the first call and kept until normal exit, so repeated runs of the benchmarks share one
// store. Callers ignore the result; they need GlobalInit done before they make a stream or song.
Store& store()
{
    static Store s;
    return s;
}

void BM_ReadSmf(benchmark::State& state)
{
    store();
    const Bytes file = makeFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // New objects on each pass, so their construction and destruction are timed too.
        CStream stream;
        CSong song;
        CSongLd ld;
        ld.AttachStream(&stream);
        ld.AttachSong(&song);
        if (ld.ReadImage(file.data(), file.size()) != 0)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(stream.MmsSaveRecCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_ReadSmf)->Arg(1)->Arg(16)->Arg(250)->Unit(benchmark::kMillisecond);

// The song is read and the writer attached before the loop, leaving SaveSMF into an empty buffer
// as the timed work.
void BM_WriteSmf(benchmark::State& state)
{
    store();
    const Bytes file = makeFile(static_cast<int>(state.range(0)));
    CStream stream;
    CSong song;
    CSongLd ld;
    ld.AttachStream(&stream);
    ld.AttachSong(&song);
    if (ld.ReadImage(file.data(), file.size()) != 0)
        state.SkipWithError("read failed");
    CSongSv sv;
    sv.AttachSong(&song);
    sv.AttachStream(&stream);
    std::size_t written = 0;
    for (auto _ : state) {
        Bytes out;
        if (sv.SaveSMF(out, -1, -1) != 0)
            state.SkipWithError("write failed");
        written = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // The last pass's size stands for every pass, as they all save the same song.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(written));
}
BENCHMARK(BM_WriteSmf)->Arg(1)->Arg(16)->Arg(250)->Unit(benchmark::kMillisecond);

// Makes and attaches the writer inside the loop, so the extra time over BM_WriteSmf is the cost of
// setting it up.
void BM_AttachAndSave(benchmark::State& state)
{
    store();
    const Bytes file = makeFile(static_cast<int>(state.range(0)));
    CStream stream;
    CSong song;
    CSongLd ld;
    ld.AttachStream(&stream);
    ld.AttachSong(&song);
    if (ld.ReadImage(file.data(), file.size()) != 0)
        state.SkipWithError("read failed");
    std::size_t written = 0;
    for (auto _ : state) {
        CSongSv sv;
        sv.AttachSong(&song);
        sv.AttachStream(&stream);
        Bytes out;
        if (sv.SaveSMF(out, -1, -1) != 0)
            state.SkipWithError("write failed");
        written = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(written));
}
BENCHMARK(BM_AttachAndSave)->Arg(1)->Arg(16)->Arg(250)->Unit(benchmark::kMillisecond);

} // namespace
