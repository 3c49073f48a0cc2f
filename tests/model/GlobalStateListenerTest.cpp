// The state listener of the test programs: a test that leaves state held
// fails, naming it; values are put back without a failure; a string id with
// no text fails the test that asked for it.
#include "model/ModelServices.h"
#include "model/ModelState.h"
#include "model/files/Backup.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "platform/strings/StringTable.h"
#include "support/FakeLayoutServices.h"
#include "support/GlobalStateListener.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A listener of this file's own, with only the reset and leftovers hooks, so the tests can call
// finishTest themselves.
const GlobalStateListener modelListener{{nullptr, &ModelState::reset, &ModelState::leftovers}};

// The failures a call adds to the running test, kept from it.
template <typename Call>
std::vector<std::string> failuresOf(Call call)
{
    testing::TestPartResultArray results;
    {
        // The inner scope ends the interception before the results are read, so later failures
        // count against the running test again. Failures on other threads are not caught.
        testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        call();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.emplace_back(results.GetTestPartResult(i).message());
    return messages;
}

} // namespace

TEST(GlobalStateListener, ATestLeavingStateHeldFailsNamingItAndTheStateIsReleased)
{
    Score score;
    // The current score points at a local object, so finishTest has to release it before the test
    // returns.
    CurrentScore::set(&score, 1, &score.getLayout(1));
    FakeLayoutServices layout;

    std::vector<std::string> left;
    // The returned list goes out through the captured variable, because failuresOf hands back only
    // the failure messages.
    const auto failures = failuresOf([&] { left = modelListener.finishTest(); });

    EXPECT_THAT(left, ElementsAre("a current score", "the installed layout services"));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr("left global state behind: a current score, the installed layout services"));
    EXPECT_EQ(CurrentScore::score(), nullptr);
    EXPECT_EQ(CurrentScore::layout(), nullptr);
    EXPECT_FALSE(ModelServices::layout.installed());
}

TEST(GlobalStateListener, ValuesATestChangedArePutBackWithoutAFailure)
{
    // These are plain settings, not held objects: the reset restores their defaults, but they are
    // not listed as left behind.
    currentBPrinterSettings().lines = 5;
    Backup::instance().setInterval(3);

    std::vector<std::string> left;
    const auto failures = failuresOf([&] { left = modelListener.finishTest(); });

    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(currentBPrinterSettings().lines, BPrinterSettings{}.lines);
    EXPECT_EQ(Backup::instance().interval(), Backup::kDefaultInterval);
}

TEST(GlobalStateListener, AStringIdWithoutTextFailsTheTest)
{
    // The comparison itself passes, since the text is empty; the one failure counted below comes
    // from the lookup of the unknown id.
    const auto failures = failuresOf([] { EXPECT_EQ(platform::StringTable::load(999999), ""); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr("string id 999999 has no registered text"));
}
