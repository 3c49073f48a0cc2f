#pragma once

// The list guard of the engine: while one exists the timer does not touch the
// play list or the SysEx output slots. Raising listBusy and then waiting for
// inDispatch to fall, against the timer raising inDispatch and then checking
// listBusy, lets only one side in (both use sequentially consistent atomics).

#include "libs/zetseq/ZetSeq32/Engine.h"

#include <thread>

namespace zetseq {

class Engine::ListGuard {
public:
    explicit ListGuard(Engine& engine) : engine_(engine), lock_(engine.listMutex_)
    {
        if (engine_.listDepth_++ == 0) {
            // Never wait with listBusy raised: the timer would skip its ticks for as
            // long as this thread is kept off the processor.
            for (;;) {
                engine_.listBusy_.store(1);
                if (!engine_.inDispatch_.load())
                    break;
                engine_.listBusy_.store(0);
                std::this_thread::yield();
            }
        }
    }
    ~ListGuard()
    {
        if (--engine_.listDepth_ == 0)
            engine_.listBusy_.store(0);
    }
    ListGuard(const ListGuard&) = delete;
    ListGuard& operator=(const ListGuard&) = delete;

private:
    Engine& engine_;
    std::lock_guard<std::recursive_mutex> lock_;
};

} // namespace zetseq
