#include "libs/zetseq/ZetSeq32/EngineDispatch.h"

#include "libs/zetseq/ZetSeq32/Engine.h"
#include "platform/os/OsVersion.h"
#include "platform/os/SharedLibrary.h"
#include "platform/paths/Paths.h"

#include <memory>

namespace zetseq {
namespace {

constexpr const char* thunkLibraryFile = "libZetSeqTh.so";

// Holds the thunk library while it is loaded and fills the table.
class ThunkLoader {
public:
    ThunkLoader() { bind(); }
    ThunkLoader(const ThunkLoader&) = delete;
    ThunkLoader& operator=(const ThunkLoader&) = delete;

    bool bind()
    {
        module_.unload();
        if (platform::isWindows9x() && module_.load(platform::programFolder() / thunkLibraryFile)) {
            bool complete = true;
#define ZETSEQ_BIND_THUNK(ret, name, params, args) \
    table_.name = reinterpret_cast<ret(*) params>(module_.symbol("thk_" #name)); \
    complete = complete && table_.name != nullptr;
            ZETSEQ_ENTRIES(ZETSEQ_BIND_THUNK)
#undef ZETSEQ_BIND_THUNK
            // A thunk library that lacks an entry would crash at its first
            // call: the native engine serves instead.
            if (complete) {
                native_.reset();
                return true;
            }
            module_.unload();
        }
        if (!native_)
            native_ = std::make_unique<Engine>();
#define ZETSEQ_BIND_NATIVE(ret, name, params, args) \
    table_.name = [] params -> ret { return loader().native_->name args; };
        ZETSEQ_ENTRIES(ZETSEQ_BIND_NATIVE)
#undef ZETSEQ_BIND_NATIVE
        return false;
    }

    bool isThunkDown() const { return module_.isLoaded(); }
    const EngineDispatch& table() const { return table_; }
    static ThunkLoader& loader();

private:
    EngineDispatch table_;
    platform::SharedLibrary module_;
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
