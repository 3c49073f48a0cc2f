/*
 * Builds the event filter window from a table that pairs each box with its id, label and bit mask.
 * The base class holds the filter and stores it in the document through the functions named in
 * kEvents. Meta and Cont act on a whole group of kinds at once, by passing the group's mask to the
 * same base function, while All and Invert use the base's own handlers.
 */
#include "midiedit/tools/CEvFilterDlg.h"

#include "midiedit/core/CGraphUpd.h"
#include "midiedit/tools/ToolTexts.h"

#include <array>

namespace {

constexpr int kAll = 1889;
constexpr int kControl = 1903;
constexpr int kInvert = 1915;
constexpr int kMeta = 1918;

// The mask is held by address, so its value is read only when onInitDialog adds the box.
struct KindBox {
    int id;
    const char* label;
    const CEventBit* bits;
};

// The event kinds, each a box.
const std::array<KindBox, 40> kKinds{{
    {1966, "Note", &EventBit_Note},
    {1968, "Rest*", &EventBit_Rest},
    {1991, "SysEx", &EventBit_SysEx},
    {1974, "PitchBend", &EventBit_Pitch},
    {1980, "ProgramChange", &EventBit_Program},
    {1956, "AfterTouch", &EventBit_Pressure},
    {1976, "ModeMessage", &EventBit_ModeMessage},
    {1995, "OtherEvents", &EventBit_OtherEv},
    {1992, "Tempo", &EventBit_Tempo},
    {1987, "SMPTE", &EventBit_SMPTE},
    {1989, "PortSelect", &EventBit_PortSel},
    {1993, "TextEvents", &EventBit_TextMeta},
    {1994, "TimeSignature", &EventBit_TimeSig},
    {1964, "KeySignature", &EventBit_KeySig},
    {1973, "ScoreEvents*", &EventBit_Score},
    {1971, "OtherMeta", &EventBit_OtherMeta},
    {1984, "Tremolo", &EventBit_Tremolo},
    {1961, "Celeste", &EventBit_Celeste},
    {2001, "IncDec", &EventBit_IncDec},
    {1983, "RPN", &EventBit_RPN},
    {1958, "BankSelect", &EventBit_BankSelect},
    {1965, "Moduration", &EventBit_Moduration},
    {1970, "BreathCont", &EventBit_BreathCont},
    {1978, "FootCont", &EventBit_FootCont},
    {1975, "Portamento", &EventBit_Portamento},
    {1950, "DataEntry", &EventBit_DataEntry},
    {1997, "Volume", &EventBit_Volume},
    {1998, "Balance", &EventBit_Balance},
    {1972, "PanPot", &EventBit_PanPot},
    {1962, "Expression", &EventBit_Expression},
    {1963, "Damper", &EventBit_Hold1},
    {1990, "Sostenuto", &EventBit_Sostenuto},
    {1988, "Soft", &EventBit_Soft},
    {1999, "Legato", &EventBit_Legato},
    {2000, "Freeze", &EventBit_Freeze},
    {1982, "Reverb", &EventBit_Reverb},
    {1959, "Chorus", &EventBit_Chorus},
    {1986, "Phaser", &EventBit_Phaser},
    {1967, "NRPN", &EventBit_NRPN},
    {1996, "OtherCC", &EventBit_OtherCC},
}};

// The channel filter also gives a summary function here; this one leaves that field at its
// default.
const FilterKind<CEventBit> kEvents{tool_texts::kEventFilter, EventBit_All, &MidiSongDocument::eventFilterSet,
    &MidiSongDocument::setEventFilter, MidiHint::EventFilter};

} // namespace

CEvFilterDlg::CEvFilterDlg() : FilterDialog(kTemplate, "Event Filter", "EventFilter", kTool, kEvents) {}

void CEvFilterDlg::onInitDialog(QDialog& window)
{
    startBoxes();
    auto* grid = new QGridLayout(&window);
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        // Twenty boxes to a column: entry 19, "RPN", ends column 0 at row 19 and entry 20,
        // "BankSelect", starts column 1 at row 0. The buttons therefore begin at row 20.
        addBox(window, *grid, static_cast<int>(i % 20), static_cast<int>(i / 20), QString::fromLatin1(kKinds[i].label),
            kKinds[i].id, *kKinds[i].bits);
    }
    grid->addWidget(addButton(window, QStringLiteral("Meta"), kMeta, [this] { onMeta(); }), 20, 0);
    grid->addWidget(addButton(window, QStringLiteral("Cont"), kControl, [this] { onControl(); }), 20, 1);
    grid->addWidget(addButton(window, QStringLiteral("All"), kAll, [this] { onAll(); }), 21, 0);
    grid->addWidget(addButton(window, QStringLiteral("Invert"), kInvert, [this] { onInvert(); }), 21, 1);
    showBoxes();
}

// The group's mask covers several boxes, so one press changes them together.
void CEvFilterDlg::onMeta()
{
    toggleBits(EventBit_Meta);
}

void CEvFilterDlg::onControl()
{
    toggleBits(EventBit_Control);
}
