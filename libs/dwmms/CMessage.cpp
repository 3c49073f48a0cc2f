/*
 * Forwards registration and posting to one WindowTable built over the static m_hWndCallBack array;
 * since that state is shared, a temporary CMessage object serves as well as a lasting one.
 */
#include "libs/dwmms/CMessage.h"

#include "libs/dwmms/SongStatus.h"
#include "platform/notify/WindowTable.h"

namespace {

platform::WindowTable& table()
{
    // Built at the first call and kept for the rest of the process.
    static platform::WindowTable instance(CMessage::m_hWndCallBack);
    return instance;
}

} // namespace

platform::WindowHandle CMessage::m_hWndCallBack[CMessage::kSlots] = {};

CMessage::~CMessage() = default;

void CMessage::InitMessage() { table().clear(); }

int CMessage::RequestCallBack(platform::WindowHandle window)
{
    return table().add(window) ? 0 : SongStatus::WindowTable;
}

int CMessage::CancelCallBack(platform::WindowHandle window)
{
    return table().remove(window) ? 0 : SongStatus::WindowTable;
}

void CMessage::SendCallBack(std::uint16_t message, std::uint16_t wParam, std::int32_t lParam)
{
    table().post(message, wParam, lParam);
}
