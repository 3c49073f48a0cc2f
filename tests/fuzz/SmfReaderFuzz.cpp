// Any bytes as a Standard MIDI File: the reader gives a status and the
// records read so far, never a crash or a hang; whatever it read can be
// written again.
#include "FuzzSupport.h"

#include "libs/dwmms/CGlobal.h"
#include "libs/dwmms/CSong.h"
#include "libs/dwmms/CSongLd.h"
#include "libs/dwmms/CSongSv.h"
#include "libs/dwmms/CStream.h"
#include "platform/shm/SharedMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A page store of its own, removed when the fuzzer ends.
    static const bool ready = [] {
        fuzz::quietBoxes();
        static const std::string name = "/DwmmsFuzz." + std::to_string(::getpid());
        mms.GlobalInit(name);
        std::atexit([] { platform::SharedMemory::remove(name); });
        return mms.IsAvailable();
    }();
    if (!ready)
        std::abort();
    CStream stream;
    CSong song;
    CSongLd ld;
    ld.AttachStream(&stream);
    ld.AttachSong(&song);
    (void)ld.ReadImage(data, size);

    CSongSv sv;
    sv.AttachSong(&song);
    std::vector<std::uint8_t> out;
    if (sv.AttachStream(&stream) == 0)
        (void)sv.SaveSMF(out, -1, -1);
    return 0;
}
