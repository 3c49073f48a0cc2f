#pragma once

// The process-wide state of the platform layers that a run changes and a
// reset puts back: the user-interface language override, the speech
// facade's modes, the message-box hook and the reported OS version. The
// chosen backends and the registered string tables stay: they are set up once
// when the program (or a test program) starts.

namespace platform {

class PlatformState {
public:
    PlatformState() = delete;

    static void reset();
};

} // namespace platform
