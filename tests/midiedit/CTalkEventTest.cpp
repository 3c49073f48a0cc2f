/*
 * Checks how event records become spoken Japanese phrases and which requests for speech get
 * through. Records are filled byte by byte at fixed offsets and given to the static lookups, which
 * return the text for a kind, a controller or a column. The talker's own methods send their text
 * to a recording speech engine, where the tests read it back. Time comes from a counter in the
 * fixture, so a test decides how far apart two requests are. Phrases about events pass a throttle,
 * while single characters and bytes are spoken at once.
 */
#include "midiedit/CTalkEvent.h"

#include "libs/dwmms/tagAEFORM.h"
#include "support/RecordingSpeech.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Kind = RecordingSpeech::Kind;

namespace {

// Builds a record from its kind at offset 0 and pairs of offset and value. Offsets that are not
// listed keep what clear() leaves, and wider fields are set by the caller afterwards.
tagAEFORM record(int kind, std::initializer_list<std::pair<int, std::uint8_t>> bytes)
{
    tagAEFORM r{};
    r.clear();
    r.setU8(0, static_cast<std::uint8_t>(kind));
    for (const auto& [offset, value] : bytes)
        r.setU8(offset, value);
    return r;
}

class CTalkEventTest : public testing::Test {
protected:
    // Installed before the talker is constructed, since members are initialized in the order of
    // their declaration.
    std::shared_ptr<RecordingSpeech> speech = RecordingSpeech::install();
    std::uint32_t now = 10000;
    // The clock reads now through this at each call, so adding to now moves the talker's time.
    CTalkEvent talker{[this] { return now; }};
};

} // namespace

TEST_F(CTalkEventTest, ThrottleDropsFastRequestsAndSpeaksWhereTheCursorRests)
{
    // The clock reads 10200, 10250 and 10400 at the three requests. The dropped one cancels
    // nothing, hence two cancels.
    now += 200;
    talker.speak("first");  // a pause before it: spoken
    now += 50;
    talker.speak("second"); // 50 ms later, 50 ms after the last phrase: dropped
    now += 150;
    talker.speak("third");  // 150 ms after the request before: spoken
    EXPECT_EQ(speech->texts(), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(speech->count(Kind::Cancel), 2) << "each phrase cuts off the one before";

    // Requests 50 ms apart for a second: one phrase once 800 ms have passed.
    speech->clear();
    // Clearing the recording leaves the talker's times alone: the last phrase was at 10400.
    // Request 15 comes at 11200, exactly 800 ms later, and is still dropped; request 16 at 11250
    // is spoken, and the three after it are too close again.
    for (int i = 0; i < 20; ++i) {
        now += 50;
        talker.speak("scroll " + std::to_string(i));
    }
    EXPECT_EQ(speech->texts(), (std::vector<std::string>{"scroll 16"}));
}

TEST_F(CTalkEventTest, FieldsByKindAndColumn)
{
    struct Case {
        tagAEFORM r;
        int column;
        std::string expected;
    };
    // The cast stores the bit pattern of -5, which must be read back as a signed number.
    tagAEFORM duration = record(1, {{8, 60}});
    duration.setU32(4, static_cast<std::uint32_t>(-5));
    tagAEFORM tempo = record(16, {});
    tempo.setF64(4, 120.5);
    // An empty text means that the column has nothing to say. Note 61 is 5 * 12 + 1, the second
    // semitone of octave 5 - 1 = 4, and note 0 falls in octave -1. Program bytes count from 0 but
    // are spoken from 1, so 127 becomes 128.
    const std::vector<Case> cases{
        {record(1, {{8, 61}, {9, 100}}), 0, "ノート 61 Cシャープ 4"},
        {record(1, {{8, 0}}), 0, "ノート 0 C  マイナス1"},
        {record(1, {{8, 61}}), 1, ""},
        {record(1, {{8, 61}, {9, 100}}), 2, "ベロシティー 100"},
        {duration, 3, "デュレーション -5"},
        {record(12, {{4, 0}}), 0, "1 アコースティックグランドピアノ"},
        {record(12, {{4, 127}}), 3, "128 ガンショット"},
        {record(11, {{4, 7}, {8, 90}}), 0, "90"},
        {record(11, {{4, 0}, {8, 2}, {9, 5}}), 0, "2 MSB"},
        {record(11, {{4, 0}, {8, 2}, {9, 5}}), 1, "5 LSB"},
        {record(11, {{4, 10}, {8, static_cast<std::uint8_t>(-20)}}), 0, "-20"},
        {record(11, {{4, 10}, {8, static_cast<std::uint8_t>(-20)}}), 1, "-20"},
        {record(11, {{4, 10}, {8, 1}}), 2, ""},
        // A controller byte with its high bit set names controller 0 (bank select).
        {record(11, {{4, 0x80}, {8, 3}}), 0, "3 MSB"},
        {tempo, 0, "120.500"},
        {record(18, {{8, 3}, {10, 0xE0}, {11, 0x01}}), 1, "デノミネーター 4"},
        {record(19, {{4, static_cast<std::uint8_t>(-3)}}), 0, "シャープフラット -3"},
        {record(68, {{8, 4}}), 0, "位置 4"},
        {record(68, {{8, 4}}), 1, ""},
        {record(15, {{4, 1}}), 0, ""},
        {record(88, {{4, 0}}), 2, "1"},
        {record(74, {{13, 9}}), 6, "位置X1 9"},
        {record(74, {{13, 9}}), 7, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTalkEvent::eventField(c.r, c.column), c.expected) << "kind " << int(c.r.u8(0)) << " column " << c.column;
}

TEST_F(CTalkEventTest, NameTables)
{
    EXPECT_EQ(CTalkEvent::kindName(1), "ノート");
    EXPECT_EQ(CTalkEvent::kindName(200), "その他のイベント");
    EXPECT_EQ(CTalkEvent::kindName(22), "その他のイベント");
    EXPECT_EQ(CTalkEvent::eventName(record(11, {{4, 7}})), "ボリューム");
    EXPECT_EQ(CTalkEvent::controllerName(32), "バンクセレクト LSB");
    EXPECT_EQ(CTalkEvent::controllerName(3), "コントロール３");
    EXPECT_EQ(CTalkEvent::controllerName(14), "コントロール１４");
    EXPECT_EQ(CTalkEvent::controllerName(35), "コントロール３５");
    EXPECT_EQ(CTalkEvent::controllerName(102), "未定義コントロール１０２");
    // 255 loses its high bit and names controller 127.
    EXPECT_EQ(CTalkEvent::controllerName(127 + 128), "ポリモードオン");
    // No controller number from 0 to 127 may be left without a name.
    for (int controller = 0; controller < 128; ++controller)
        EXPECT_FALSE(CTalkEvent::controllerName(controller).empty()) << controller;
    EXPECT_EQ(CTalkEvent::controllerValueForm(99), 2);
    EXPECT_EQ(CTalkEvent::controllerValueForm(40), -1);
    EXPECT_EQ(CTalkEvent::controllerValueForm(7), 1);
}

TEST_F(CTalkEventTest, NameAndFieldSpeechGoThroughTheThrottle)
{
    // The full second before each phrase keeps the throttle out of the way.
    now += 1000;
    talker.talkEventName(record(11, {{4, 10}}), "前 ");
    now += 1000;
    // The next request comes at the same clock time, so it would be dropped if this one had
    // counted as a request.
    talker.talkEventField(record(15, {}), 0); // nothing to say: no request at all
    talker.talkEventField(record(13, {{8, 33}}), 0);
    EXPECT_EQ(speech->texts(), (std::vector<std::string>{"前 パン", "33"}));
}

TEST_F(CTalkEventTest, CharacterAndByteSpeechIsImmediate)
{
    // The clock stands still in this test, so a throttled call would be dropped. Nothing is
    // cancelled either, so the phrases queue up.
    talker.talkFirstChar("abc");
    talker.talkDoubleByteChar("歌詞");       // one character of three bytes
    talker.talkDoubleByteChar("\xE6\xAD");   // a cut-off character: nothing
    talker.talkFirstChar("");
    const std::uint8_t byte = 0x0A;
    talker.talkHexByte(&byte);
    // A null pointer is spoken as two question marks instead of being read.
    talker.talkHexByte(nullptr);
    EXPECT_EQ(speech->texts(), (std::vector<std::string>{"a", "歌", "0a", "??"}));
    EXPECT_EQ(speech->count(Kind::Cancel), 0);
}
