/*
 * Makes mixers through a replaceable factory, with the ALSA mixer as the default.
 */
#include "platform/mixer/Mixer.h"

#include "platform/mixer/AlsaMixer.h"

#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex g_mutex;
Mixer::Factory g_factory;

} // namespace

std::unique_ptr<Mixer> Mixer::open()
{
    // Called on a copy outside the lock, so a factory may itself call useFactory() without
    // deadlock.
    Factory factory;
    {
        std::lock_guard lock(g_mutex);
        factory = g_factory;
    }
    if (factory)
        return factory();
    return std::make_unique<AlsaMixer>();
}

Mixer::Factory Mixer::useFactory(Factory factory)
{
    std::lock_guard lock(g_mutex);
    return std::exchange(g_factory, std::move(factory));
}

} // namespace platform
