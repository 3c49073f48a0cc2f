#include "libs/dwmms/DwMMSState.h"

#include "StoreFixture.h"
#include "libs/dwmms/CPlayMidi.h"
#include "libs/dwmms/CRecMidi.h"

#include <gmock/gmock.h>

// A stream left on the single player or record controller belongs to a run
// that may be gone: it is named, and the reset detaches it.
TEST_F(StoreTest, AStreamLeftOnTheControllersIsNamedAndDetachedByTheReset)
{
    CStream stream;
    GetPlayMidi()->AttachStream(&stream);
    GetRecMidi()->AttachStream(&stream);
    EXPECT_THAT(DwMMSState::leftovers(), testing::ElementsAre("a stream attached to the play controller",
                                                              "a stream attached to the record controller"));
    DwMMSState::reset();
    EXPECT_TRUE(DwMMSState::leftovers().empty());
    EXPECT_EQ(GetPlayMidi()->GetStream(), nullptr);
    EXPECT_EQ(GetRecMidi()->GetStream(), nullptr);
}
