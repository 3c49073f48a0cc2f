/*
 * Routes each exported sqx_ call through one table of function pointers. A single static loader
 * fills that table while the library loads, either from the thunk library or from an engine it
 * creates itself, and owns whichever one is bound. A rebind rewrites every pointer, so no sqx_
 * call may be running meanwhile.
 */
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
        m_module.unload();
        if (platform::isWindows9x() && m_module.load(platform::programFolder() / thunkLibraryFile)) {
            bool complete = true;
#define ZETSEQ_BIND_THUNK(ret, name, params, args) \
    m_table.name = reinterpret_cast<ret(*) params>(m_module.symbol("thk_" #name)); \
    complete = complete && m_table.name != nullptr;
            ZETSEQ_ENTRIES(ZETSEQ_BIND_THUNK)
#undef ZETSEQ_BIND_THUNK
            // A thunk library that lacks an entry would crash at its first
            // call: the native engine serves instead.
            if (complete) {
                m_native.reset();
                return true;
            }
            m_module.unload();
        }
        // An engine left from an earlier native bind is kept, so rebinding to native again does
        // not lose its lists, modes or open ports.
        if (!m_native)
            m_native = std::make_unique<Engine>();
// A lambda converts to a plain function pointer only without captures, so each one finds the
// engine through loader() at call time. This also replaces any null left by an incomplete thunk
// library.
#define ZETSEQ_BIND_NATIVE(ret, name, params, args) \
    m_table.name = [] params -> ret { return loader().m_native->name args; };
        ZETSEQ_ENTRIES(ZETSEQ_BIND_NATIVE)
#undef ZETSEQ_BIND_NATIVE
        return false;
    }

    bool isThunkDown() const { return m_module.isLoaded(); }
    const EngineDispatch& table() const { return m_table; }
    static ThunkLoader& loader();

private:
    EngineDispatch m_table;
    platform::SharedLibrary m_module;
    std::unique_ptr<Engine> m_native;
};

// Bound when the library loads.
ThunkLoader theLoader;

ThunkLoader& ThunkLoader::loader() { return theLoader; }

} // namespace

bool rebindEngine() { return theLoader.bind(); }

} // namespace zetseq

extern "C" {

// The StopTimer row, for example, becomes sqx_StopTimer, which calls table().StopTimer().
#define ZETSEQ_EXPORT(ret, name, params, args) \
    ret sqx_##name params { return zetseq::ThunkLoader::loader().table().name args; }
ZETSEQ_ENTRIES(ZETSEQ_EXPORT)
#undef ZETSEQ_EXPORT

int IsThunkDown() { return zetseq::ThunkLoader::loader().isThunkDown() ? 1 : 0; }

} // extern "C"
