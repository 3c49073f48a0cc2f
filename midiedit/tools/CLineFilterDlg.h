#pragma once

// The earlier channel filter: the channel filter's boxes and buttons with the
// same effects, without its keys and speech; it closes itself on the close
// box. No command opens it.

#include "midiedit/tools/CChFilterDlg.h"

class CLineFilterDlg : public CChFilterDlg {
public:
    static constexpr int kTemplate = 683;

    CLineFilterDlg();
};
