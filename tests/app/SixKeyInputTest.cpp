/*
 * Feeds key presses and releases to SixKeyInput and checks the braille cells, explanations and
 * announcements that come back. The chord tests write their keys as short strings, which run()
 * turns into keyDown and keyUp calls, collecting each returned event as readable text. SixKeyInput
 * keeps the held keys, the method and the inquiry switch between calls, so the order of the steps
 * matters and each chord case starts with a new object. The remaining tests call it directly, with
 * the locale fixed wherever a text is compared.
 */
#include "app/score/SixKeyInput.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A key sequence: "+F" presses F, "-F" releases it; "Space", "Shift",
// "Ctrl", "Plus" name those keys; "!" sets the command flag (an accelerator
// ran a command) before the next key.
std::vector<std::string> run(SixKeyInput& input, const std::vector<std::string_view>& keys)
{
    std::vector<std::string> cells;
    // Kept across the steps and never lowered in this function. In the case +F ! -F +D -D the D
    // still comes out as cell 2, so the flag must be down again by then.
    bool commandFlag = false;
    for (std::string_view step : keys) {
        if (step == "!") {
            commandFlag = true;
            continue;
        }
        const bool down = step.front() == '+';
        const std::string_view name = step.substr(1);
        // A one-character name is its own key code, which works because the key codes of the
        // capital letters equal their characters. A longer name that is not listed below would be
        // sent as 0.
        int key = name.size() == 1 ? name.front() : 0;
        if (name == "Space")
            key = vk::Space;
        else if (name == "Shift")
            key = vk::Shift;
        else if (name == "Ctrl")
            key = vk::Control;
        else if (name == "Plus")
            key = vk::OemPlus;
        // A press gives no event to collect. Cells come only from releases, when it is known which
        // keys belonged together.
        if (down) {
            input.keyDown(key, false, commandFlag);
            continue;
        }
        const SixKeyEvent event = input.keyUp(key, commandFlag);
        if (event.kind == SixKeyEvent::Kind::None)
            continue;
        // An event other than EnterCell gets a question mark in front, so it cannot pass for an
        // expected cell.
        std::string cell = event.kind == SixKeyEvent::Kind::EnterCell ? "" : "?";
        // Index i stands for dot i + 1, so dots at indexes 0 and 1 read as 12.
        for (std::size_t i = 0; i < event.dots.size(); ++i) {
            if (event.dots[i] != 0)
                cell += std::to_string(i + 1);
        }
        // A cell without dots gets a word of its own, so that it shows in the result and differs
        // from no cell at all. With Shift held it reads blank+shift.
        if (cell.empty() || cell == "?")
            cell += "blank";
        if (event.shift)
            cell += "+shift";
        cells.push_back(cell);
    }
    return cells;
}

struct Case {
    const char* name;
    int method;
    std::vector<std::string_view> keys;
    std::vector<std::string> cells;
};

} // namespace

TEST(SixKeyInputTest, ChordsByMethod)
{
    // In the two-stroke rows of method 5 the same key means a different dot in each stroke: F, D
    // then D, S gives 1, 2 and then 5, 6, hence 1256. A stands for an empty stroke, so A followed
    // by F gives 4, while F followed by A gives 1.
    const std::vector<Case> cases{
        {"overlapping keys make one cell", 0, {"+F", "+D", "-F", "-D"}, {"12"}},
        {"keys one after another make two cells", 0, {"+F", "-F", "+D", "-D"}, {"1", "2"}},
        {"a dot held over Space is entered once", 0, {"+F", "+Space", "-Space", "-F"}, {"1"}},
        {"after Space the next chord is fresh", 0, {"+F", "+Space", "-Space", "+D", "-D", "-F"}, {"1", "2"}},
        {"Space alone is a blank cell", 0, {"+Space", "-Space"}, {"blank"}},
        {"Shift ignores dot keys; Shift+Space is a bar line", 0,
            {"+Shift", "+F", "-F", "+Space", "-Space", "-Shift"}, {"blank+shift"}},
        {"a command between the keys drops the chord", 0, {"+F", "+D", "!", "-D", "-F"}, {"1"}},
        {"a command's key release drops the chord", 0, {"+F", "!", "-F", "+D", "-D"}, {"2"}},
        {"non-dot letters do nothing", 0, {"+Z", "-Z"}, {}},
        {"method 1", 1, {"+O", "+K", "+M", "+E", "+F", "+V", "-V", "-O", "-K", "-M", "-E", "-F"}, {"123456"}},
        {"method 2", 2, {"+I", "+V", "-I", "-V"}, {"16"}},
        {"method 3", 3, {"+L", "+F", "-F", "-L"}, {"16"}},
        {"method 6: all six in any order", 6,
            {"+S", "+D", "+F", "+L", "+K", "+J", "-K", "-S", "-J", "-F", "-L", "-D"}, {"123456"}},
        {"method 7", 7, {"+J", "+S", "-S", "-J"}, {"16"}},
        {"method 5: two strokes", 5, {"+F", "+D", "-F", "-D", "+D", "+S", "-D", "-S"}, {"1256"}},
        {"method 5: A ends a first-stroke-only cell", 5, {"+F", "-F", "+A", "-A"}, {"1"}},
        {"method 5: A opens the second stroke", 5, {"+A", "-A", "+F", "-F"}, {"4"}},
        {"method 4: the plus key is the stroke key", 4, {"+J", "+L", "-J", "-L", "+Plus", "-Plus"}, {"13"}},
        {"method 8 uses the user's keys", 8, {"+Q", "+W", "-Q", "-W", "+F", "-F"}, {"12"}},
    };
    for (const Case& c : cases) {
        SixKeyInput input;
        // The key string is passed for every method, but only the method 8 row depends on it: Q
        // and W are its first two keys and give dots 1 and 2.
        ASSERT_TRUE(input.setMethod(c.method, "QWERTY")) << c.name;
        EXPECT_EQ(run(input, c.keys), c.cells) << c.name;
    }
}

TEST(SixKeyInputTest, ShortFreeKeysAreRefusedAndNeverRead)
{
    SixKeyInput input;
    // Method 8 needs a key for each of the six dots, so three are refused. The Q typed next must
    // then give nothing, though it is in the refused string. Method 0 accepts an empty string
    // because its keys are fixed.
    EXPECT_FALSE(input.setMethod(8, "QWE"));
    EXPECT_EQ(run(input, {"+Q", "-Q", "+Space", "-Space"}), (std::vector<std::string>{"blank"}))
        << "method 8 without keys enters cells with Space only";
    EXPECT_TRUE(input.setMethod(0, ""));
}

TEST(SixKeyInputTest, KeyInquiryExplainsInsteadOfEntering)
{
    ScopedEnvironment environment;
    // Selects the English texts compared below.
    environment.set("LC_ALL", "C");
    SixKeyInput input;
    bool commandFlag = false;

    input.keyInquiry = true;
    input.keyDown('F', false, commandFlag);
    input.keyDown('K', false, commandFlag);
    input.keyUp('F', commandFlag);
    // F and K are dots 1 and 5. The explanation arrives with the last release and switches the
    // inquiry off, so the test sets it again before the next question.
    SixKeyEvent event = input.keyUp('K', commandFlag);
    EXPECT_EQ(event.kind, SixKeyEvent::Kind::ExplainCell);
    EXPECT_EQ(event.text, "1 5 dot input");
    EXPECT_FALSE(input.keyInquiry);

    input.keyInquiry = true;
    input.keyDown(vk::Shift, false, commandFlag);
    // Releasing Shift must not use up the inquiry, otherwise a combination with Shift could never
    // be asked about.
    input.keyUp(vk::Shift, commandFlag);
    EXPECT_TRUE(input.keyInquiry) << "Shift keeps the inquiry on";
    event = input.keyUp(vk::Space, commandFlag);
    EXPECT_EQ(event.text, "input space");

    input.keyInquiry = true;
    bool tableRan = false;
    // Z is no dot key, so the callback gets its chance to look elsewhere. Even with no binding
    // found the inquiry ends.
    event = input.keyUp('Z', commandFlag, [&] { tableRan = true; });
    EXPECT_TRUE(tableRan);
    EXPECT_EQ(event.kind, SixKeyEvent::Kind::NoBinding);
    EXPECT_FALSE(input.keyInquiry);
}

TEST(SixKeyInputTest, MethodCycleAndAnnouncements)
{
    // Following the cycle does not go by number: 0 leads to 6 and 7 to 3. Method 8 has no
    // successor and gives -1.
    EXPECT_EQ(SixKeyInput::nextMethod(0), 6);
    EXPECT_EQ(SixKeyInput::nextMethod(7), 3);
    EXPECT_EQ(SixKeyInput::nextMethod(5), 0);
    EXPECT_EQ(SixKeyInput::nextMethod(8), -1);

    ScopedEnvironment environment;
    environment.set("LC_ALL", "C");
    EXPECT_EQ(SixKeyInput::methodChangeText(0, 6), "change braille input method from Parkins to Parkins2");
    // The same call now gives Japanese, so the language is looked up at each call and not kept
    // from the first one.
    environment.set("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(SixKeyInput::methodChangeText(0, 6), "6点入力方式を両手パーキンス法を両手パーキンス法2に切り替え");
    // No dots together with Shift is the bar line, matching the Shift+Space chord above.
    EXPECT_EQ(SixKeyInput::explainCellText(DotsRecord{}, true), "小節線入力");
}
