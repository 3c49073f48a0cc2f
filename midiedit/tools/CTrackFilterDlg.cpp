/*
 * Constructs the track filter under another template, with no tool number and no summary function
 * to speak from.
 */
#include "midiedit/tools/CTrackFilterDlg.h"

#include "midiedit/core/CGraphUpd.h"

namespace {

const FilterKind<CTrackBit> kTracks{0, TrackBit_All, &MidiSongDocument::trackFilterSet,
    &MidiSongDocument::setTrackFilter, MidiHint::TrackFilter};

} // namespace

CTrackFilterDlg::CTrackFilterDlg() : CTrkFilterDlg(kTemplate, "TrackFilter", kNoTool, kTracks) {}
