// Any bytes as a BASE or NAB braille file: reading gives a score, never a
// crash, a hang or an unbounded allocation.

#include "model/files/CFileBase.h"
#include "model/score/Score.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string file = "/tmp/dotwen-fuzz-" + std::to_string(::getpid()) + ".bse";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CFileBase reader(nullptr, CFileBase::FileKind::Base);
    if (!reader.openForRead(file))
        return 0;
    auto score = reader.readScore();
    reader.flushAndClose();
    return 0;
}
