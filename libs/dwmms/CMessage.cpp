#include "libs/dwmms/CMessage.h"

#include "libs/dwmms/SongStatus.h"

#include <mutex>

namespace {
// The UI thread registers while the service threads post.
std::mutex tableMutex;
} // namespace

platform::WindowHandle CMessage::m_hWndCallBack[CMessage::Slots] = {};

CMessage::~CMessage() = default;

void CMessage::InitMessage()
{
    std::lock_guard lock(tableMutex);
    for (platform::WindowHandle& slot : m_hWndCallBack)
        slot = 0;
}

int CMessage::RequestCallBack(platform::WindowHandle window)
{
    std::lock_guard lock(tableMutex);
    for (platform::WindowHandle& slot : m_hWndCallBack) {
        if (slot == 0) {
            slot = window;
            return 0;
        }
    }
    return SongStatus::WindowTable;
}

int CMessage::CancelCallBack(platform::WindowHandle window)
{
    std::lock_guard lock(tableMutex);
    for (int i = 0; i < Slots && m_hWndCallBack[i] != 0; ++i) {
        if (m_hWndCallBack[i] != window)
            continue;
        for (int j = i; j + 1 < Slots; ++j)
            m_hWndCallBack[j] = m_hWndCallBack[j + 1];
        m_hWndCallBack[Slots - 1] = 0;
        return 0;
    }
    return SongStatus::WindowTable;
}

void CMessage::SendCallBack(std::uint16_t message, std::uint16_t wParam, std::int32_t lParam)
{
    std::lock_guard lock(tableMutex);
    for (platform::WindowHandle window : m_hWndCallBack) {
        if (window == 0)
            break;
        platform::postNotice(window, message, wParam, lParam);  // a window that is gone gets nothing
    }
}
