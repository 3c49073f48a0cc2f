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
    explicit ListGuard(Engine& engine) : m_engine(engine), m_lock(engine.m_listMutex)
    {
        if (m_engine.m_listDepth++ == 0) {
            // Never wait with listBusy raised: the timer would skip its ticks for as
            // long as this thread is kept off the processor.
            for (;;) {
                m_engine.m_listBusy.store(1);
                if (!m_engine.m_inDispatch.load())
                    break;
                m_engine.m_listBusy.store(0);
                std::this_thread::yield();
            }
        }
    }
    ~ListGuard()
    {
        if (--m_engine.m_listDepth == 0)
            m_engine.m_listBusy.store(0);
    }
    ListGuard(const ListGuard&) = delete;
    ListGuard& operator=(const ListGuard&) = delete;

private:
    Engine& m_engine;
    std::lock_guard<std::recursive_mutex> m_lock;
};

} // namespace zetseq
