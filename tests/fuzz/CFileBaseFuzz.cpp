// Any bytes as a BASE or NAB braille file, read with the shipped
// dictionary: reading gives a score or refuses a file over the size limit,
// never a crash, a hang or an unbounded allocation.

#include "FuzzSupport.h"

#include "model/files/CFileBase.h"
#include "model/score/Score.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Inputs up to past the reader's size limit, so the fuzzer meets it too.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static std::string maxLength = "-max_len=" + std::to_string(CFileBase::kMaxFileBytes + 4096);
    for (char* argument : arguments) {
        if (std::string(argument).rfind("-max_len=", 0) == 0)
            return 0;
    }
    arguments.push_back(maxLength.data());
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietBoxes();
    fuzz::loadShippedDictionary();
    const auto file = fuzz::writeInput("input.bse", data, size);
    CFileBase reader(nullptr, CFileBase::FileKind::Base);
    if (!reader.openForRead(file))
        return 0;
    auto score = reader.readScore();
    reader.flushAndClose();
    return 0;
}
