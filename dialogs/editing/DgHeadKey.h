#pragma once

// Enters a key signature or a key change at the caret: sharps, flats,
// naturals followed by sharps or flats, or naturals alone; a change in the
// middle of a measure is preceded by the continuation and space signs. At
// the opening key signature (position 0) only sharps or flats can be chosen.

#include "dialogs/kit/DgDialog.h"
#include "model/dictionary/SymbolCode.h"

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;

class DgHeadKey : public DgDialog {
    Q_OBJECT
public:
    // The kinds of key the dialog offers, in the order of its radio buttons.
    enum Kind { Sharps, Flats, NaturalsAndSharps, NaturalsAndFlats, NaturalsOnly, KindCount };
    // The count lists: sharps, flats, naturals and sharps (two), naturals and flats (two), naturals only.
    enum Count { SharpCount, FlatCount, NaturalBeforeSharps, SharpsAfterNaturals, NaturalBeforeFlats,
        FlatsAfterNaturals, NaturalOnlyCount, CountBoxes };

    DgHeadKey(int position, QWidget* parent = nullptr);

    // Takes the codes on OK (the caller's engine inserts them at the caret as one edit).
    std::function<void(const std::vector<SymbolCode>&)> input;
    std::vector<SymbolCode> codes;

    // The codes for the controls' state: a key change in the middle of a
    // measure, a kind and the seven count positions (0 = one sign).
    static std::vector<SymbolCode> keyCodes(bool midMeasure, int kind, const std::array<int, CountBoxes>& counts);

    QButtonGroup* placeGroup() const { return m_place; }
    QButtonGroup* kindGroup() const { return m_kind; }
    QComboBox* countBox(Count which) const { return m_counts[which]; }

private:
    void onOk();

    int m_position;
    QButtonGroup* m_place;
    QButtonGroup* m_kind;
    std::array<QComboBox*, CountBoxes> m_counts{};
};
