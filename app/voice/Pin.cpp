/*
 * Mirrors the caret's line on a braille display and turns the display's keys into key strokes and
 * caret moves. start opens the device, sizes the window and takes the caret; displayCaretLine then
 * keeps the caret's column inside the window, has buildLine fill cellBuffer and writes it out.
 * Keys arrive as raw bytes in onKey or as ready commands in onDisplayKey, and both ways meet in
 * act. Writing needs started and enabled both at 1. setPinOn stores the switch that restart reads.
 */
#include "app/voice/Pin.h"

#include "app/common/AppSettings.h"
#include "app/common/AppStrings.h"
#include "app/voice/DeviceNotices.h"
#include "model/dictionary/BrailleCell.h"
#include "model/lines/CaretMan.h"
#include "model/lines/ScLayout.h"
#include "model/lines/ScLayoutLine.h"
#include "model/score/CurrentScore.h"
#include "model/score/SharedUtilities.h"
#include "model/symbols/SymbolDescription.h"
#include "platform/brldisplay/BrailleDisplay.h"
#include "platform/msgbox/MsgBox.h"

#include <algorithm>
#include <cstdlib>

namespace {

// start looks a row up by modelName and takes the first match. The last number of a row picks the
// key layout in PinKeyDecoder::decode, the one before it is the number of cells.
constexpr PinDevice kDevices[] = {
    {"ブレイルノート20A", "ブレイルノート20A", 20, 0},
    {"ブレイルノート40A", "ブレイルノート40A", 40, 1},
    {"ブレイルノート46C", "ブレイルノート46C/46D", 46, 2},
    {"ブレイルノート46D", "ブレイルノート46C/46D", 46, 3},
    {"ブレイルメモポケットBMPK", "Active BM", 16, 4},
    {"ブレイルメモBM16", "Active BM", 16, 4},
    {"ブレイルメモBM24", "Active BM", 24, 4},
    {"ブレイルメモBM32", "Active BM", 32, 4},
    {"ブレイルメモBM46", "Active BM", 46, 4},
    {"ブレイルテンダーBT46", "Active BN46X", 46, 4},
    {"ブレイルノート46X", "Active BN46X", 46, 4},
    {"ブレイルメモスマート16", "Active BM", 16, 4},
    {"ブレイルメモスマート40", "Active BM", 40, 4},
    {"ブレイルメモスマートAir16", "Active BM", 16, 4},
    {"ブレイルメモスマートAir32", "Active BM", 32, 4},
};

// The position in this list goes to BrailleDisplay::open, not the speed itself, so the order
// matters.
constexpr std::string_view kBaudRates[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200",
    "230400"};
constexpr int kDefaultBaudIndex = 3;
constexpr int kUnknownModelCells = 16;

// The braille digit signs 0 to 9 in the device format.
constexpr std::uint8_t kDigits[] = {76, 128, 192, 136, 140, 132, 200, 204, 196, 72};

// The two lower dots that mark the caret cell.
constexpr std::uint8_t kCaretDots = 0x11;

// The cells between the line text and the numbers: a blank, two digits of the
// part, a blank, three digits of the measure, and one cleared cell.
constexpr int kNumberCells = 8;

std::uint8_t digit(int value)
{
    return kDigits[value % 10];
}

// The first set bit of `b0` in the given order decides; none when no bit matches.
int firstMatch(std::uint8_t byte, std::initializer_list<std::pair<std::uint8_t, int>> order)
{
    // The list is a priority order: in layout 0 a byte of 10 has bits 8 and 2 set and gives left,
    // since 8 stands first.
    for (const auto& [bit, result] : order)
        if (byte & bit)
            return result;
    return PinKeyDecoder::kNone;
}

} // namespace

// Returns a direction or enter, or puts a cell number counted from 1 into routing, where 0 means
// no routing key. Missing bytes count as 0, so short or empty data can be passed.
int PinKeyDecoder::decode(std::span<const std::uint8_t> data, int& routing) const
{
    routing = 0;
    const std::uint8_t b0 = data.size() > 0 ? data[0] : 0;
    const std::uint8_t b1 = data.size() > 1 ? data[1] : 0;
    switch (type) {
    case 0:
        if (b0 == 0)
            return kNone;
        return firstMatch(b0, {{8, kLeft}, {2, kUp}, {1, kDown}, {4, kRight}});
    case 1:
        if (b0 == 0)
            return kNone;
        // Bit 4 is listed although it gives nothing: it shuts out the bits after it, so a byte of
        // 5 gives none and not down.
        return firstMatch(b0, {{8, kLeft}, {2, kUp}, {4, kNone}, {1, kDown}, {0x10, kRight}});
    case 2:
    case 3:
        if (b0 != 0) {
            routing = b1;
            return kNone;
        }
        return firstMatch(b1, {{2, kUp}, {1, kDown}, {8, kLeft}, {4, kRight}, {0xF0, kEnter}});
    case 4:
        // The first byte says how to read the second. With both bits set the direction branch
        // returns first and routing stays 0.
        if (b0 & 2)
            return firstMatch(b1, {{1, kUp}, {2, kDown}, {4, kLeft}, {8, kRight}});
        if (b0 & 4)
            routing = b1;
        return kNone;
    default:
        return kNone;
    }
}

Pin::Pin()
{
    // Shown by nothing; kept so that an early refresh sends a recognisable line.
    const char kNull[] = "NULL";
    std::copy(kNull, kNull + sizeof kNull, cellBuffer.begin());
}

// The handler set in start holds a plain pointer to this object, so it is taken away even when the
// display is not started.
Pin::~Pin()
{
    if (started == 1)
        stop();
    platform::BrailleDisplay::setKeyHandler({});
}

std::span<const PinDevice> Pin::deviceTable()
{
    return kDevices;
}

int Pin::baudRateIndex(std::string_view speed)
{
    for (std::size_t i = 0; i < std::size(kBaudRates); ++i)
        if (kBaudRates[i] == speed)
            return static_cast<int>(i);
    return kDefaultBaudIndex;
}

// Moves the six dots to the device's bit places: index 9, bits 8 and 1, becomes 0x80 | 0x08 =
// 0x88. The bits 0x10 and 0x01 stay free here, and buildLine uses them for the caret mark.
std::uint8_t Pin::toDeviceDots(int cellIndex)
{
    if (cellIndex < 0)
        return 0xEE; // an unknown character shows all six dots
    if (cellIndex >= 64)
        return 0;
    struct Map {
        int index;
        std::uint8_t device;
    };
    static constexpr Map kMap[] = {{8, 0x80}, {16, 0x40}, {32, 0x20}, {1, 0x08}, {2, 0x04}, {4, 0x02}};
    std::uint8_t dots = 0;
    for (const Map& m : kMap)
        if (cellIndex & m.index)
            dots |= m.device;
    return dots;
}

// A failed opening is tried once more after stop has closed the display. If that fails too, the
// user is warned and the switch is stored as off, so restart leaves the display alone from then
// on. The result is true only for Opened.
bool Pin::openDisplay(const std::string& deviceName, int port, int baudIndex)
{
    const platform::BrailleOpenRequest request{deviceName, port, baudIndex};
    platform::BrailleOpenResult result = platform::BrailleDisplay::open(request);
    if (result == platform::BrailleOpenResult::Failed) {
        stop();
        result = platform::BrailleDisplay::open(request);
        if (result == platform::BrailleOpenResult::Failed) {
            platform::MsgBox::show(formatMessage(app_strings::load(app_strings::kDisplayUnusable), {"KBDC MESSAGE"}),
                platform::MbButtons::Ok, platform::MbIcon::Warning);
            setPinOn(0);
            stop();
            return false;
        }
    }
    // No braille service at all: the user hears so once, and the switch is
    // kept for a run where the service is there.
    if (result == platform::BrailleOpenResult::NoDisplay)
        device_notices::tellDisplayNotReached();
    return result == platform::BrailleOpenResult::Opened;
}

void Pin::start(CaretMan* newCaret, const std::string& speed, int portNumber, const std::string& modelName,
    int shift, int keys)
{
    const auto device = std::find_if(std::begin(kDevices), std::end(kDevices),
        [&](const PinDevice& d) { return d.modelName == modelName; });
    const bool known = device != std::end(kDevices);
    // An unknown model names no device: the driver finds the display itself.
    const std::string deviceName = known ? std::string(device->deviceName) : std::string();
    int tableCells = known ? device->cells : kUnknownModelCells;
    if (known)
        keyDecoder.type = device->keyLayout;

    started = openDisplay(deviceName, portNumber - 1, baudRateIndex(speed)) ? 1 : 0;
    if (started == 1) {
        setPinOn(1);
        platform::BrailleDisplay::setKeyHandler([this](const platform::BrailleKey& key) { onDisplayKey(key); });
        // The display itself knows its size better than the model table.
        const int reported = platform::BrailleDisplay::cellCount();
        if (reported > kNumberCells)
            tableCells = reported;
    }
    // The cap leaves room for the numbers in cellBuffer. A display of 46 cells gets a windowWidth
    // of 38, and its first window runs from column 0 to 38, both included.
    cells = std::min(tableCells, kBufferSize - kNumberCells);
    windowWidth = cells - kNumberCells;
    windowEnd = windowWidth;
    windowStart = 0;
    // Set only after the opening, because openDisplay may call stop, which clears it.
    enabled = 1;
    keysOn = keys;
    caret = newCaret;
    margin = shift != 0 ? shift : kDefaultMargin;
    if (caret)
        caret->setBrailleDisplay(this);
}

void Pin::restart(CaretMan* newCaret)
{
    if (std::atoi(settings::readString("PinOn", "0").c_str()) != 0) {
        AppSettings& s = AppSettings::instance();
        s.readPinSettings();
        start(newCaret, s.pinSpeed, s.pinPortNo, s.pinName, s.pinShift, s.pinKeyOn);
    }
    caret = newCaret;
}

void Pin::stop()
{
    platform::BrailleDisplay::close();
    platform::BrailleDisplay::setKeyHandler({});
    started = 0;
    enabled = 0;
}

void Pin::displayCaretLine()
{
    if (enabled != 1 || started != 1 || !caret || caret->getLine() < 0 || caret->getColumn() < 0)
        return;
    if (windowWidth < 0)
        windowWidth = cells - kNumberCells;
    const int column = caret->getColumn();
    if (column < windowStart || column > windowEnd) {
        // Near the start of the line the window is placed by its left edge, elsewhere by its right
        // edge with margin columns after the caret. With width 38 and margin 8, column 40 gives 10
        // to 48; going back to column 5 gives a start of -2, raised to 0, and an end of 38.
        if (column < windowWidth - margin) {
            windowStart = column + 1 - margin;
            windowEnd = windowStart + windowWidth;
            if (windowStart < 0) {
                windowStart = 0;
                windowEnd = windowWidth;
            }
        } else {
            windowEnd = column + margin;
            windowStart = windowEnd - windowWidth;
        }
    }
    buildLine();
    platform::BrailleDisplay::write(std::span<const std::uint8_t>(cellBuffer.data(), static_cast<std::size_t>(cells)));
}

void Pin::buildLine()
{
    cellBuffer.fill(0);
    std::array<char, kBufferSize> characters{};
    std::array<std::uint8_t, kBufferSize> attributes{};
    const int width = std::min(windowEnd - windowStart, kBufferSize - 1);
    const ScLayout* layout = CurrentScore::layout();
    const ScLayoutLine* line = layout ? layout->findLineByNumber(caret->getLine()) : nullptr;
    // If no layout line is found the characters stay 0, so the text is blank and the numbers are
    // still shown.
    if (line && width >= 0)
        line->getBrailleCells(characters.data(), attributes.data(), windowStart, windowStart + width);

    int filled = 0;
    while (filled <= width && characters[static_cast<std::size_t>(filled)] != 0) {
        const auto i = static_cast<std::size_t>(filled);
        cellBuffer[i] = static_cast<std::uint8_t>(toDeviceDots(brailleCharToCell(characters[i])) | attributes[i]);
        ++filled;
    }
    // The numbers start near the right end, or after the text if that reaches further. With 46
    // cells n is 39: the part stands in cells 40 and 41, the measure in 43 to 45, and offset 7
    // lies just past the cells sent.
    const int n = std::max(filled, cells - (kNumberCells - 1));
    if (n + kNumberCells - 1 >= kBufferSize)
        return;
    // The part counts from 0 and is shown from 1. Negative values become 0 and large ones keep
    // their last digits, so measure 1234 shows 234.
    const int part = std::max(caret->getPart() + 1, 0) % 100;
    const int measure = std::max(CaretMan::displayMeasureNumber(caret->getMeasure()), 0) % 1000;
    const auto at = [&](int offset) -> std::uint8_t& { return cellBuffer[static_cast<std::size_t>(n + offset)]; };
    at(0) = 0;
    at(1) = digit(part / 10);
    at(2) = digit(part);
    at(3) = 0;
    at(4) = digit(measure / 100);
    at(5) = digit(measure / 10);
    at(6) = digit(measure);
    at(7) = 0;

    // The mark is added with OR after the text is in place, so the dots of the sign under it are
    // kept. Column 40 in a window from 10 marks cell 30.
    const int caretCell = caret->getColumn() - windowStart;
    if (caretCell >= 0 && caretCell < kBufferSize)
        cellBuffer[static_cast<std::size_t>(caretCell)] |= kCaretDots;
}

void Pin::onKey(std::span<const std::uint8_t> data)
{
    if (keysOn == 0)
        return;
    int routing = 0;
    const int result = keyDecoder.decode(data, routing);
    act(result, routing);
}

void Pin::onDisplayKey(const platform::BrailleKey& key)
{
    if (keysOn == 0)
        return;
    using Command = platform::BrailleKey::Command;
    switch (key.command) {
    case Command::Up:
        return act(PinKeyDecoder::kUp, 0);
    case Command::Down:
        return act(PinKeyDecoder::kDown, 0);
    case Command::Left:
        return act(PinKeyDecoder::kLeft, 0);
    case Command::Right:
        return act(PinKeyDecoder::kRight, 0);
    case Command::Enter:
        return act(PinKeyDecoder::kEnter, 0);
    case Command::Route:
        // The 1 is added because act takes a routing of 0 as no routing key.
        return act(PinKeyDecoder::kNone, key.cell + 1);
    }
}

void Pin::act(int result, int routing)
{
    if (m_target) {
        switch (result) {
        case PinKeyDecoder::kUp:
            m_target->sendKeyStroke(PinKeyTarget::Key::Up);
            break;
        case PinKeyDecoder::kDown:
            m_target->sendKeyStroke(PinKeyTarget::Key::Down);
            break;
        case PinKeyDecoder::kLeft:
            m_target->sendKeyStroke(PinKeyTarget::Key::Left);
            break;
        case PinKeyDecoder::kRight:
            m_target->sendKeyStroke(PinKeyTarget::Key::Right);
            break;
        case PinKeyDecoder::kEnter:
            m_target->sendKeyStroke(PinKeyTarget::Key::Return);
            break;
        default:
            break;
        }
    }
    // Routing 1 is the first cell of the window: a window start of 10 and routing 3 give column
    // 12. This works without a target, which only the key strokes need.
    if (routing > 0)
        routeToColumn(windowStart + routing - 1);
}

void Pin::routeToColumn(int column)
{
    // Cells past windowEnd show the numbers and lead to no column, and a press on the caret's own
    // cell changes nothing.
    if (!caret || column > windowEnd || column == caret->getColumn())
        return;
    caret->moveByCells(column - caret->getColumn());
    displayCaretLine();
    if (m_target)
        m_target->refocus();
}

// Changes the running settings and the stored value together, because restart reads the stored
// one. If writing fails, this is reported and the value in memory stays changed.
void setPinOn(int value)
{
    AppSettings::instance().pinOn = value;
    if (!settings::writeString("PinOn", formatText("%d", value)))
        settings::reportWriteFailure();
}
