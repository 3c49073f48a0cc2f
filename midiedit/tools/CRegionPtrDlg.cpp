/*
 * Builds the region pointer window and turns its fields, spins and buttons into calls on the MIDI
 * view. It does not observe the document: positions arrive through setCurrentPosition(),
 * setRegionStart() and setRegionEnd(), and opening the window asks for them. A typed field acts at
 * once through onFieldTyped(), while leaving it only shows the row again. The tick held in the
 * Point row is also what the From and Thru buttons use as the new region edge.
 */
#include "midiedit/tools/CRegionPtrDlg.h"

#include "midiedit/CMothView.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/frames/FrameMessages.h"
#include "midiedit/tools/ToolSupport.h"
#include "midiedit/tools/ToolTexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using tool_support::name;
using tool_support::uiText;

namespace {

constexpr int kFromButton = 2149;
constexpr int kThruButton = 2464;
constexpr int kFirstSpin = 2349;
// The tick steps of the spins after the end and measure spins.
constexpr std::array<std::int32_t, 5> kTickSteps{480, 240, 160, 120, 60};
constexpr int kRegionBack = 2427;
constexpr int kRegionForward = 2424;
constexpr int kWholeSong = 2430;
constexpr int kValid = 2433;
constexpr int kCopy = 2002;
constexpr int kErase = 2005;
constexpr int kCut = 2003;
constexpr int kPaste = 2009;
constexpr int kMove = 2007;
constexpr int kInsert = 2006;
constexpr int kSpace = 2010;
constexpr int kUndo = 2156;
constexpr std::uint32_t kUndoStateNotice = 0x0BDC;

struct Button {
    int id;
    const char* label;
};
constexpr std::array<Button, 12> kButtons{{
    {kRegionBack, "<<"}, {kRegionForward, ">>"}, {kWholeSong, "Whole Song"}, {kValid, "Valid"}, {kCopy, "Copy"},
    {kErase, "Erase"}, {kCut, "Cut"}, {kPaste, "Paste"}, {kMove, "Move"}, {kInsert, "Insert"}, {kSpace, "Space"},
    {kUndo, "UNDO"},
}};

} // namespace

CRegionPtrDlg::CRegionPtrDlg() : CMothDialog(kTemplate, "Point & Region", "RegionPtr", kTool) {}

int CRegionPtrDlg::titleTextId() const
{
    return tool_texts::kRegionPointer;
}

int CRegionPtrDlg::beatOffset() const
{
    // The same offset is used for every typed field; 1 stands in while there is no view.
    return view ? view->beatNumberOffset : 1;
}

void CRegionPtrDlg::onInitDialog(QDialog& window)
{
    auto* layout = new QGridLayout(&window);
    // The heads are indexed by row, so Point must be the first. It gets a plain label, while From
    // and Thru get buttons that set that edge of the region.
    std::array<QWidget*, 3> heads{new QLabel(PositionRows::rowText(Point), &window)};
    for (int r = From; r <= Thru; ++r) {
        const int id = r == From ? kFromButton : kThruButton;
        auto* button = new QPushButton(PositionRows::rowText(r), &window);
        name(*button, PositionRows::rowName(r), id);
        tool_support::plainButton(*button);
        heads[static_cast<std::size_t>(r)] = button;
        QObject::connect(button, &QPushButton::clicked, &window, [this, id] { onButton(id); });
    }
    positions.build(window, *layout, 0, heads);
    for (int r = 0; r < 3; ++r) {
        for (int f = 0; f < 3; ++f) {
            QLineEdit* edit = positions.edit(r, f);
            // textEdited comes from the user's typing and not from text set by the program, so a
            // reported position written into a field does not come back as a command to the view.
            QObject::connect(edit, &QLineEdit::textEdited, &window,
                [this, r, f](const QString& text) { onFieldTyped(r, f, text); });
            // While typing goes on the row may hold a half-finished number; at the end of editing
            // it is written anew from the position the rows keep.
            QObject::connect(edit, &QLineEdit::editingFinished, &window, [this, r] { positions.show(r); });
        }
    }
    const std::array<QString, 7> spinNames{uiText("曲の先頭と終わり", "Song start and end"), uiText("小節", "Measure"),
        uiText("480 チック", "480 ticks"), uiText("240 チック", "240 ticks"), uiText("160 チック", "160 ticks"),
        uiText("120 チック", "120 ticks"), uiText("60 チック", "60 ticks")};
    for (int s = 0; s < 7; ++s) {
        QSpinBox* spin = tool_support::stepSpin(window, spinNames[static_cast<std::size_t>(s)], kFirstSpin + s,
            [this, s](int direction) { onStep(s, direction); });
        m_spins[static_cast<std::size_t>(s)] = spin;
        layout->addWidget(spin, 4 + s / 4, s % 4);
    }
    int at = 0;
    for (const Button& b : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.label), &window);
        name(*button, QString::fromLatin1(b.label), b.id);
        tool_support::plainButton(*button);
        // Four to a line below the spins: the twelfth button has at = 11 and lands in row 6 + 2 =
        // 8, column 3.
        layout->addWidget(button, 6 + at / 4, at % 4);
        ++at;
        const int id = b.id;
        QObject::connect(button, &QPushButton::clicked, &window, [this, id] { onButton(id); });
    }
    // Cleared before the requests below, since a reset after them could wipe out a position
    // already reported.
    positions.reset();
    postToMainFrame(kUndoStateNotice, 0, 0);
    requestCurrentPosition();
    requestRegion();
}

// Drops the pointers to the window's controls; the dialog object can outlive its window and be
// opened again.
void CRegionPtrDlg::onDestroy()
{
    positions.forget();
    m_spins.fill(nullptr);
}

// This and the two setters below only hand the numbers to the rows and never call the view, so a
// report cannot set off another move.
void CRegionPtrDlg::setCurrentPosition(std::int32_t tick, std::int32_t measure, std::int32_t beat,
    std::int32_t tickInBeat)
{
    positions.report(Point, tick, measure, beat, tickInBeat);
}

void CRegionPtrDlg::setRegionStart(std::int32_t tick, std::int32_t measure, std::int32_t beat,
    std::int32_t tickInBeat)
{
    positions.report(From, tick, measure, beat, tickInBeat);
}

void CRegionPtrDlg::setRegionEnd(std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat)
{
    positions.report(Thru, tick, measure, beat, tickInBeat);
}

void CRegionPtrDlg::onFieldTyped(int row, int field, const QString& text)
{
    std::int32_t tick = 0;
    // take() comes first, so the rows receive the typed text even without a view. A field it
    // refuses moves nothing.
    if (!positions.take(row, field, text, document, beatOffset(), tick) || !view)
        return;
    if (row == Point)
        view->gotoTick(tick);
    else if (row == From)
        view->setRegionStart(tick);
    else
        view->setRegionEnd(tick);
}

void CRegionPtrDlg::onStep(int spin, int direction)
{
    if (!view)
        return;
    // Spin 0 jumps to an end of the song and spin 1 goes by measures. The others index the tick
    // table from 2: spin 4 gives entry 2, so direction -1 moves by -160 ticks.
    if (spin == 0)
        view->moveToEnd(direction);
    else if (spin == 1)
        view->moveByMeasures(direction);
    else if (spin >= 2 && spin < 7)
        view->moveByTicks(direction * kTickSteps[static_cast<std::size_t>(spin - 2)]);
}

void CRegionPtrDlg::onButton(int id)
{
    if (!view)
        return;
    // A negative tick means that the Point row holds no position yet; the view's cursor is taken
    // instead, so From and Thru work before the first report.
    const std::int32_t point = positions.ticks[Point] < 0 ? view->newSet.cursorTick : positions.ticks[Point];
    switch (id) {
    case kFromButton:
        view->setRegionStart(point);
        break;
    case kThruButton:
        view->setRegionEnd(point);
        break;
    case kRegionBack:
        view->moveRegionBackward();
        break;
    case kRegionForward:
        view->moveRegionForward();
        break;
    case kWholeSong:
        view->selectAllRegion();
        break;
    case kValid:
        view->toggleRegion();
        break;
    case kCopy:
        view->editCopy();
        break;
    case kErase:
        view->editErase();
        break;
    case kCut:
        view->editCut();
        break;
    case kPaste:
        view->editPaste();
        break;
    case kMove:
        view->editMove();
        break;
    case kInsert:
        view->editInsert();
        break;
    case kSpace:
        view->editSpace();
        break;
    case kUndo:
        view->editUndo();
        break;
    default:
        break;
    }
}
