/*
 * Drives the static Zorod speech functions against a recording engine, then
 * SpeechDispatcherBackend against Unix sockets. The Zorod tests compare return values with the
 * recorded events, in call order, and rely on starting with talk on, key echo at the reader's
 * setting and the line mode at caret to end. The backend meets a missing socket, a listener that
 * never accepts and a small server on its own thread. That server's records can be read once the
 * client has hung up, so the backend has to be destroyed first.
 */
#include "platform/speech/SpeechDispatcherBackend.h"
#include "platform/speech/Zorod.h"
#include "support/RecordingSpeech.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <thread>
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

    // The size is asserted before the indexing below, since a shorter list would be read out of
    // bounds. The call without a tone must be recorded as tone 0.
    ASSERT_EQ(speech->events.size(), 4u);
    EXPECT_EQ(speech->texts(), (std::vector<std::string> { "plain", "inquiry", "normal", "cut" }));
    EXPECT_EQ(speech->events[0].tone, 0);
    EXPECT_EQ(speech->events[1].tone, 1);
    EXPECT_EQ(speech->events[2].tone, 0);
    EXPECT_EQ(speech->events[3].tone, -3);
}

TEST_F(ZorodTest, ARefusedToneAnswersZeroSoTheCallerCanFallBack)
{
    // A refused call must leave no trace in the recorder: the same word is sent with tones 1 and
    // -1, and one copy is expected.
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
    // Two events in all: the toggle cancels the running phrase before it reports TalkOff, and the
    // two unheard calls add none.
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
    // One State event for each of the two changes; the three reads of the mode add nothing.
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

    // Events of all kinds are collected, so a stray cancel or phrase would lengthen the list and
    // fail the comparison.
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
    // Drops the events of the three set-up calls, so that the two counted below come from init()
    // alone.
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
    TempFolder folder;
    auto path = folder.file("speechd.sock");

    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The strict comparison keeps one byte for the terminating zero, which copy_n copies through
    // size() + 1.
    ASSERT_LT(path.string().size(), sizeof(address.sun_path));
    std::copy_n(path.string().c_str(), path.string().size() + 1, address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // No accept() follows. The kernel completes the connection from the backlog, so connecting
    // succeeds and the client is left waiting for a reply.
    ASSERT_EQ(::listen(listener, 4), 0);

    {
        platform::SpeechDispatcherBackend backend(path, std::chrono::milliseconds(200));
        EXPECT_FALSE(backend.isAvailable());
        EXPECT_FALSE(backend.speak("nothing", 0));
    }
    ::close(listener); // ends the abandoned attempt too
}

namespace {

// A stand-in for speech-dispatcher on a Unix socket: answers the protocol's
// commands with success and records each command line and each spoken text.
class FakeSpeechServer {
public:
    // Listens before the constructor returns, so a client may connect at once and wait in the
    // backlog until serve() accepts it. On failure bound_ stays false and no thread starts, which
    // is why a test checks bound() first.
    FakeSpeechServer()
        : path_(folder_.file("speechd.sock"))
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const bool fits = path_.string().size() < sizeof(address.sun_path);
        if (fits)
            std::copy_n(path_.string().c_str(), path_.string().size() + 1, address.sun_path);
        bound_ = listener_ >= 0 && fits
            && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && ::listen(listener_, 1) == 0;
        if (bound_)
            thread_ = std::thread([this] { serve(); });
    }
    ~FakeSpeechServer()
    {
        if (listener_ >= 0)
            ::shutdown(listener_, SHUT_RDWR); // ends a wait for a client that never came
        // The shutdown does not end a read from a connected client, so this join returns once that
        // client has hung up.
        if (thread_.joinable())
            thread_.join();
        // Closed after the join, so the descriptor number cannot be reused while serve() may still
        // be using it.
        if (listener_ >= 0)
            ::close(listener_);
    }

    bool bound() const { return bound_; }
    const std::filesystem::path& path() const { return path_; }
    // Waits for the client to hang up, then answers what it was sent.
    std::vector<std::string> commands()
    {
        // The join makes the unlocked lists readable here, as serve() is what fills them. A client
        // must have connected and hung up, or this keeps waiting. Later calls find nothing to join
        // and return the same list.
        if (thread_.joinable())
            thread_.join();
        return commands_;
    }
    std::vector<std::string> texts()
    {
        commands();
        return texts_;
    }

private:
    // Serves one client, reading either commands or, between SPEAK and a line with a lone dot,
    // message text.
    void serve()
    {
        int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        std::string pending;
        bool inText = false;
        std::string text;
        char buffer[512];
        for (;;) {
            ssize_t got = ::read(client, buffer, sizeof(buffer));
            if (got <= 0)
                break;
            // A read can end anywhere in a line, so the rest stays in pending: "SPE" and then
            // "AK\r\n" give one line, SPEAK, on the second read.
            pending.append(buffer, std::size_t(got));
            for (std::size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                std::string reply;
                if (inText) {
                    if (line == ".") {
                        inText = false;
                        texts_.push_back(text);
                        text.clear();
                        reply = "225-1\r\n225 OK MESSAGE QUEUED\r\n";
                    } else {
                        text += text.empty() ? line : "\n" + line;
                    }
                } else {
                    // Upper case makes the matching here and in the tests independent of how the
                    // client writes its commands; message text takes the other branch and keeps
                    // its case. The cast is needed because toupper is undefined for negative
                    // characters.
                    for (char& c : line)
                        c = char(std::toupper(static_cast<unsigned char>(c)));
                    commands_.push_back(line);
                    if (line == "SPEAK") {
                        inText = true;
                        reply = "230 OK RECEIVING DATA\r\n";
                    } else if (line == "QUIT") {
                        reply = "231 HAPPY HACKING\r\n";
                    } else {
                        reply = "200 OK\r\n";
                    }
                }
                if (!reply.empty() && ::write(client, reply.data(), reply.size()) < 0)
                    break;
            }
        }
        ::close(client);
    }

    TempFolder folder_;
    std::filesystem::path path_;
    int listener_ = -1;
    bool bound_ = false;
    std::thread thread_;
    std::vector<std::string> commands_;
    std::vector<std::string> texts_;
};

bool contains(const std::string& line, const char* part)
{
    return line.find(part) != std::string::npos;
}

} // namespace

TEST(SpeechDispatcherBackend, EachPhraseCutsOffTheLastAndCarriesItsPitchAndLanguage)
{
    // Declared outside the backend's scope: the backend is destroyed first and hangs up, which
    // texts() and commands() wait for.
    FakeSpeechServer server;
    ASSERT_TRUE(server.bound());
    {
        platform::SpeechDispatcherBackend backend(server.path());
        ASSERT_TRUE(backend.isAvailable()) << backend.failureReason();
        EXPECT_TRUE(backend.speak("いち", 1));
        EXPECT_TRUE(backend.speak("two", 0));
        backend.cancel();
    }
    EXPECT_EQ(server.texts(), (std::vector<std::string> { "いち", "two" }));

    // The commands after the greeting, without the protocol's own bookkeeping.
    std::vector<std::string> sent;
    for (const std::string& line : server.commands())
        if (contains(line, "CANCEL") || contains(line, "PITCH") || contains(line, "LANGUAGE") || line == "SPEAK")
            sent.push_back(line);
    // Nine commands: cancel, pitch, language and SPEAK for each of two phrases, which makes eight,
    // and the final cancel().
    ASSERT_EQ(sent.size(), 9u) << testing::PrintToString(server.commands());
    EXPECT_TRUE(contains(sent[0], "CANCEL"));
    // Tone 1 arrives as pitch 35 and the Japanese text selects JA; below, tone 0 gives pitch 0 and
    // "two" gives EN.
    EXPECT_TRUE(contains(sent[1], "PITCH 35"));
    EXPECT_TRUE(contains(sent[2], "LANGUAGE JA"));
    EXPECT_EQ(sent[3], "SPEAK");
    EXPECT_TRUE(contains(sent[4], "CANCEL"));
    EXPECT_TRUE(contains(sent[5], "PITCH 0"));
    EXPECT_TRUE(contains(sent[6], "LANGUAGE EN"));
    EXPECT_EQ(sent[7], "SPEAK");
    EXPECT_TRUE(contains(sent[8], "CANCEL"));
}
