/*
 * Drives a braille display over a connection to the BrlAPI service. open() connects, asks for the
 * display size and enters tty mode, and stores the descriptor only when all of that succeeded; the
 * other methods test it to learn whether there is a connection. write() sends cells out as BrlAPI
 * dots, and takeKeys() brings waiting key codes in through translateKey(). A protocol error sets
 * one process-wide flag, which stops further writing and reading until open() clears it.
 */
#include "platform/brldisplay/BrlapiDisplay.h"

#include "platform/brldisplay/BrailleDisplay.h"

#include <brlapi.h>

#include <atomic>

namespace platform {

namespace {

// Set when the service reported a protocol error on the open connection; the
// library's own handler would print and end the program.
std::atomic<bool> s_connectionBroken{false};

void BRLAPI_STDCALL quietExceptionHandler(int, brlapi_packetType_t, const void*, size_t)
{
    s_connectionBroken = true;
}

} // namespace

BrlapiDisplay::~BrlapiDisplay()
{
    close();
}

BrailleOpenResult BrlapiDisplay::open(const BrailleOpenRequest&)
{
    // Comes before the flag is cleared, because close() reads it to decide whether the old
    // connection can still be told to leave tty mode.
    close();
    // Installed before connecting, so that an error during the size or tty request already reaches
    // it.
    brlapi_setExceptionHandler(quietExceptionHandler);
    s_connectionBroken = false;
    brlapi_connectionSettings_t settings = BRLAPI_SETTINGS_INITIALIZER;
    const brlapi_fileDescriptor descriptor = brlapi_openConnection(&settings, nullptr);
    if (descriptor == (brlapi_fileDescriptor)(-1))
        return BrailleOpenResult::NoDisplay;
    unsigned int width = 0;
    unsigned int height = 0;
    if (brlapi_getDisplaySize(&width, &height) < 0 || width == 0) {
        // Closed directly: m_descriptor is still -1 here, so close() would return without doing
        // anything.
        brlapi_closeConnection();
        return BrailleOpenResult::NoDisplay;
    }
    // The window's own path (WINDOWPATH) decides which virtual terminal we
    // take over; null driver: keys come as the service's commands.
    if (brlapi_enterTtyModeWithPath(nullptr, 0, nullptr) < 0) {
        brlapi_closeConnection();
        return BrailleOpenResult::Failed;
    }
    m_descriptor = descriptor;
    m_cells = static_cast<int>(width);
    // A height of 0 counts as one row, otherwise the buffer in write() would have no cells at all.
    m_rows = static_cast<int>(height == 0 ? 1 : height);
    return BrailleOpenResult::Opened;
}

void BrlapiDisplay::close()
{
    if (m_descriptor < 0)
        return;
    // Leaving tty mode is a request to the service, so it is skipped on a broken connection; the
    // connection itself is still closed.
    if (!s_connectionBroken)
        brlapi_leaveTtyMode();
    brlapi_closeConnection();
    m_descriptor = -1;
    m_cells = 0;
    m_rows = 0;
}

void BrlapiDisplay::write(std::span<const std::uint8_t> cells)
{
    if (m_descriptor < 0 || s_connectionBroken)
        return;
    // writeDots takes exactly the whole display.
    std::vector<unsigned char> dots(static_cast<std::size_t>(m_cells) * static_cast<std::size_t>(m_rows), 0);
    // Only the top row is filled. With 40 cells by 2 rows and 50 cells given, dots has 80 bytes:
    // 40 cells are converted, 10 dropped, and bytes 40 to 79 stay blank.
    for (std::size_t i = 0; i < cells.size() && i < static_cast<std::size_t>(m_cells); ++i)
        dots[i] = BrailleDisplay::deviceToBrlapiDots(cells[i]);
    brlapi_writeDots(dots.data());
}

std::vector<BrailleKey> BrlapiDisplay::takeKeys()
{
    std::vector<BrailleKey> keys;
    if (m_descriptor < 0)
        return keys;
    // With 0 as its first argument brlapi_readKey does not wait, and the loop ends on "no key" as
    // well as on an error. Codes that translate to nothing count towards the 64 too.
    brlapi_keyCode_t code = 0;
    // Bounded: a service that keeps sending cannot hold the UI thread.
    for (int i = 0; i < 64 && !s_connectionBroken && brlapi_readKey(0, &code) > 0; ++i)
        if (const auto key = translateKey(code))
            keys.push_back(*key);
    return keys;
}

std::optional<BrailleKey> BrlapiDisplay::translateKey(std::uint64_t code)
{
    using Command = BrailleKey::Command;
    const std::uint64_t type = code & BRLAPI_KEY_TYPE_MASK;
    const std::uint64_t value = code & BRLAPI_KEY_CODE_MASK;
    if (type == BRLAPI_KEY_TYPE_CMD) {
        const std::uint64_t block = value & BRLAPI_KEY_CMD_BLK_MASK;
        const int argument = static_cast<int>(value & BRLAPI_KEY_CMD_ARG_MASK);
        // Tested apart from the switch because the cell number sits in the argument bits: routing
        // key 5 differs from the bare command value, and gives Route with cell 5.
        if (block == BRLAPI_KEY_CMD_ROUTE)
            return BrailleKey{Command::Route, argument};
        switch (value) {
        case BRLAPI_KEY_CMD_LNUP:
            return BrailleKey{Command::Up, 0};
        case BRLAPI_KEY_CMD_LNDN:
            return BrailleKey{Command::Down, 0};
        case BRLAPI_KEY_CMD_CHRLT:
        case BRLAPI_KEY_CMD_FWINLT:
            return BrailleKey{Command::Left, 0};
        case BRLAPI_KEY_CMD_CHRRT:
        case BRLAPI_KEY_CMD_FWINRT:
            return BrailleKey{Command::Right, 0};
        default:
            return std::nullopt;
        }
    }
    if (type == BRLAPI_KEY_TYPE_SYM) {
        switch (value) {
        case BRLAPI_KEY_SYM_UP:
            return BrailleKey{Command::Up, 0};
        case BRLAPI_KEY_SYM_DOWN:
            return BrailleKey{Command::Down, 0};
        case BRLAPI_KEY_SYM_LEFT:
            return BrailleKey{Command::Left, 0};
        case BRLAPI_KEY_SYM_RIGHT:
            return BrailleKey{Command::Right, 0};
        case BRLAPI_KEY_SYM_LINEFEED:
            return BrailleKey{Command::Enter, 0};
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace platform
