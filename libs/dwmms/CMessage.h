#pragma once

// The windows that hear the song store's notices: one table of 16 for the
// whole process, used slots packed from the first. Notices are posted through
// the platform's notice queue, so a window that has cancelled its
// registration, or is gone, receives nothing.

#include "platform/notify/Notify.h"

#include <cstdint>

// The notices posted by play and record control.
namespace SongNotice {
inline constexpr std::uint16_t Position = 0x800;
inline constexpr std::uint16_t Recorded = 0x808;
inline constexpr std::uint16_t StartPlay = 0x81C;
inline constexpr std::uint16_t StopPlay = 0x81D;
inline constexpr std::uint16_t Rewind = 0x81E;
inline constexpr std::uint16_t Seek = 0x81F;
inline constexpr std::uint16_t StartRec = 0x826;
inline constexpr std::uint16_t StopRec = 0x827;
}  // namespace SongNotice

class CMessage {
public:
    CMessage() = default;
    CMessage(const CMessage&) = default;
    CMessage& operator=(const CMessage&) = default;
    virtual ~CMessage();

    void InitMessage();
    // 0, or -104 when all 16 slots are used.
    int RequestCallBack(platform::WindowHandle window);
    // 0, or -104 when the window is not registered.
    int CancelCallBack(platform::WindowHandle window);
    // Posts to each registered window in slot order.
    void SendCallBack(std::uint16_t message, std::uint16_t wParam, std::int32_t lParam);

    static constexpr int kSlots = 16;
    static platform::WindowHandle m_hWndCallBack[kSlots];
};
