#pragma once

// The channel filter: which MIDI lines (and the controller events of each
// port) the MIDI views show and the sequencer plays.

#include "libs/dwmms/CChannelBit.h"
#include "midiedit/tools/FilterDialog.h"

#include <string>

class CChFilterDlg : public FilterDialog<CChannelBit> {
public:
    static constexpr int kTemplate = 716;
    static constexpr int kTool = 1;

    CChFilterDlg();

    void onPort(bool portB);
    // What Q speaks, always in Japanese.
    static std::string summary(const CChannelBit& filter);

protected:
    // A channel filter window of another template and place.
    CChFilterDlg(int templateId, std::string windowName, int toolNumber, const FilterKind<CChannelBit>& kind);
    void onInitDialog(QDialog& window) override;
    void filterStored() override;
};
