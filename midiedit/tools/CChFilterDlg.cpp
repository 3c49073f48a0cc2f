/*
 * Builds the window of 32 line boxes and two controller boxes, each tied to its own bit of the
 * filter, and puts a filter into words. The constructor hands the base a FilterKind with the
 * document's getter and setter, the update hint and the summary function. The port, All and Invert
 * buttons change the same filter through the base. Once a filter has been stored, filterStored
 * passes its line bits on to the MIDI functions.
 */
#include "midiedit/tools/CChFilterDlg.h"

#include "libs/dwmms/MidFunctions.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/CUsrColor.h"
#include "midiedit/tools/ToolTexts.h"

#include <QLabel>

#include <cstdio>
#include <utility>

namespace {

// With 32 lines these ids run from 2112 to 2143, and kControlBoxA follows directly; more lines
// would collide with it.
constexpr int kFirstLineBox = 2112;
constexpr int kControlBoxA = 2144;
constexpr int kFirstSwatch = 2078;
constexpr int kAll = 1887;
constexpr int kPortA = 1896;
constexpr int kPortB = 1899;
constexpr int kInvert = 1914;
constexpr int kLines = 32;

CChannelBit lineBit(int line)
{
    CChannelBit bit;
    bit.SetChannel(line);
    return bit;
}

CChannelBit controlBit(int port)
{
    CChannelBit bit;
    bit.SetControl(port);
    return bit;
}

// The part of the summary for one port.
std::string portSummary(const CChannelBit& filter, int port)
{
    // The whole port is tested first, so a full port is named in one phrase instead of line by
    // line. An empty port adds nothing to the text.
    const CChannelBit& whole = port == 0 ? ChannelBit_AllA : ChannelBit_AllB;
    if ((filter & whole) == whole)
        return port == 0 ? "全てのAポート " : "全てのBポート ";
    if ((filter & whole) == CChannelBit{})
        return {};
    std::string text;
    if (filter.CheckControl(port))
        text += port == 0 ? "Aポートコントロール " : "Bポートコントロール ";
    // Lines count from 0 but are spoken from 1: port 1 covers 16 to 31, spoken as 17 to 32.
    for (int line = port * 16; line < port * 16 + 16; ++line) {
        if (filter.CheckChannel(line))
            text += std::to_string(line + 1) + " ";
    }
    return text;
}

const FilterKind<CChannelBit> kChannels{tool_texts::kChannelFilter, ChannelBit_All,
    &MidiSongDocument::channelFilterSet, &MidiSongDocument::setChannelFilter, MidiHint::ChannelFilter,
    &CChFilterDlg::summary};

} // namespace

CChFilterDlg::CChFilterDlg() : CChFilterDlg(kTemplate, "ChannelFilter", kTool, kChannels) {}

// A derived window passes its own kind here and so can keep its filter elsewhere while sharing
// these boxes and buttons.
CChFilterDlg::CChFilterDlg(int templateId, std::string windowName, int toolNumber,
    const FilterKind<CChannelBit>& kind)
    : FilterDialog(templateId, "Channel Filter", std::move(windowName), toolNumber, kind)
{
}

void CChFilterDlg::filterStored()
{
    // Lines that are not selected are silent.
    MidSetLineFilter(static_cast<std::uint32_t>(filter.Line()));
}

void CChFilterDlg::onInitDialog(QDialog& window)
{
    startBoxes();
    auto* grid = new QGridLayout(&window);
    const CUsrColor colors;
    for (int line = 0; line < kLines; ++line) {
        char label[16];
        std::snprintf(label, sizeof label, "Ch%3d", line + 1);
        const int row = line % 16;
        const int column = (line / 16) * 2;
        auto* swatch = new QLabel(&window);
        swatch->setObjectName(QStringLiteral("id%1").arg(kFirstSwatch + line));
        swatch->setFixedSize(16, 16);
        const gdi::Color c = colors.lineColor(line);
        swatch->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3); margin: 2px;")
                                  .arg(gdi::redOf(c))
                                  .arg(gdi::greenOf(c))
                                  .arg(gdi::blueOf(c)));
        grid->addWidget(swatch, row, column);
        addBox(window, *grid, row, column + 1, QString::fromLatin1(label), kFirstLineBox + line, lineBit(line));
    }
    addBox(window, *grid, 16, 1, QStringLiteral("A:Cont"), kControlBoxA, controlBit(0));
    addBox(window, *grid, 16, 3, QStringLiteral("B:Cont"), kControlBoxA + 1, controlBit(1));
    grid->addWidget(addButton(window, QStringLiteral("A Port"), kPortA, [this] { onPort(false); }), 17, 0, 1, 2);
    grid->addWidget(addButton(window, QStringLiteral("B Port"), kPortB, [this] { onPort(true); }), 17, 2, 1, 2);
    grid->addWidget(addButton(window, QStringLiteral("All"), kAll, [this] { onAll(); }), 18, 0, 1, 2);
    grid->addWidget(addButton(window, QStringLiteral("Invert"), kInvert, [this] { onInvert(); }), 18, 2, 1, 2);
    showBoxes();
}

void CChFilterDlg::onPort(bool portB)
{
    toggleBits(portB ? ChannelBit_AllB : ChannelBit_AllA);
}

std::string CChFilterDlg::summary(const CChannelBit& filter)
{
    if ((filter & ChannelBit_All) == ChannelBit_All)
        return "全てのチャンネルが選択されています";
    if ((filter & ChannelBit_All) == CChannelBit{})
        return "いずれのチャンネルも選択されていません";
    return portSummary(filter, 0) + portSummary(filter, 1);
}
