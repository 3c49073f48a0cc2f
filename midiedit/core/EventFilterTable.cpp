/*
 * Joins each song-store filter with the English name at the same index and searches the pairs for
 * a set of event bits. The table is built on the first call and shared by later ones. The search
 * starts at row 0, so a set that hits several filters gets the lowest row.
 */
#include "midiedit/core/EventFilterTable.h"

#include "libs/dwmms/CEventBit.h"
#include "midiedit/core/EventListTables.h"

namespace event_list {

const std::array<EventFilterRow, 40>& eventFilterTable()
{
    static const std::array<const CEventBit*, 40> kFilters{&EventBit_Note, &EventBit_Rest, &EventBit_SysEx,
        &EventBit_Pitch, &EventBit_Program, &EventBit_Pressure, &EventBit_ModeMessage, &EventBit_OtherEv,
        &EventBit_Tempo, &EventBit_SMPTE, &EventBit_PortSel, &EventBit_TextMeta, &EventBit_TimeSig,
        &EventBit_KeySig, &EventBit_Score, &EventBit_OtherMeta, &EventBit_BankSelect, &EventBit_Moduration,
        &EventBit_BreathCont, &EventBit_FootCont, &EventBit_Portamento, &EventBit_DataEntry, &EventBit_Volume,
        &EventBit_Balance, &EventBit_PanPot, &EventBit_Expression, &EventBit_Hold1, &EventBit_Sostenuto,
        &EventBit_Soft, &EventBit_Legato, &EventBit_Freeze, &EventBit_Reverb, &EventBit_Tremolo, &EventBit_Chorus,
        &EventBit_Celeste, &EventBit_Phaser, &EventBit_IncDec, &EventBit_NRPN, &EventBit_RPN, &EventBit_OtherCC};
    // Rows are joined by position alone: row 2 takes EventBit_SysEx and "System Exclusive", so a
    // change of order must be made in kEventFilterNames too.
    static const std::array<EventFilterRow, 40> kTable = [] {
        std::array<EventFilterRow, 40> table{};
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = {kFilters[i], kEventFilterNames[i]};
        return table;
    }();
    return kTable;
}

int findFilterRow(const CEventBit& bits)
{
    const auto& table = eventFilterTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (bits.IsEventHit(table[i].filter))
            return static_cast<int>(i);
    return -1;
}

}  // namespace event_list
