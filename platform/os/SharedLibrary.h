#pragma once

// A shared library loaded by name at run time and unloaded when the object
// goes. Where a library binds to another only on some systems, it loads it
// through this rather than linking it.

#include <filesystem>
#include <string>

namespace platform {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary() { unload(); }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // False (and nothing loaded) when the file cannot be loaded.
    bool load(const std::filesystem::path& file);
    void unload();
    bool isLoaded() const { return handle_ != nullptr; }

    // The address of an exported function; null when it is not exported.
    void* symbol(const std::string& name) const;

private:
    void* handle_ = nullptr;
};

} // namespace platform
