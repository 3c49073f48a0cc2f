#pragma once

// The refreshable braille display of the score view. It shows the braille of
// the caret's layout line in a window of cells that follows the caret, with
// the caret cell marked and the part and measure numbers in the last cells;
// the display's cursor keys and Enter reach the score view as key strokes and
// its routing keys move the caret to the cell pressed.

#include "model/ModelServices.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CaretMan;

namespace platform {
struct BrailleKey;
}

// One model of the device table.
struct PinDevice {
    std::string_view modelName;  // as stored in PinName
    std::string_view deviceName; // handed to the display driver
    int cells;
    int keyLayout;
};

// Decodes the key data of a display by its key layout (0 to 4).
struct PinKeyDecoder {
    // Results: what the score view receives.
    static constexpr int kUp = 0;
    static constexpr int kDown = 1;
    static constexpr int kLeft = 2;
    static constexpr int kRight = 3;
    static constexpr int kEnter = 9;
    static constexpr int kNone = 10;

    int type = 4;

    // The result, and in `routing` a routing number (1 for the first cell;
    // 0 when the data is no routing key).
    int decode(std::span<const std::uint8_t> data, int& routing) const;
};

// Where the display's keys go: the score view.
class PinKeyTarget {
public:
    enum class Key { Up, Down, Left, Right, Return };
    virtual ~PinKeyTarget() = default;
    // A key-down and a key-up of the key.
    virtual void sendKeyStroke(Key key) = 0;
    // Loses and regains the focus, which speaks and redraws the caret.
    virtual void refocus() = 0;
};

class Pin : public BrailleDisplayLink {
public:
    static constexpr int kBufferSize = 80;
    static constexpr int kDefaultMargin = 5;

    Pin();
    ~Pin() override;
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

    static std::span<const PinDevice> deviceTable();
    // The baud-rate index of a speed text; 3 for any text not in the list.
    static int baudRateIndex(std::string_view speed);
    // The device format of a cell index of the braille alphabet.
    static std::uint8_t toDeviceDots(int cellIndex);

    void start(CaretMan* caret, const std::string& speed, int portNumber, const std::string& modelName, int shift,
        int keysOn);
    void restart(CaretMan* caret);
    void stop();
    void displayCaretLine() override;
    void routeToColumn(int column);
    // The data of a key of the display, decoded by the display's key layout.
    void onKey(std::span<const std::uint8_t> data);
    // A key the display driver decoded itself.
    void onDisplayKey(const platform::BrailleKey& key);

    void setKeyTarget(PinKeyTarget* target) { m_target = target; }

    int enabled = 0;
    int cells = 0;
    int windowWidth = 0;
    int windowStart = 0;
    int windowEnd = 0;
    int margin = 0;
    std::array<std::uint8_t, kBufferSize> cellBuffer{};
    CaretMan* caret = nullptr;
    int keysOn = 0;
    PinKeyDecoder keyDecoder;
    int started = 0;

private:
    void buildLine();
    void act(int result, int routing);
    bool openDisplay(const std::string& deviceName, int port, int baudIndex);

    PinKeyTarget* m_target = nullptr;
};

// Stores the braille display switch in the settings record and writes PinOn.
void setPinOn(int value);
