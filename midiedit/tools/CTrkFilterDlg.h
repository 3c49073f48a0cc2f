#pragma once

// The track filter: which tracks the MIDI views show.

#include "libs/dwmms/CTrackBit.h"
#include "midiedit/tools/FilterDialog.h"

#include <string>

class CTrkFilterDlg : public FilterDialog<CTrackBit> {
public:
    static constexpr int kTemplate = 711;
    static constexpr int kTool = 2;

    CTrkFilterDlg();

    // The group buttons: 0 track 1, 1 tracks 2-17, 2 tracks 18-33, 3 tracks 34 on.
    void onGroup(int group);
    // What Q speaks, always in Japanese.
    static std::string summary(const CTrackBit& filter);

protected:
    // A track filter window of another template and place.
    CTrkFilterDlg(int templateId, std::string windowName, int toolNumber, const FilterKind<CTrackBit>& kind);
    void onInitDialog(QDialog& window) override;
};
