#include "libs/zetseq/ZetSeq32.h"

#include <mutex>

namespace {
std::mutex tableMutex;
constexpr int tableSize = 16;
} // namespace

platform::WindowHandle CRequestMsg::m_hWndCallBack[16] = {};

CRequestMsg::~CRequestMsg() = default;

void CRequestMsg::InitMessage()
{
    std::lock_guard lock(tableMutex);
    for (platform::WindowHandle& slot : m_hWndCallBack)
        slot = 0;
}

int CRequestMsg::RequestCallBack(platform::WindowHandle window)
{
    std::lock_guard lock(tableMutex);
    for (platform::WindowHandle& slot : m_hWndCallBack) {
        if (slot == 0) {
            slot = window;
            return 0;
        }
    }
    return SQX_ERR_CALLBACK;
}

int CRequestMsg::CancelCallBack(platform::WindowHandle window)
{
    std::lock_guard lock(tableMutex);
    for (int i = 0; i < tableSize && m_hWndCallBack[i] != 0; ++i) {
        if (m_hWndCallBack[i] != window)
            continue;
        for (int j = i; j + 1 < tableSize; ++j)
            m_hWndCallBack[j] = m_hWndCallBack[j + 1];
        m_hWndCallBack[tableSize - 1] = 0;
        return 0;
    }
    return SQX_ERR_CALLBACK;
}

void CRequestMsg::SendCallBack(std::uint16_t message, std::uint16_t wParam, std::int32_t lParam)
{
    std::lock_guard lock(tableMutex);
    for (platform::WindowHandle window : m_hWndCallBack) {
        if (window == 0)
            break;
        platform::postNotice(window, message, wParam, lParam);
    }
}
