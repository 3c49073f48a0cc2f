/*
 * Wraps dlopen, dlsym and dlclose around one handle, null while nothing is loaded.
 */
#include "platform/os/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

bool SharedLibrary::load(const std::filesystem::path& file)
{
    // The old library goes first, so a failed load leaves none.
    unload();
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
}

void SharedLibrary::unload()
{
    if (handle_ != nullptr)
        dlclose(handle_);
    handle_ = nullptr;
}

void* SharedLibrary::symbol(const std::string& name) const
{
    return handle_ != nullptr ? dlsym(handle_, name.c_str()) : nullptr;
}

} // namespace platform
