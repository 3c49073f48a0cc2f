/*
 * Routes every message box and beep to one replaceable backend. A call to show() fills in a
 * request, runs the installed hook, then asks the backend and returns its answer. Backend, caption
 * and hook live in one process-wide state whose mutex is held only to read or change them, never
 * while a hook or box runs.
 */
#include "platform/msgbox/MsgBox.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// Until the user interface installs its boxes (and in programs without one),
// a box is reported on stderr and takes the default answer, as Enter would.
class ConsoleMsgBox : public MsgBoxBackend {
public:
    int ask(const MsgBoxRequest& request) override
    {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return defaultAnswerOf(request);
    }
    void beep(MbIcon) override { }
};

struct MsgBoxState {
    std::mutex mutex;
    std::shared_ptr<MsgBoxBackend> backend;
    std::string defaultCaption = "Dotwen";
    std::function<void()> beforeShow;
};

// Built at first use, so it is ready even for static initialisers elsewhere.
MsgBoxState& state()
{
    static MsgBoxState instance;
    return instance;
}

std::shared_ptr<MsgBoxBackend> currentBackend()
{
    MsgBoxState& s = state();
    std::scoped_lock lock(s.mutex);
    // The console fallback is stored, so a later useBackend() hands it back as the one replaced.
    if (!s.backend)
        s.backend = std::make_shared<ConsoleMsgBox>();
    // The caller's shared copy keeps the backend alive through its box even if another is
    // installed meanwhile.
    return s.backend;
}

} // namespace

// The arrays are static, so the returned span stays valid after the call.
std::span<const int> answersOf(MbButtons buttons)
{
    static constexpr int ok[] = { IDOK };
    static constexpr int okCancel[] = { IDOK, IDCANCEL };
    static constexpr int yesNo[] = { IDYES, IDNO };
    static constexpr int yesNoCancel[] = { IDYES, IDNO, IDCANCEL };
    switch (buttons) {
    case MbButtons::Ok:
        return ok;
    case MbButtons::OkCancel:
        return okCancel;
    case MbButtons::YesNo:
        return yesNo;
    case MbButtons::YesNoCancel:
        return yesNoCancel;
    }
    // Reached only by a value outside the enumeration.
    return ok;
}

int defaultAnswerOf(const MsgBoxRequest& request)
{
    std::span<const int> answers = answersOf(request.buttons);
    // For YesNoCancel, button 2 gives index 1 and so IDNO; 0, a negative number or 4 falls back to
    // the first button, IDYES.
    std::size_t index = request.defaultButton >= 1 ? static_cast<std::size_t>(request.defaultButton - 1) : 0;
    return index < answers.size() ? answers[index] : answers.front();
}

int MsgBox::show(std::string_view text, MbButtons buttons, MbIcon icon, int defaultButton)
{
    return show(MsgBoxRequest { std::string(text), defaultCaption(), buttons, icon, defaultButton });
}

int MsgBox::show(std::string_view text, std::string_view caption, MbButtons buttons, MbIcon icon, int defaultButton)
{
    return show(MsgBoxRequest { std::string(text), std::string(caption), buttons, icon, defaultButton });
}

int MsgBox::show(const MsgBoxRequest& request)
{
    // Copied out and run unlocked: the mutex is not recursive, so a hook that called back into
    // MsgBox would otherwise deadlock.
    std::function<void()> beforeShow;
    {
        MsgBoxState& s = state();
        std::scoped_lock lock(s.mutex);
        beforeShow = s.beforeShow;
    }
    if (beforeShow)
        beforeShow();
    // No lock is held while the box is up: its event loop may show another.
    return currentBackend()->ask(request);
}

void MsgBox::beep(MbIcon icon)
{
    // A beep does not run the before-show hook.
    currentBackend()->beep(icon);
}

void MsgBox::setDefaultCaption(std::string caption)
{
    MsgBoxState& s = state();
    std::scoped_lock lock(s.mutex);
    s.defaultCaption = std::move(caption);
}

std::string MsgBox::defaultCaption()
{
    MsgBoxState& s = state();
    std::scoped_lock lock(s.mutex);
    return s.defaultCaption;
}

void MsgBox::setBeforeShow(std::function<void()> hook)
{
    MsgBoxState& s = state();
    std::scoped_lock lock(s.mutex);
    // An empty function turns the hook off.
    s.beforeShow = std::move(hook);
}

std::shared_ptr<MsgBoxBackend> MsgBox::useBackend(std::shared_ptr<MsgBoxBackend> backend)
{
    MsgBoxState& s = state();
    std::scoped_lock lock(s.mutex);
    // Null brings the console fallback back at the next box or beep. The result is null if no
    // backend was in place yet.
    return std::exchange(s.backend, std::move(backend));
}

} // namespace platform
