/*
 * Keeps one table of windows that all CRequestMsg objects share, and turns the table's yes-or-no
 * answers into engine status codes.
 */
#include "libs/zetseq/ZetSeq32.h"

#include "platform/notify/WindowTable.h"

namespace {

platform::WindowTable& table()
{
    // Built on the first call, so a caller running during another file's static initialization
    // still gets a constructed table.
    static platform::WindowTable instance(CRequestMsg::m_hWndCallBack);
    return instance;
}

} // namespace

platform::WindowHandle CRequestMsg::m_hWndCallBack[16] = {};

CRequestMsg::~CRequestMsg() = default;

void CRequestMsg::InitMessage() { table().clear(); }

int CRequestMsg::RequestCallBack(platform::WindowHandle window)
{
    return table().add(window) ? 0 : SQX_ERR_CALLBACK;
}

int CRequestMsg::CancelCallBack(platform::WindowHandle window)
{
    return table().remove(window) ? 0 : SQX_ERR_CALLBACK;
}

void CRequestMsg::SendCallBack(std::uint16_t message, std::uint16_t wParam, std::int32_t lParam)
{
    table().post(message, wParam, lParam);
}
