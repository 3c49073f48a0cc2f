#pragma once

// The event filter: which kinds of event the MIDI views show.

#include "libs/dwmms/CEventBit.h"
#include "midiedit/tools/FilterDialog.h"

class CEvFilterDlg : public FilterDialog<CEventBit> {
public:
    static constexpr int kTemplate = 712;
    static constexpr int kTool = 3;

    CEvFilterDlg();

    void onAll();
    void onInvert();
    void onMeta();
    void onControl();

protected:
    void onInitDialog(QDialog& window) override;
    void onDestroy() override { forgetBoxes(); }
    int titleTextId() const override;
    CEventBit documentFilter() const override;
    void storeFilter() override;
};
