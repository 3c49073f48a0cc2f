/*
 * Keeps the hooks that a test suite chooses and runs them before the first test and after each
 * one. installGlobalStateListener copies the stored hooks into the listener, so useSuiteRooms must
 * be called before it; a later call does not reach the installed listener.
 */
#include "support/GlobalStateListener.h"

#include "platform/state/PlatformState.h"
#include "platform/strings/StringTable.h"

#include <memory>

namespace {

SuiteRooms& suiteRooms()
{
    // A function-local static is built on first use, so useSuiteRooms can run from another file's
    // static initialiser whatever the order of initialisation.
    static SuiteRooms rooms{nullptr, &platform::PlatformState::reset, nullptr};
    return rooms;
}

void reportUnknownStringId(int id)
{
    ADD_FAILURE() << "string id " << id << " has no registered text (tables are registered at start-up)";
}

} // namespace

bool useSuiteRooms(SuiteRooms rooms)
{
    suiteRooms() = rooms;
    return true;
}

void GlobalStateListener::OnTestProgramStart(const testing::UnitTest&)
{
    if (m_rooms.reset)
        m_rooms.reset();
}

std::vector<std::string> GlobalStateListener::finishTest() const
{
    // Must come before the reset below, which could otherwise clear what the test left held.
    std::vector<std::string> left = m_rooms.leftovers ? m_rooms.leftovers() : std::vector<std::string>{};
    if (!left.empty()) {
        std::string named;
        for (const std::string& item : left)
            named += (named.empty() ? "" : ", ") + item;
        ADD_FAILURE() << "the test left global state behind: " << named
                      << " (release it in the test, with a scoped guard)";
    }
    if (m_rooms.reset)
        m_rooms.reset();
    return left;
}

void installGlobalStateListener()
{
    const SuiteRooms rooms = suiteRooms();
    if (rooms.registerStrings)
        rooms.registerStrings();
    platform::StringTable::setUnknownIdHandler(&reportUnknownStringId);
    // GoogleTest owns its listeners.
    testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<GlobalStateListener>(rooms).release());
}
