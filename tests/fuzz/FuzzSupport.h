#pragma once

// What the fuzz harnesses share: a private scratch folder, removed when the
// run ends, for readers that take a file; message boxes answered silently
// (a box per input would flood the output); and the shipped dictionary, so
// that the readers that make symbols reach the dictionary's code paths.

#include "model/dictionary/SymbolDictionary.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/paths/Paths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz {

class SilentBoxes : public platform::MsgBoxBackend {
public:
    int ask(const platform::MsgBoxRequest& request) override { return platform::defaultAnswerOf(request); }
    void beep(platform::MbIcon) override {}
};

inline void quietBoxes()
{
    static const bool installed = [] {
        platform::MsgBox::useBackend(std::make_shared<SilentBoxes>());
        return true;
    }();
    (void)installed;
}

// A folder of this run's own, removed when the run ends normally.
inline const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (platform::tempFolder() / "dotwen-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    // Registered once the folder is made, so it runs before the folder's
    // name is destroyed at exit.
    static const bool removedAtExit = std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(scratchFolder(), error);
    }) == 0;
    (void)removedAtExit;
    return folder;
}

// The input as the file `name` of the scratch folder.
inline std::filesystem::path writeInput(std::string_view name, const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = scratchFolder() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

// The dictionary shipped beside the program (the build puts it there).
inline void loadShippedDictionary()
{
    static const bool loaded = SymbolDictionary::instance().load() == 1;
    if (!loaded)
        std::abort();
}

} // namespace fuzz
