#pragma once

// The event filter: which kinds of event the MIDI views show.

#include "libs/dwmms/CEventBit.h"
#include "midiedit/tools/FilterDialog.h"

class CEvFilterDlg : public FilterDialog<CEventBit> {
public:
    static constexpr int kTemplate = 712;
    static constexpr int kTool = 3;

    CEvFilterDlg();

    void onMeta();
    void onControl();

protected:
    void onInitDialog(QDialog& window) override;
};
