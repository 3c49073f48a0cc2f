#pragma once

// Chooses parts of the current score (at most 40, one check box each): for
// printing staff notation or for the automatic layout. Both hands of a piano
// go together, a lyric line needs its melody part, a chord line the first
// music part, and at least one part must be chosen.

#include "dialogs/kit/DgDialog.h"

#include <array>
#include <cstdint>

class QCheckBox;
class Score;

class DgTrackSelect : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kMaxParts = 40;

    DgTrackSelect(const Score& score, QWidget* parent = nullptr);

    std::array<std::int16_t, kMaxParts> partSelected{};
    // 1: the caption reads "パート選択".
    int titleMode = 0;

    QCheckBox* partBox(int part) const { return m_boxes[static_cast<std::size_t>(part)]; }

protected:
    void onInitDialog() override;

private:
    int shownParts() const;
    void readBoxes();
    void onOk();

    const Score& m_score;
    std::array<QCheckBox*, kMaxParts> m_boxes{};
};
