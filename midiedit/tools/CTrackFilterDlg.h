#pragma once

// The earlier track filter: the track filter's boxes and buttons with the
// same effects, without its keys and speech; it closes itself on the close
// box. No command opens it.

#include "midiedit/tools/CTrkFilterDlg.h"

class CTrackFilterDlg : public CTrkFilterDlg {
public:
    static constexpr int kTemplate = 690;

    CTrackFilterDlg();
};
