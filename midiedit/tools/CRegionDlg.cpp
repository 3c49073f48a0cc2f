/*
 * Builds and drives a window of three position rows, step spins and command buttons over one MIDI
 * view and its document. Opening the window attaches it to the document's view hub, and an update
 * from there runs refresh(), which rewrites the rows from the cursor and the region. User input
 * goes the other way: applyRow(), onStep() and onButton() act on the view and move nothing without
 * one. Closing the window detaches it again.
 */
#include "midiedit/tools/CRegionDlg.h"

#include "midiedit/CMothView.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/core/MidiViewCore.h"
#include "midiedit/tools/ToolSupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

using tool_support::name;
using tool_support::uiText;

namespace {

// The tick steps of the spins after the measure, beat and grid-line spins.
constexpr std::array<std::int32_t, 4> kTickSteps{480, 320, 240, 120};

struct RegionButton {
    int id;
    const char* label;
    const char* japaneseName;
    const char* englishName;
};
constexpr std::array<RegionButton, 4> kRegionButtons{{
    {CRegionDlg::kRegionBack, "<<", "リージョンを前へ", "Region back"},
    {CRegionDlg::kRegionForward, ">>", "リージョンを後ろへ", "Region forward"},
    {CRegionDlg::kWholeSong, "Whole Song", "曲全体", "Whole Song"},
    {CRegionDlg::kValid, "V", "リージョンの有効と無効", "Region on or off"},
}};

// The picture buttons: what each posts to the view.
struct PlayButton {
    int id;
    QStyle::StandardPixmap picture;
    const char* japaneseName;
    const char* englishName;
    std::uint32_t message;
};
constexpr std::array<PlayButton, 3> kPlayButtons{{
    {CRegionDlg::kStop, QStyle::SP_MediaStop, "停止", "Stop", MidiViewMessage::StopPlay},
    {CRegionDlg::kPlayFromCursor, QStyle::SP_MediaPlay, "カーソル位置から演奏", "Play from Cursor",
        MidiViewMessage::PlayFromCursor},
    {CRegionDlg::kLoopPlay, QStyle::SP_BrowserReload, "ループ演奏", "Loop Play", MidiViewMessage::LoopPlay},
}};

} // namespace

CRegionDlg::CRegionDlg() : CMothDialog(kTemplate, "Point & Region", "Region", kNoTool) {}

CRegionDlg::~CRegionDlg()
{
    // Covers an object destroyed while still attached, so that the hub keeps no reference to a
    // dead observer. After onDestroy() there is nothing left to detach.
    watch(nullptr);
}

int CRegionDlg::beatOffset() const
{
    // The 1 lets the rows be filled from the document alone. Showing and reading a row use this
    // same offset, so a typed beat is counted like a displayed one.
    return view ? view->beatNumberOffset : 1;
}

// Moves the registration from one document to another; null only detaches. The early return keeps
// the same document from being attached twice.
void CRegionDlg::watch(MidiSongDocument* watched)
{
    if (m_watched == watched)
        return;
    if (m_watched)
        m_watched->views().detach(*this);
    m_watched = watched;
    if (m_watched)
        m_watched->views().attach(*this);
}

void CRegionDlg::onInitDialog(QDialog& window)
{
    auto* grid = new QGridLayout(&window);
    std::array<QWidget*, 3> heads{};
    for (int r = 0; r < 3; ++r)
        heads[static_cast<std::size_t>(r)] = new QLabel(PositionRows::rowText(r), &window);
    positions.build(window, *grid, 0, heads);
    for (int r = 0; r < 3; ++r) {
        // editingFinished comes on Return and on loss of focus, not on each key, and a field of a
        // row hands over the whole row.
        for (int f = 0; f < 3; ++f)
            QObject::connect(positions.edit(r, f), &QLineEdit::editingFinished, &window, [this, r] { applyRow(r); });
    }

    const std::array<QString, kSteps> spinNames{uiText("小節", "Measure"), uiText("拍", "Beat"),
        uiText("グリッド", "Grid line"), uiText("480 チック", "480 ticks"), uiText("320 チック", "320 ticks"),
        uiText("240 チック", "240 ticks"), uiText("120 チック", "120 ticks")};
    for (int s = 0; s < kSteps; ++s) {
        QSpinBox* spin = tool_support::stepSpin(window, spinNames[static_cast<std::size_t>(s)], kFirstSpin + s,
            [this, s](int direction) { onStep(s, direction); });
        // Four to a line: spins 0 to 3 fill grid row 4 and spins 4 to 6 fill row 5, so the buttons
        // start at row 6.
        grid->addWidget(spin, 4 + s / 4, s % 4);
    }
    int at = 0;
    for (const RegionButton& b : kRegionButtons) {
        QPushButton* button = tool_support::pushButton(window, QString::fromLatin1(b.label), b.id);
        button->setAccessibleName(uiText(b.japaneseName, b.englishName));
        grid->addWidget(button, 6, at++);
        const int id = b.id;
        QObject::connect(button, &QPushButton::clicked, &window, [this, id] { onButton(id); });
    }
    at = 0;
    for (const PlayButton& b : kPlayButtons) {
        const QString spoken = uiText(b.japaneseName, b.englishName);
        QPushButton* button = tool_support::pushButton(window, QString(), b.id);
        button->setIcon(window.style()->standardIcon(b.picture));
        button->setAccessibleName(spoken);
        button->setToolTip(spoken);
        grid->addWidget(button, 7, at++);
        const int id = b.id;
        QObject::connect(button, &QPushButton::clicked, &window, [this, id] { onButton(id); });
    }

    // The rows are cleared before they are filled. Without a document refresh() returns at once
    // and they stay as reset() left them.
    positions.reset();
    watch(document);
    refresh();
}

void CRegionDlg::onDestroy()
{
    watch(nullptr);
    positions.forget();
}

void CRegionDlg::OnUpdate(MidiViewObserver*, int, const CGraphUpd*)
{
    refresh();
}

void CRegionDlg::onDocumentGone()
{
    // The pointer is dropped without a detach() call, so the later watch(nullptr) does not touch
    // the document that went. Clearing document as well makes refresh() return early.
    m_watched = nullptr;
    document = nullptr;
}

void CRegionDlg::refresh()
{
    if (!document)
        return;
    // The view's own cursor has precedence; the document's stands in while no view is set.
    const std::int32_t cursor = view ? view->newSet.cursorTick : document->cursorTick();
    positions.reportTick(PositionRows::Point, cursor, document, beatOffset());
    positions.reportTick(PositionRows::From, document->regionStartTick(), document, beatOffset());
    positions.reportTick(PositionRows::Thru, document->regionEndTick(), document, beatOffset());
}

void CRegionDlg::applyRow(int row)
{
    // Read every field before taking any: a correction rewrites the row.
    std::array<QString, 3> texts;
    for (int f = 0; f < 3; ++f) {
        if (const QLineEdit* field = positions.edit(row, f))
            texts[static_cast<std::size_t>(f)] = field->text();
    }
    std::int32_t tick = 0;
    bool taken = false;
    // take() stands before "|| taken" so that it runs for all three fields; the other way round,
    // the first accepted field would keep the rest from being read.
    for (int f = 0; f < 3; ++f)
        taken = positions.take(row, f, texts[static_cast<std::size_t>(f)], document, beatOffset(), tick) || taken;
    // Comes before the early return, so the row is shown again even when no field was accepted or
    // no view is set.
    positions.show(row);
    if (!taken || !view)
        return;
    if (row == PositionRows::Point)
        view->gotoTick(tick);
    else if (row == PositionRows::From)
        view->setRegionStart(tick);
    else
        view->setRegionEnd(tick);
}

void CRegionDlg::onStep(int spin, int direction)
{
    if (!view)
        return;
    switch (spin) {
    case Measures:
        view->moveByMeasures(direction);
        break;
    case Beats:
        view->moveByBeats(direction);
        break;
    case GridLines:
        view->moveByGridLine(direction);
        break;
    default:
        // Ticks320 is spin 4, so index 4 - 3 = 1 gives 320, and direction -1 moves the cursor by
        // -320. The range check keeps the index inside the table.
        if (spin >= Ticks480 && spin < kSteps)
            view->moveByTicks(direction * kTickSteps[static_cast<std::size_t>(spin - Ticks480)]);
        break;
    }
}

void CRegionDlg::onButton(int id)
{
    if (!view)
        return;
    switch (id) {
    case kRegionBack:
        view->moveRegionBackward();
        return;
    case kRegionForward:
        view->moveRegionForward();
        return;
    case kWholeSong:
        view->selectAllRegion();
        return;
    case kValid:
        view->toggleRegion();
        return;
    default:
        break;
    }
    // Ids that are no region command are looked up in the play table, whose message is posted to
    // the view instead of a direct call. An id found in neither place does nothing.
    for (const PlayButton& b : kPlayButtons) {
        if (b.id == id)
            view->postMessage(b.message);
    }
}
