#pragma once

// The dialogs as the services the lower rooms and the application ask for:
// the engine's dialogs (check-box questions, the jump), the
// translation-information window, the new-score wizard of the score
// document and the dialogs of the score view's commands. The program makes
// one at start-up (installDialogServices) and keeps it until the end; it
// withdraws everything it installed when it goes.

#include "platform/seams/ServiceSlot.h"

#include <memory>

class DgShowTransInfo;
class DgTransResult;
class TransInfoDlg;

class DialogServices {
public:
    DialogServices();
    ~DialogServices();
    DialogServices(const DialogServices&) = delete;
    DialogServices& operator=(const DialogServices&) = delete;

    TransInfoDlg& transInfo();
    DgShowTransInfo& translationWindow();
    DgTransResult& checkResults();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

std::unique_ptr<DialogServices> installDialogServices();

// What the dialogs open of the application's own: the application installs
// it at start-up. Empty, a button that needs it does nothing.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    // The braille printer settings (DgBPrint over the program's settings and
    // the current score), run modally.
    virtual void braillePrinterSettings() = 0;

    static inline seams::ServiceSlot<DialogHost> slot;
};
