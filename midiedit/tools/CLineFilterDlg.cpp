/*
 * Sets up the inherited filter dialog for channel bits, with the document's getter, setter and
 * change hint.
 */
#include "midiedit/tools/CLineFilterDlg.h"

#include "midiedit/core/CGraphUpd.h"

namespace {

const FilterKind<CChannelBit> kLines{0, ChannelBit_All, &MidiSongDocument::channelFilterSet,
    &MidiSongDocument::setChannelFilter, MidiHint::ChannelFilter};

} // namespace

CLineFilterDlg::CLineFilterDlg() : CChFilterDlg(kTemplate, "LineFilter", kNoTool, kLines) {}
