/*
 * Gives the program one shared braille display, reached through static calls that pass to
 * whichever backend is current. The backend and the key handler live in a single state object
 * without locking, so every call belongs on the UI thread. Keys reach the handler only when
 * `pollKeys` is called.
 */
#include "platform/brldisplay/BrailleDisplay.h"

#include "platform/brldisplay/BrlapiDisplay.h"

#include <utility>

namespace platform {

namespace {

struct DisplayState {
    std::shared_ptr<BrailleDisplayBackend> backend;
    std::function<void(const BrailleKey&)> keyHandler;
};

// Used on the UI thread only, as the display's callbacks are.
DisplayState& state()
{
    static DisplayState instance;
    return instance;
}

BrailleDisplayBackend& backend()
{
    DisplayState& s = state();
    // The BrlAPI backend is made on first use, and again after `useBackend` was given null.
    if (!s.backend)
        s.backend = std::make_shared<BrlapiDisplay>();
    return *s.backend;
}

} // namespace

BrailleOpenResult BrailleDisplay::open(const BrailleOpenRequest& request)
{
    return backend().open(request);
}

void BrailleDisplay::close()
{
    backend().close();
}

bool BrailleDisplay::isOpen()
{
    return backend().isOpen();
}

int BrailleDisplay::cellCount()
{
    return backend().cellCount();
}

void BrailleDisplay::write(std::span<const std::uint8_t> cells)
{
    backend().write(cells);
}

void BrailleDisplay::setKeyHandler(std::function<void(const BrailleKey&)> handler)
{
    state().keyHandler = std::move(handler);
}

int BrailleDisplay::pollKeys()
{
    // Keys are taken even when no handler is set, so they are dropped then, though still counted
    // in the result. A handler set during the loop serves from the next poll.
    const std::vector<BrailleKey> keys = backend().takeKeys();
    // A copy: the handler may replace itself while it runs.
    const auto handler = state().keyHandler;
    if (handler)
        for (const BrailleKey& key : keys)
            handler(key);
    return static_cast<int>(keys.size());
}

int BrailleDisplay::keyDescriptor()
{
    return backend().keyDescriptor();
}

std::shared_ptr<BrailleDisplayBackend> BrailleDisplay::useBackend(std::shared_ptr<BrailleDisplayBackend> next)
{
    // The old backend is closed before it is handed back, and the new one is not opened here.
    DisplayState& s = state();
    if (s.backend)
        s.backend->close();
    return std::exchange(s.backend, std::move(next));
}

std::uint8_t BrailleDisplay::deviceToBrlapiDots(std::uint8_t cell)
{
    // device bit -> BrlAPI dot bit
    struct Map {
        std::uint8_t device;
        std::uint8_t brlapi;
    };
    static constexpr Map kMap[] = {
        { 0x80, 0x01 }, // dot 1
        { 0x40, 0x02 }, // dot 2
        { 0x20, 0x04 }, // dot 3
        { 0x08, 0x08 }, // dot 4
        { 0x04, 0x10 }, // dot 5
        { 0x02, 0x20 }, // dot 6
        { 0x10, 0x40 }, // dot 7 (caret)
        { 0x01, 0x80 }, // dot 8 (caret)
    };
    // Each of the eight device bits maps to its own dot bit, so no dot is lost: 0x88 gives 0x01 |
    // 0x08 = 0x09, dots 1 and 4.
    std::uint8_t dots = 0;
    for (const Map& m : kMap)
        if (cell & m.device)
            dots |= m.brlapi;
    return dots;
}

} // namespace platform
