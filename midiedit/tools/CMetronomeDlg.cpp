/*
 * Shows a vertical slider over a fixed table of tempi and turns each move into a displayed number,
 * a spoken text and a sequencer tempo. The slider carries table indexes, not tempi: index 0 is 216
 * and index 39 is 40. Slider moves lead to setPosition and clicks on the box to setRunning, which
 * reads the running state back from the sequencer. The control pointers are null while no window
 * exists, and both methods still work then.
 */
#include "midiedit/tools/CMetronomeDlg.h"

#include "libs/zetseq/ZetSeq32.h"
#include "midiedit/tools/ToolSupport.h"
#include "midiedit/tools/ToolTexts.h"
#include "platform/speech/Zorod.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include <cstdio>

using tool_support::name;

namespace {

constexpr int kOn = 1936;
constexpr int kSlider = 1933;
constexpr int kTempoText = 1938;

constexpr std::array<int, CMetronomeDlg::kPositions> kTempi{
    216, 208, 200, 192, 184, 176, 168, 160, 152, 144,
    138, 132, 126, 120, 116, 112, 108, 104, 100, 96,
    92, 88, 84, 80, 76, 72, 69, 66, 63, 60,
    58, 56, 54, 52, 50, 48, 46, 44, 42, 40,
};

} // namespace

const std::array<int, CMetronomeDlg::kPositions>& CMetronomeDlg::tempoTable()
{
    return kTempi;
}

std::string CMetronomeDlg::spokenTempo(int at)
{
    // The index is not checked here and must lie in 0 to 39. Position 13 gives "120"; the two ends
    // add a word, so position 0 gives "216 最大".
    const int tempo = kTempi[static_cast<std::size_t>(at)];
    const char* format = at == 0 ? "%d 最大" : at == kPositions - 1 ? "%d 最小" : "%d";
    char text[32];
    std::snprintf(text, sizeof text, format, tempo);
    return text;
}

CMetronomeDlg::CMetronomeDlg() : CMothDialog(kTemplate, "Metronome", "Metronome", kTool) {}

int CMetronomeDlg::titleTextId() const
{
    return tool_texts::kMetronome;
}

void CMetronomeDlg::onInitDialog(QDialog& window)
{
    auto* layout = new QGridLayout(&window);
    m_on = new QCheckBox(QStringLiteral("ON"), &window);
    name(*m_on, tool_support::uiText("メトロノーム オン", "Metronome ON"), kOn);
    m_slider = new QSlider(Qt::Vertical, &window);
    m_slider->setRange(0, kPositions - 1);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(4);
    m_slider->setInvertedAppearance(true);  // position 0, the fastest, at the top
    m_slider->setInvertedControls(true);
    name(*m_slider, tool_support::uiText("テンポ", "Tempo"), kSlider);
    m_tempo = new QLabel(&window);
    m_tempo->setObjectName(QStringLiteral("id%1").arg(kTempoText));
    auto* markings = new QGridLayout;
    // Fills two columns row by row: index 13, tempo 120, lands in row 6, column 1.
    for (int i = 0; i < kPositions; ++i)
        markings->addWidget(new QLabel(QString::number(kTempi[static_cast<std::size_t>(i)]), &window), i / 2, i % 2);
    layout->addWidget(m_on, 0, 0, 1, 3);
    layout->addWidget(m_slider, 1, 0);
    layout->addLayout(markings, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("m.m. ="), &window), 2, 0);
    layout->addWidget(m_tempo, 2, 1);

    // Each opening starts at 120 without telling the sequencer.
    position = kStartPosition;
    m_slider->setValue(position);
    showTempo();
    m_on->setChecked(sqx_IsRunMetronome() != 0);
    // Connected only after the starting values are in; otherwise setValue above would run
    // setPosition, send the tempo and speak it a second time.
    QObject::connect(m_slider, &QSlider::valueChanged, &window, [this](int value) { setPosition(value); });
    // clicked answers the user's action only, so the setChecked in setRunning does not lead back
    // here.
    QObject::connect(m_on, &QCheckBox::clicked, &window, [this](bool on) { setRunning(on); });
    m_slider->setFocus();
}

void CMetronomeDlg::onDestroy()
{
    m_on = nullptr;
    m_tempo = nullptr;
    m_slider = nullptr;
}

void CMetronomeDlg::showTempo()
{
    if (m_tempo)
        m_tempo->setText(QString::number(kTempi[static_cast<std::size_t>(position)]));
    if (m_slider)
        m_slider->setAccessibleDescription(QString::number(kTempi[static_cast<std::size_t>(position)]));
    platform::Zorod::talk(spokenTempo(position));
}

void CMetronomeDlg::setPosition(int at)
{
    if (at < 0 || at >= kPositions)
        return;
    position = at;
    showTempo();
    sqx_SetMetroTempo(static_cast<std::uint32_t>(kTempi[static_cast<std::size_t>(at)]));
}

void CMetronomeDlg::setRunning(bool on)
{
    if (on)
        sqx_StartMetronome();
    else
        sqx_StopMetronome();
    // The click has already flipped the box; this sets it to what the sequencer reports, so a
    // start that did not take effect leaves it unticked.
    if (m_on)
        m_on->setChecked(sqx_IsRunMetronome() != 0);
}

void CMetronomeDlg::onActiveChanged(bool active)
{
    // Typed keys are not echoed while the metronome is active.
    if (active)
        platform::Zorod::setKeyEchoOFF();
    else
        platform::Zorod::resetKeyEcho();
}
