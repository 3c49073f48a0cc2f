#include "libs/zetseq/ZetSeq32/EngineDispatch.h"

#include "libs/zetseq/ZetSeq32/Engine.h"
#include "platform/os/OsVersion.h"
#include "platform/paths/Paths.h"

#include <dlfcn.h>

#include <memory>

namespace zetseq {
namespace {

constexpr const char* thunkLibraryFile = "libZetSeqTh.so";

// Holds the thunk library while it is loaded and fills the table.
class ThunkLoader {
public:
    ThunkLoader() { bind(); }
    ~ThunkLoader() { unload(); }
    ThunkLoader(const ThunkLoader&) = delete;
    ThunkLoader& operator=(const ThunkLoader&) = delete;

    bool bind()
    {
        unload();
        if (platform::isWindows9x()) {
            const auto path = platform::programFolder() / thunkLibraryFile;
            module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (module_ != nullptr) {
            native_.reset();
#define ZETSEQ_BIND_THUNK(ret, name, params, args) \
    table_.name = reinterpret_cast<ret(*) params>(dlsym(module_, "thk_" #name));
            ZETSEQ_ENTRIES(ZETSEQ_BIND_THUNK)
#undef ZETSEQ_BIND_THUNK
            return true;
        }
        if (!native_)
            native_ = std::make_unique<Engine>();
#define ZETSEQ_BIND_NATIVE(ret, name, params, args) \
    table_.name = [] params -> ret { return loader().native_->name args; };
        ZETSEQ_ENTRIES(ZETSEQ_BIND_NATIVE)
#undef ZETSEQ_BIND_NATIVE
        return false;
    }

    bool isThunkDown() const { return module_ != nullptr; }
    const EngineDispatch& table() const { return table_; }
    static ThunkLoader& loader();

private:
    void unload()
    {
        if (module_ != nullptr)
            dlclose(module_);
        module_ = nullptr;
    }

    EngineDispatch table_;
    void* module_ = nullptr;
    std::unique_ptr<Engine> native_;
};

// Bound when the library loads.
ThunkLoader theLoader;

ThunkLoader& ThunkLoader::loader() { return theLoader; }

} // namespace

bool rebindEngine() { return theLoader.bind(); }

} // namespace zetseq

extern "C" {

#define ZETSEQ_EXPORT(ret, name, params, args) \
    ret sqx_##name params { return zetseq::ThunkLoader::loader().table().name args; }
ZETSEQ_ENTRIES(ZETSEQ_EXPORT)
#undef ZETSEQ_EXPORT

int IsThunkDown() { return zetseq::ThunkLoader::loader().isThunkDown() ? 1 : 0; }

} // extern "C"
