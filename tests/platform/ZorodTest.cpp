#include "platform/speech/SpeechDispatcherBackend.h"
#include "platform/speech/Zorod.h"
#include "support/RecordingSpeech.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::KeyEcho;
using platform::SpeechStateChange;
using platform::Zorod;
using Kind = RecordingSpeech::Kind;

namespace {

class ZorodTest : public testing::Test {
protected:
    std::shared_ptr<RecordingSpeech> speech = RecordingSpeech::install();
};

} // namespace

TEST_F(ZorodTest, TalkPassesTheTextWithItsTone)
{
    EXPECT_EQ(Zorod::talk("plain"), 1);
    EXPECT_EQ(Zorod::talk("inquiry", 1), 1);
    EXPECT_EQ(Zorod::talk("normal", 0), 1);
    EXPECT_EQ(Zorod::talkInDifferentTone("cut", -3), 1);

    ASSERT_EQ(speech->events.size(), 4u);
    EXPECT_EQ(speech->texts(), (std::vector<std::string> { "plain", "inquiry", "normal", "cut" }));
    EXPECT_EQ(speech->events[0].tone, 0);
    EXPECT_EQ(speech->events[1].tone, 1);
    EXPECT_EQ(speech->events[2].tone, 0);
    EXPECT_EQ(speech->events[3].tone, -3);
}

TEST_F(ZorodTest, ARefusedToneAnswersZeroSoTheCallerCanFallBack)
{
    speech->refusedTones = { 1 };
    EXPECT_EQ(Zorod::talkInDifferentTone("changed", 1), 0);
    EXPECT_EQ(Zorod::talkInDifferentTone("changed", -1), 1);
    EXPECT_EQ(speech->texts(), std::vector<std::string> { "changed" });
}

TEST_F(ZorodTest, SpeechSwitchedOffIsSilentAndStopsTheCurrentPhrase)
{
    ASSERT_TRUE(Zorod::isTalkOn());
    Zorod::toggleTalkState();
    EXPECT_FALSE(Zorod::isTalkOn());
    EXPECT_EQ(Zorod::talk("unheard"), 0);
    EXPECT_EQ(Zorod::talkInDifferentTone("unheard", 3), 0);
    EXPECT_TRUE(speech->texts().empty());
    ASSERT_EQ(speech->events.size(), 2u);
    EXPECT_EQ(speech->events[0].kind, Kind::Cancel);
    EXPECT_EQ(speech->events[1].change, SpeechStateChange::TalkOff);

    Zorod::toggleTalkState();
    EXPECT_TRUE(Zorod::isTalkOn());
    EXPECT_EQ(Zorod::talk("heard"), 1);
    EXPECT_EQ(speech->lastText(), "heard");
}

TEST_F(ZorodTest, ChangeLineModeFlipsBetweenTheTwoModes)
{
    EXPECT_EQ(Zorod::getLineMode(), platform::LineCaretToEnd);
    EXPECT_EQ(Zorod::changeLineMode(), platform::LineHeadToCaret);
    EXPECT_EQ(Zorod::getLineMode(), platform::LineHeadToCaret);
    EXPECT_EQ(Zorod::changeLineMode(), platform::LineCaretToEnd);
    EXPECT_EQ(Zorod::getLineMode(), platform::LineCaretToEnd);
    EXPECT_EQ(speech->count(Kind::State), 2);
}

TEST_F(ZorodTest, KeyEchoFollowsTheLastCall)
{
    EXPECT_EQ(Zorod::keyEcho(), KeyEcho::ReaderSetting);
    Zorod::setKeyEchoOFF();
    EXPECT_EQ(Zorod::keyEcho(), KeyEcho::Off);
    Zorod::setKeyEchoON();
    EXPECT_EQ(Zorod::keyEcho(), KeyEcho::On);
    Zorod::resetKeyEcho();
    EXPECT_EQ(Zorod::keyEcho(), KeyEcho::ReaderSetting);

    std::vector<SpeechStateChange> changes;
    for (const auto& event : speech->events)
        changes.push_back(event.change);
    EXPECT_EQ(changes, (std::vector { SpeechStateChange::KeyEchoOff, SpeechStateChange::KeyEchoOn, SpeechStateChange::KeyEchoReset }));
}

TEST_F(ZorodTest, InitDropsSpeechAndKeyEchoButKeepsTheUsersChoices)
{
    Zorod::toggleTalkState();
    Zorod::changeLineMode();
    Zorod::setKeyEchoOFF();
    speech->clear();

    Zorod::init();
    EXPECT_EQ(Zorod::keyEcho(), KeyEcho::ReaderSetting);
    EXPECT_FALSE(Zorod::isTalkOn());
    EXPECT_EQ(Zorod::getLineMode(), platform::LineHeadToCaret);
    ASSERT_EQ(speech->events.size(), 2u);
    EXPECT_EQ(speech->events[0].kind, Kind::Cancel);
    EXPECT_EQ(speech->events[1].change, SpeechStateChange::Init);
}

TEST_F(ZorodTest, CancelReachesTheEngineAndTheTalkerIsNoneOfTheNamedReaders)
{
    EXPECT_EQ(Zorod::cancel(), 1);
    EXPECT_EQ(speech->count(Kind::Cancel), 1);
    EXPECT_LT(Zorod::getTalker(), 0);
}

TEST(SpeechDispatcherBackend, WithoutAServerItIsSilentAndUnavailable)
{
    auto socket = std::filesystem::temp_directory_path() / "dotwen-no-such-folder" / "speechd.sock";
    platform::SpeechDispatcherBackend backend(socket);
    EXPECT_FALSE(backend.isAvailable());
    EXPECT_FALSE(backend.failureReason().empty());
    EXPECT_FALSE(backend.speak("nothing", 0));
    EXPECT_FALSE(backend.speak("nothing", 1));
    backend.cancel();
}

// A server that accepts the connection but never answers must not stall the
// program: the connection attempt gives up after its time limit.
TEST(SpeechDispatcherBackend, AServerThatNeverAnswersIsGivenUp)
{
    auto folder = std::filesystem::temp_directory_path() / ("dotwen-speechd-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto path = folder / "speechd.sock";
    std::filesystem::remove(path);

    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof(address.sun_path));
    std::copy_n(path.string().c_str(), path.string().size() + 1, address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);

    {
        platform::SpeechDispatcherBackend backend(path, std::chrono::milliseconds(200));
        EXPECT_FALSE(backend.isAvailable());
        EXPECT_FALSE(backend.speak("nothing", 0));
    }
    ::close(listener); // ends the abandoned attempt too
    std::filesystem::remove_all(folder);
}
