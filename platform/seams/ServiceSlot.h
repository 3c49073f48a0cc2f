#pragma once

// The one way a lower room reaches a room above it. The lower room declares
// an abstract interface with exactly the operations it needs and a slot for
// it; the upper room installs its implementation at start-up; tests install
// fakes with a scoped guard that puts the previous occupant back. A slot holds
// no ownership: the installer keeps the service alive while it is installed.
//
// Slots are set on the UI thread before any worker runs; the pointer is atomic
// so that a worker reading it never races a test installing a fake.

#include <atomic>

namespace seams {

template <class Service>
class ServiceSlot {
public:
    constexpr ServiceSlot() = default;
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    // The installed service, or null when none is.
    Service* get() const noexcept { return m_service.load(std::memory_order_acquire); }
    // The installed service, or `fallback` when none is (a neutral default).
    Service& getOr(Service& fallback) const noexcept
    {
        Service* service = get();
        return service ? *service : fallback;
    }
    bool installed() const noexcept { return get() != nullptr; }

    // Registers the service (not owned); null empties the slot.
    void install(Service* service) noexcept { m_service.store(service, std::memory_order_release); }
    void reset() noexcept { install(nullptr); }

    // Installs a service for the life of the guard, then restores what was
    // there before.
    class [[nodiscard]] Scoped {
    public:
        Scoped(ServiceSlot& slot, Service* service) : m_slot(slot), m_previous(slot.get())
        {
            m_slot.install(service);
        }
        ~Scoped() { m_slot.install(m_previous); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        ServiceSlot& m_slot;
        Service* m_previous;
    };
    Scoped scopedInstall(Service& service) { return Scoped(*this, &service); }

private:
    std::atomic<Service*> m_service{nullptr};
};

} // namespace seams
