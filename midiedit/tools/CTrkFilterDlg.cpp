/*
 * Lays out one check box per track bit, with group, all and invert buttons, and puts a filter's
 * selection into words. The FilterKind record kTracks ties the FilterDialog base to the document's
 * track filter: its getter, setter, update hint and the summary function. Track indexes count from
 * 0 here, while labels and spoken numbers count from 1.
 */
#include "midiedit/tools/CTrkFilterDlg.h"

#include "midiedit/core/CGraphUpd.h"
#include "midiedit/tools/ToolTexts.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {

constexpr int kFirstBox = 2465;
constexpr int kBoxes = 41;  // tracks 1-40 and "41 Over"
constexpr int kInvert = 2506;
constexpr int kAll = 2507;
constexpr std::array<int, 4> kGroupIds{2508, 2509, 2510, 2511};
constexpr std::array<const char*, 4> kGroupLabels{"1", " 2 - 17", "18 - 33", "34 -"};

CTrackBit trackBit(int track)
{
    CTrackBit bit;
    return bit.GetTrackBit(static_cast<unsigned short>(track));
}

const CTrackBit& groupBits(int group)
{
    static const std::array<const CTrackBit*, 4> groups{&TrackBit_1, &TrackBit_AllA, &TrackBit_AllB, &TrackBit_AllC};
    return *groups[static_cast<std::size_t>(group)];
}

bool selected(const CTrackBit& filter, int track)
{
    const CTrackBit bit = trackBit(track);
    return filter.IsTrackHit(&bit) != 0;
}

// The numbers of the selected tracks first to last (counted from 0), or the
// group's text when the group is whole.
std::string groupSummary(const CTrackBit& filter, const CTrackBit& group, const char* whole, int first, int last)
{
    // Masking first makes tracks outside the group irrelevant. If tracks 3 and 5 alone are set, t
    // = 2 and t = 4 hit and the text is "3 5 ".
    if ((filter & group) == group)
        return whole;
    std::string text;
    for (int t = first; t <= last; ++t) {
        if (selected(filter, t))
            text += std::to_string(t + 1) + " ";
    }
    return text;
}

const FilterKind<CTrackBit> kTracks{tool_texts::kTrackFilter, TrackBit_All, &MidiSongDocument::trackFilterSet,
    &MidiSongDocument::setTrackFilter, MidiHint::TrackFilter, &CTrkFilterDlg::summary};

} // namespace

CTrkFilterDlg::CTrkFilterDlg() : CTrkFilterDlg(kTemplate, "TrackFilter", kTool, kTracks) {}

CTrkFilterDlg::CTrkFilterDlg(int templateId, std::string windowName, int toolNumber, const FilterKind<CTrackBit>& kind)
    : FilterDialog(templateId, "Track Filter", std::move(windowName), toolNumber, kind)
{
}

void CTrkFilterDlg::onInitDialog(QDialog& window)
{
    startBoxes();
    auto* grid = new QGridLayout(&window);
    for (int t = 0; t < kBoxes; ++t) {
        char label[16];
        if (t < kBoxes - 1)
            std::snprintf(label, sizeof label, "Trk%2d", t + 1);
        else
            std::snprintf(label, sizeof label, "41 Over");
        // At most 13 comes out of t % 14 and at most 2 out of t / 14 (t = 40 gives 12 and 2), so
        // the boxes stay clear of the button rows 15 and 16.
        addBox(window, *grid, t % 14, t / 14, QString::fromLatin1(label), kFirstBox + t, trackBit(t));
    }
    for (std::size_t g = 0; g < kGroupIds.size(); ++g) {
        QPushButton* button = addButton(window, QString::fromLatin1(kGroupLabels[g]).trimmed(), kGroupIds[g],
            [this, g] { onGroup(static_cast<int>(g)); });
        // addButton gets the trimmed label, and the button's face then gets the spaces back, as in
        // " 2 - 17".
        button->setText(QString::fromLatin1(kGroupLabels[g]));
        grid->addWidget(button, 15, static_cast<int>(g));
    }
    grid->addWidget(addButton(window, QStringLiteral("AllTrack"), kAll, [this] { onAll(); }), 16, 0, 1, 2);
    grid->addWidget(addButton(window, QStringLiteral("Invert"), kInvert, [this] { onInvert(); }), 16, 2, 1, 2);
    showBoxes();
}

void CTrkFilterDlg::onGroup(int group)
{
    // groupBits indexes its table unchecked, so the range is tested here.
    if (group >= 0 && group < 4)
        toggleBits(groupBits(group));
}

std::string CTrkFilterDlg::summary(const CTrackBit& filter)
{
    if ((filter & TrackBit_All) == TrackBit_All)
        return "全てのトラックが選択されています";
    if ((filter & TrackBit_All) == CTrackBit{})
        return "いずれのトラックも選択されていません";
    // Tracks 1, 3 and 5 give "1 3 5 トラック "; a whole group, such as 2 to 17, gives its range
    // instead of sixteen numbers.
    std::string text = selected(filter, 0) ? "1 " : "";
    text += groupSummary(filter, TrackBit_AllA, "2から17 ", 1, 16);
    text += groupSummary(filter, TrackBit_AllB, "18から33 ", 17, 32);
    text += groupSummary(filter, TrackBit_AllC, "34から41 ", 33, 40);
    return text + "トラック ";
}
