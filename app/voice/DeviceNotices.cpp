#include "app/voice/DeviceNotices.h"

#include "app/common/AppStrings.h"
#include "app/common/ApplicationShell.h"
#include "platform/mmtimer/MmTimer.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/speech/Zorod.h"

namespace device_notices {
namespace {

// Used on the UI thread only, as the boxes are.
struct Told {
    bool speech = false;
    bool display = false;
    bool playTiming = false;
};

Told& told()
{
    static Told instance;
    return instance;
}

bool tellOnce(bool& toldAlready, int text)
{
    if (toldAlready)
        return false;
    toldAlready = true;
    platform::MsgBox::show(app_strings::load(text), platform::MbButtons::Ok, platform::MbIcon::Information);
    return true;
}

} // namespace

bool tellWhenSpeechIsOff()
{
    ApplicationShell* shell = AppServices::shell.get();
    if (!shell || told().speech || !platform::Zorod::isTalkOn() || platform::Zorod::isAvailable())
        return false;
    // In the status bar, not a box: the program goes on at once, and a
    // screen reader (or a program driving this one) is not stopped by it.
    told().speech = true;
    shell->setMessageText(app_strings::load(app_strings::kSpeechUnavailable));
    return true;
}

bool tellWhenPlayTimingMayWaver()
{
    using platform::TimerPriority;
    ApplicationShell* shell = AppServices::shell.get();
    const TimerPriority priority = platform::MmTimer::lastTimerPriority();
    if (!shell || told().playTiming || priority == TimerPriority::RealTime || priority == TimerPriority::RealtimeKit)
        return false;
    // In the status bar, as the speech notice: the music plays on.
    told().playTiming = true;
    shell->setMessageText(app_strings::load(priority == TimerPriority::NormalRefused
                                                ? app_strings::kPlayTimingRefused
                                                : app_strings::kPlayTimingNoRealtimeKit));
    return true;
}

bool tellDisplayNotReached()
{
    return tellOnce(told().display, app_strings::kDisplayNotReached);
}

void forgetTold()
{
    told() = {};
}

} // namespace device_notices
