#include "midiedit/tools/CRegionPtrDlg.h"

#include "libs/dwmms/CMeasure.h"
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

constexpr std::array<std::array<int, 3>, 3> kEditIds{{{2326, 2327, 2328}, {2146, 2147, 2148}, {2461, 2462, 2463}}};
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
    return view ? view->beatNumberOffset : 1;
}

void CRegionPtrDlg::onInitDialog(QDialog& window)
{
    auto* layout = new QGridLayout(&window);
    const std::array<QString, 3> headings{QStringLiteral("Measure"), QStringLiteral("Beat"), QStringLiteral("Tick")};
    for (int f = 0; f < 3; ++f)
        layout->addWidget(new QLabel(headings[static_cast<std::size_t>(f)], &window), 0, f + 1);
    const std::array<QString, 3> rowNames{QStringLiteral("Point"), QStringLiteral("From"), QStringLiteral("Thru")};
    layout->addWidget(new QLabel(rowNames[0], &window), 1, 0);
    for (int r = From; r <= Thru; ++r) {
        const int id = r == From ? kFromButton : kThruButton;
        auto* button = new QPushButton(rowNames[static_cast<std::size_t>(r)], &window);
        name(*button, rowNames[static_cast<std::size_t>(r)], id);
        tool_support::plainButton(*button);
        layout->addWidget(button, r + 1, 0);
        QObject::connect(button, &QPushButton::clicked, &window, [this, id] { onButton(id); });
    }
    for (int r = 0; r < 3; ++r) {
        for (int f = 0; f < 3; ++f) {
            auto* edit = new QLineEdit(&window);
            name(*edit, rowNames[static_cast<std::size_t>(r)] + QLatin1Char(' ') + headings[static_cast<std::size_t>(f)],
                kEditIds[static_cast<std::size_t>(r)][static_cast<std::size_t>(f)]);
            m_edits[static_cast<std::size_t>(r)][static_cast<std::size_t>(f)] = edit;
            layout->addWidget(edit, r + 1, f + 1);
            QObject::connect(edit, &QLineEdit::textEdited, &window,
                [this, r, f](const QString& text) { onFieldTyped(r, f, text); });
            QObject::connect(edit, &QLineEdit::editingFinished, &window, [this, r] { showRow(r); });
        }
    }
    const std::array<QString, 7> spinNames{uiText("曲の先頭と終わり", "Song start and end"), uiText("小節", "Measure"),
        uiText("480 チック", "480 ticks"), uiText("240 チック", "240 ticks"), uiText("160 チック", "160 ticks"),
        uiText("120 チック", "120 ticks"), uiText("60 チック", "60 ticks")};
    for (int s = 0; s < 7; ++s) {
        auto* spin = new QSpinBox(&window);
        spin->setRange(0, 2);
        spin->setValue(1);
        name(*spin, spinNames[static_cast<std::size_t>(s)], kFirstSpin + s);
        m_spins[static_cast<std::size_t>(s)] = spin;
        layout->addWidget(spin, 4 + s / 4, s % 4);
        QObject::connect(spin, &QSpinBox::valueChanged, &window, [this, s, spin](int value) {
            if (value == 1)
                return;
            {
                const QSignalBlocker quiet(spin);
                spin->setValue(1);  // back to rest at once
            }
            onStep(s, value > 1 ? 1 : -1);
        });
    }
    int at = 0;
    for (const Button& b : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.label), &window);
        name(*button, QString::fromLatin1(b.label), b.id);
        tool_support::plainButton(*button);
        layout->addWidget(button, 6 + at / 4, at % 4);
        ++at;
        const int id = b.id;
        QObject::connect(button, &QPushButton::clicked, &window, [this, id] { onButton(id); });
    }
    rowTick = {-1, -1, -1};
    rows = {};
    for (int r = 0; r < 3; ++r)
        showRow(r);
    postToMainFrame(kUndoStateNotice, 0, 0);
    requestCurrentPosition();
    requestRegion();
}

void CRegionPtrDlg::onDestroy()
{
    for (auto& row : m_edits)
        row.fill(nullptr);
    m_spins.fill(nullptr);
}

void CRegionPtrDlg::showRow(int row)
{
    const Position& p = rows[static_cast<std::size_t>(row)];
    const std::array<std::int32_t, 3> values{p.measure, p.beat, p.tick};
    for (std::size_t f = 0; f < 3; ++f) {
        if (QLineEdit* edit = m_edits[static_cast<std::size_t>(row)][f])
            edit->setText(QString::number(values[f]));
    }
}

void CRegionPtrDlg::setRow(int row, std::int32_t tick, std::int32_t measure, std::int32_t beat,
    std::int32_t tickInBeat)
{
    // The same tick again leaves the row alone, so typing is not disturbed.
    if (rowTick[static_cast<std::size_t>(row)] == tick)
        return;
    rowTick[static_cast<std::size_t>(row)] = tick;
    rows[static_cast<std::size_t>(row)] = {measure, beat, tickInBeat};
    showRow(row);
}

void CRegionPtrDlg::setCurrentPosition(std::int32_t tick, std::int32_t measure, std::int32_t beat,
    std::int32_t tickInBeat)
{
    setRow(Point, tick, measure, beat, tickInBeat);
}

void CRegionPtrDlg::setRegionStart(std::int32_t tick, std::int32_t measure, std::int32_t beat,
    std::int32_t tickInBeat)
{
    setRow(From, tick, measure, beat, tickInBeat);
}

void CRegionPtrDlg::setRegionEnd(std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat)
{
    setRow(Thru, tick, measure, beat, tickInBeat);
}

void CRegionPtrDlg::onFieldTyped(int row, int field, const QString& text)
{
    if (text.isEmpty() || row < 0 || row > 2 || field < 0 || field > 2)
        return;
    Position& p = rows[static_cast<std::size_t>(row)];
    bool ok = false;
    const int number = text.toInt(&ok);
    (field == 0 ? p.measure : field == 1 ? p.beat : p.tick) = ok ? number : 0;
    if (!document)
        return;
    CMeasure& map = document->measureMap();
    const int offset = beatOffset();
    map.m_lMeas = p.measure;
    map.m_lBeat = p.beat - offset;
    map.m_lTick = p.tick;
    if (map.ValidateMeas()) {
        p = {static_cast<std::int32_t>(map.m_lMeas), static_cast<std::int32_t>(map.m_lBeat) + offset,
            static_cast<std::int32_t>(map.m_lTick)};
        showRow(row);
    }
    long tick = 0;
    map.MeasToTick(&tick);
    rowTick[static_cast<std::size_t>(row)] = static_cast<std::int32_t>(tick);
    if (!view)
        return;
    if (row == Point)
        view->gotoTick(static_cast<std::int32_t>(tick));
    else if (row == From)
        view->setRegionStart(static_cast<std::int32_t>(tick));
    else
        view->setRegionEnd(static_cast<std::int32_t>(tick));
}

void CRegionPtrDlg::onStep(int spin, int direction)
{
    if (!view)
        return;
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
    const std::int32_t point = rowTick[Point] < 0 ? view->newSet.cursorTick : rowTick[Point];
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
