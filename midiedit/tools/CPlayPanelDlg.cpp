/*
 * Turns button presses into messages posted to the view and keeps the panel's displays in step
 * with the player. Notices from the song store arrive through a registered notice window and
 * redraw position, tempo and traffic, while slider moves come back as a window message that sets
 * the player's relative tempo. The values last drawn are remembered, so a notice repaints only the
 * fields that changed. The widget pointers hold only from onInitDialog to onDestroy, and the
 * drawing methods test them for null outside that span.
 */
#include "midiedit/tools/CPlayPanelDlg.h"

#include "libs/dwmms/CMessage.h"
#include "libs/dwmms/MidFunctions.h"
#include "libs/zetseq/ZetSeq32.h"
#include "midiedit/CMothView.h"
#include "midiedit/CTempoSlider.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/tools/DigitField.h"
#include "midiedit/tools/PositionRows.h"
#include "midiedit/tools/ToolSupport.h"
#include "midiedit/tools/ToolTexts.h"
#include "midiedit/tools/TrafficBar.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

using tool_support::name;

namespace {

constexpr int kPlay = 2329;
constexpr int kRewind = 2330;
constexpr int kStop = 2331;
constexpr int kFromCursor = 2332;
constexpr int kRecord = 2334;
constexpr int kExpand = 2339;
constexpr int kRelativeEdit = 2365;
constexpr int kReset = 2366;
constexpr int kSlider = 2367;
constexpr std::array<int, 4> kFieldIds{2335, 2336, 2337, 2338};
constexpr std::array<int, 2> kBarIds{2512, 2513};

// One row serves both ends of a transport button: onInitDialog makes the button from it and
// onButton looks up its message by id.
struct Transport {
    int id;
    const char* label;
    std::uint32_t message;  // posted to the view
};
// The order here is the order of the buttons from left to right; the expand button takes the
// column after the last one.
constexpr std::array<Transport, 5> kTransport{{
    {kRewind, "Rewind", 0x0BD4},
    {kStop, "Stop", 0x0BD1},
    {kPlay, "Play", 0x0BD6},
    {kFromCursor, "Play from Cursor", 0x0BD7},
    {kRecord, "Record", 0x0BD3},
}};

} // namespace

CPlayPanelDlg::CPlayPanelDlg() : CMothDialog(kTemplate, "Play Panel", "PlayPanel", kTool) {}

// onDestroy sets the handle to 0, so the callback is withdrawn here only when that has not
// happened yet.
CPlayPanelDlg::~CPlayPanelDlg()
{
    if (m_noticeWindow)
        CMessage().CancelCallBack(m_noticeWindow);
}

int CPlayPanelDlg::titleTextId() const
{
    return tool_texts::kPlayPanel;
}

// Pads the number to a fixed width and ends it with an underscore. Only the argument that belongs
// to the field is read, so callers pass 0 for the rest: measure 12 gives three spaces and "12_",
// tempo 120 gives one space and "120.0_".
std::string CPlayPanelDlg::fieldText(Field field, std::int32_t measure, std::int32_t beat, std::int32_t offset,
    double tempo)
{
    char text[32];
    switch (field) {
    case Measure:
        std::snprintf(text, sizeof text, "%5d_", measure);
        break;
    case Beat:
        std::snprintf(text, sizeof text, "%4d_", beat);
        break;
    case Offset:
        std::snprintf(text, sizeof text, "%5d_", offset);
        break;
    case Tempo:
        std::snprintf(text, sizeof text, "%6.1f_", tempo);
        break;
    }
    return text;
}

// The order matters: all widgets first, then the list of the lower part, then the notice window,
// and last the first drawing, which needs all of them.
void CPlayPanelDlg::onInitDialog(QDialog& window)
{
    auto* layout = new QGridLayout(&window);
    const std::array<const char*, 4> fieldNames{"Measure", "Beat", "Offset", "Tempo"};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        layout->addWidget(new QLabel(QString::fromLatin1(fieldNames[i]), &window), 0, static_cast<int>(i));
        auto* field = new DigitField(&window);
        field->setAccessibleName(QString::fromLatin1(fieldNames[i]));
        field->setObjectName(QStringLiteral("id%1").arg(kFieldIds[i]));
        m_fields[i] = field;
        layout->addWidget(field, 1, static_cast<int>(i));
    }
    int column = 0;
    for (const Transport& t : kTransport) {
        auto* button = new QPushButton(QString::fromLatin1(t.label), &window);
        name(*button, QString::fromLatin1(t.label), t.id);
        tool_support::plainButton(*button);
        button->setEnabled(view != nullptr);  // the buttons ask a view to play
        layout->addWidget(button, 2, column++);
        const int id = t.id;
        QObject::connect(button, &QPushButton::clicked, &window, [this, id] { onButton(id); });
    }
    auto* expand = new QPushButton(QStringLiteral(">>"), &window);
    name(*expand, tool_support::uiText("詳細", "More"), kExpand);
    tool_support::plainButton(*expand);
    layout->addWidget(expand, 2, column);
    QObject::connect(expand, &QPushButton::clicked, &window, [this] { toggleExpanded(); });

    layout->addWidget(new QLabel(QStringLiteral("Relative Tempo"), &window), 3, 0);
    m_slider = new CTempoSlider(&window);
    name(*m_slider, QStringLiteral("Relative Tempo"), kSlider);
    // valueChanged is connected further down, so setting up the slider here does not report a
    // move.
    m_slider->initTempo();
    layout->addWidget(m_slider, 3, 1, 1, 3);
    m_relative = new QLineEdit(&window);
    m_relative->setReadOnly(true);
    name(*m_relative, QStringLiteral("Relative Tempo"), kRelativeEdit);
    layout->addWidget(m_relative, 3, 4);
    auto* reset = new QPushButton(QStringLiteral("1.0"), &window);
    name(*reset, tool_support::uiText("相対テンポを戻す", "Reset Relative Tempo"), kReset);
    tool_support::plainButton(*reset);
    layout->addWidget(reset, 3, 5);
    layout->addWidget(new QLabel(QStringLiteral("Midi Traffic"), &window), 4, 0);
    const std::array<const char*, 2> ports{"Port A", "Port B"};
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        layout->addWidget(new QLabel(QString::fromLatin1(ports[i]), &window), 5 + static_cast<int>(i), 0);
        auto* bar = new TrafficBar(&window);
        bar->setAccessibleName(QString::fromLatin1(ports[i]));
        bar->setObjectName(QStringLiteral("id%1").arg(kBarIds[i]));
        m_bars[i] = bar;
        layout->addWidget(bar, 5 + static_cast<int>(i), 1, 1, 4);
    }
    // The labels of the lower part have no pointers of their own, so they are fetched back from
    // column 0 of grid rows 3 to 6. A row moved in the grid must be moved here too, or its label
    // stays visible when collapsed.
    m_lower = {m_slider, m_relative, reset};
    for (QLayoutItem* item : {layout->itemAtPosition(3, 0), layout->itemAtPosition(4, 0), layout->itemAtPosition(5, 0),
             layout->itemAtPosition(6, 0)}) {
        if (item && item->widget())
            m_lower.push_back(item->widget());
    }
    for (QWidget* bar : m_bars)
        m_lower.push_back(bar);
    QObject::connect(reset, &QPushButton::clicked, &window, [this] { onButton(kReset); });
    // The keys move the slider too; every move is reported.
    QObject::connect(m_slider, &QSlider::valueChanged, &window, [this] { m_slider->reportPosition(); });

    // Values left from an earlier window must not count as drawn in this one.
    lastMeasure = lastBeat = lastOffset = -1;
    lastTempo = -1.0;
    // The owner is passed by reference to the registration, so it has to exist first; onDestroy
    // releases it only after the notice window is cancelled.
    m_noticeOwner = std::make_unique<platform::NoticeOwner>();
    m_noticeWindow = platform::registerNoticeWindow(
        [this](const platform::Notice& notice) { onNotice(notice.message); }, *m_noticeOwner);
    CMessage().RequestCallBack(m_noticeWindow);
    // Opening the panel therefore also sends the slider's starting factor to the player.
    applyRelativeTempo();
    updatePosition(true);
    updateTraffic(false);
    // toggleExpanded flips this to false, and in doing so hides the lower widgets and sets the
    // collapsed height.
    expanded = true;
    toggleExpanded();  // the panel opens collapsed
}

// Stops the notices before the widget pointers are cleared. The handle goes to 0 so that the
// destructor does not cancel it a second time.
void CPlayPanelDlg::onDestroy()
{
    if (m_noticeWindow) {
        CMessage().CancelCallBack(m_noticeWindow);
        platform::cancelNoticeWindow(m_noticeWindow);
        m_noticeWindow = 0;
    }
    m_noticeOwner.reset();
    m_fields.fill(nullptr);
    m_bars.fill(nullptr);
    m_slider = nullptr;
    m_relative = nullptr;
    m_lower.clear();
}

// A stop only empties the traffic bars; the position fields keep what they last showed. Other
// notices are ignored.
void CPlayPanelDlg::onNotice(std::uint32_t message)
{
    if (message == SongNotice::Position || message == SongNotice::Rewind) {
        updatePosition(false);
        updateTraffic(false);
    } else if (message == SongNotice::StopPlay) {
        updateTraffic(true);
    }
}

// Returns true only for the slider's position message, which is then fully handled here.
bool CPlayPanelDlg::onWindowMessage(std::uint32_t message, std::uintptr_t, std::intptr_t)
{
    if (message != CTempoSlider::kPositionMessage)
        return false;
    applyRelativeTempo();
    return true;
}

std::int32_t CPlayPanelDlg::playTick() const
{
    return MidGetExpTick();
}

double CPlayPanelDlg::currentTempo() const
{
    return MidGetCurTempo();
}

int CPlayPanelDlg::traffic(int port) const
{
    return static_cast<int>(sqx_GetTraffic(static_cast<std::uint16_t>(port)));
}

// Each field is compared and drawn on its own, so while playing within one beat usually only the
// offset is repainted.
void CPlayPanelDlg::updatePosition(bool force)
{
    const std::int32_t tick = playTick();
    const PositionRows::Position place = PositionRows::positionOf(tick, document);
    const std::int32_t measure = place.measure;
    const std::int32_t beat = place.beat;
    const std::int32_t offset = place.tick;
    const double tempo = currentTempo();
    // Added for display only: with an offset of 1 the stored beat 0 is shown as 1. Without a view
    // 1 is used.
    const int beatOffset = view ? view->beatNumberOffset : 1;
    if (force || measure != lastMeasure) {
        lastMeasure = measure;
        drawField(Measure, fieldText(Measure, measure, 0, 0, 0));
    }
    // The beat is compared without the offset.
    if (force || beat != lastBeat) {
        lastBeat = beat;
        drawField(Beat, fieldText(Beat, 0, beat + beatOffset, 0, 0));
    }
    if (force || offset != lastOffset) {
        lastOffset = offset;
        drawField(Offset, fieldText(Offset, 0, 0, offset, 0));
    }
    if (force || tempo != lastTempo) {
        lastTempo = tempo;
        drawField(Tempo, fieldText(Tempo, 0, 0, 0, tempo));
    }
}

// Readings are capped at 100 because the bars show a percentage: 130 is drawn as 100.
void CPlayPanelDlg::updateTraffic(bool clear)
{
    for (int port = 0; port < 2; ++port)
        drawTraffic(port, clear ? 0 : std::min(traffic(port), 100));
}

void CPlayPanelDlg::drawField(Field field, const std::string& text)
{
    // The array holds plain QWidget pointers, but onInitDialog stores nothing except DigitField
    // objects in it, which is what makes this static cast valid.
    if (auto* display = static_cast<DigitField*>(m_fields[static_cast<std::size_t>(field)]))
        display->setValueText(text);
}

void CPlayPanelDlg::drawTraffic(int port, int percent)
{
    if (auto* bar = static_cast<TrafficBar*>(m_bars[static_cast<std::size_t>(port)]))
        bar->setPercent(percent);
}

// Without a slider the factor is 1.0. The text, "1.0000" in that case, is also kept in
// relativeTempoText, where it can be read with no window open.
void CPlayPanelDlg::applyRelativeTempo()
{
    const double factor = m_slider ? m_slider->tempoFactor() : 1.0;
    MidSetRelTempo(static_cast<float>(factor));
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", factor);
    relativeTempoText = text;
    if (m_relative)
        m_relative->setText(QString::fromLatin1(text));
}

void CPlayPanelDlg::onButton(int id)
{
    if (id == kReset) {
        if (m_slider) {
            m_slider->initTempo();
            // Qt emits valueChanged only when the value really changes, so the tempo is applied
            // explicitly below and a reset also works with the slider already at 100.
            m_slider->setValue(100);
        }
        applyRelativeTempo();
        return;
    }
    if (id == kExpand) {
        toggleExpanded();
        return;
    }
    // An id outside the table, or a panel without a view, posts nothing.
    for (const Transport& t : kTransport) {
        if (t.id == id && view)
            view->postMessage(t.message);
    }
}

void CPlayPanelDlg::toggleExpanded()
{
    expanded = !expanded;
    // The lower part (relative tempo, traffic) shows only when expanded.
    for (QWidget* w : m_lower) {
        if (w)
            w->setVisible(expanded);
    }
    if (QDialog* w = window()) {
        // adjustSize comes first so that the width fits the widgets now visible. The fixed height
        // is then only a lower bound: if the collapsed layout needs 140, it gets 140 and not 123.
        w->adjustSize();
        w->resize(w->width(), std::max(w->minimumSizeHint().height(), expanded ? kExpandedHeight : kCollapsedHeight));
    }
}
