#pragma once

// Every test starts from the program's start-up state and leaves nothing
// behind. Between tests the listener calls the reset of the rooms the test
// program runs on (each room's reset covers the rooms below it). Before that,
// state that points into a test's own objects (a current score, an installed
// service, a stream attached to the player) must already be released by the
// test, normally by a scoped guard; what is still held fails the test, named.
// Values a test changed (the language, the embosser settings ...) are simply
// put back. A string id with no registered text fails the test that asked
// for it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The rooms a test program runs on, given by its top room.
struct SuiteRooms {
    void (*registerStrings)() = nullptr;            // the rooms' string tables; null when they have none
    void (*reset)() = nullptr;                      // the top room's reset
    std::vector<std::string> (*leftovers)() = nullptr;  // what a test left held; null when nothing can be
};

// Chooses the rooms of this test program. A file of each suite calls it while
// the program initialises (see tests/model/ModelRooms.cpp); without one, a
// program runs on the platform room alone.
bool useSuiteRooms(SuiteRooms rooms);

class GlobalStateListener : public testing::EmptyTestEventListener {
public:
    explicit GlobalStateListener(SuiteRooms rooms) : m_rooms(rooms) {}

    void OnTestProgramStart(const testing::UnitTest&) override;
    void OnTestEnd(const testing::TestInfo&) override { finishTest(); }

    // Fails the running test for every piece of state it left held, then
    // resets the rooms. Answers what was left.
    std::vector<std::string> finishTest() const;

private:
    SuiteRooms m_rooms;
};

// The one call of a test main, after testing::InitGoogleTest: registers the
// string tables of the program's rooms, makes an unregistered string id a
// test failure and installs the listener.
void installGlobalStateListener();
