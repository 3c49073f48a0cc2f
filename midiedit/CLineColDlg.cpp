/*
 * Edits the colours of the 32 lines with one button and swatch per line and three component bars.
 * A bar's action is turned into a scroll code, scrollComponent computes the new component from the
 * colour table, stores it there and repaints the swatch; exchangeData goes the other way, from the
 * table to the buttons and bars. The song views are told only by update(), which OK, Cancel and
 * the Update button reach. Cancel first restores the table copied at construction.
 */
#include "midiedit/CLineColDlg.h"

#include "midiedit/QtScaleCanvas.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/core/MidiViewHub.h"
#include "midiedit/core/ScrollCodes.h"
#include "platform/strings/StringTable.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

bool japanese()
{
    return platform::StringTable::language() == platform::UiLanguage::Japanese;
}

int componentOf(gdi::Color color, int component)
{
    return component == 0 ? gdi::redOf(color) : component == 1 ? gdi::greenOf(color) : gdi::blueOf(color);
}

// Replaces one of red (0), green (1) or blue (2) and keeps the other two, so a bar cannot disturb
// its neighbours.
gdi::Color withComponent(gdi::Color color, int component, int value)
{
    int rgb[3] = {gdi::redOf(color), gdi::greenOf(color), gdi::blueOf(color)};
    rgb[component] = value;
    return gdi::rgb(rgb[0], rgb[1], rgb[2]);
}

} // namespace

// m_saved takes its copy here, before any control can change the table; reject() depends on that.
CLineColDlg::CLineColDlg(MidiSongDocument& document, QWidget* parent)
    : QDialog(parent), m_document(document), m_saved(CUsrColor::table())
{
    setWindowTitle(QStringLiteral("Channel Color"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    for (int line = 0; line < CUsrColor::kLines; ++line) {
        auto* button = new QPushButton(QStringLiteral("Ch%1").arg(line + 1), this);
        button->setCheckable(true);
        button->setProperty("controlId", kFirstLineButton + line);
        connect(button, &QPushButton::clicked, this, [this, line] { selectLine(line); });
        auto* swatch = new QFrame(this);
        swatch->setMinimumSize(24, 16);
        swatch->setAutoFillBackground(true);
        swatch->setProperty("controlId", kFirstSwatch + line);
        // The lines fill two blocks of 16 rows, a button and a swatch wide: line index 17 ("Ch18")
        // goes to row 1, button in column 2 and swatch in column 3.
        const int row = line % 16;
        const int column = line / 16 * 2;
        grid->addWidget(button, row, column);
        grid->addWidget(swatch, row, column + 1);
        m_lineButtons[static_cast<std::size_t>(line)] = button;
        m_swatches[static_cast<std::size_t>(line)] = swatch;
        // paintSwatch looks the frame up in m_swatches, so the frame must be stored first.
        paintSwatch(line);
    }
    static constexpr int kBarIds[3] = {kRedBar, kGreenBar, kBlueBar};
    static constexpr const char* kLabels[3] = {"R", "G", "B"};
    static constexpr const char* kNames[3] = {"Red", "Green", "Blue"};
    auto* bars = new QGridLayout;
    layout->addLayout(bars);
    for (int component = 0; component < 3; ++component) {
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setRange(0, 255);
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setAccessibleName(QString::fromUtf8(kNames[component]));
        bar->setProperty("controlId", kBarIds[component]);
        // Qt emits actionTriggered after it has moved the slider position but before it takes that
        // over as the value. The handler can therefore still replace Qt's own step with the one
        // scrollComponent works out.
        connect(bar, &QScrollBar::actionTriggered, this, [this, component, bar](int action) {
            const int code = action == QAbstractSlider::SliderSingleStepSub   ? ScrollCode::LineLeft
                : action == QAbstractSlider::SliderSingleStepAdd             ? ScrollCode::LineRight
                : action == QAbstractSlider::SliderPageStepSub               ? ScrollCode::PageLeft
                : action == QAbstractSlider::SliderPageStepAdd               ? ScrollCode::PageRight
                : action == QAbstractSlider::SliderToMinimum                 ? ScrollCode::Left
                : action == QAbstractSlider::SliderToMaximum                 ? ScrollCode::Right
                : action == QAbstractSlider::SliderMove                      ? ScrollCode::ThumbTrack
                                                                              : ScrollCode::EndScroll;
            scrollComponent(component, code, bar->sliderPosition());
        });
        // At the end of a drag the bars are loaded again from the table.
        connect(bar, &QScrollBar::sliderReleased, this, [this] { exchangeData(); });
        auto* label = new QLabel(QString::fromUtf8(kLabels[component]), this);
        label->setBuddy(bar);
        bars->addWidget(label, component, 0);
        bars->addWidget(bar, component, 1);
        m_bars[static_cast<std::size_t>(component)] = bar;
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel)->setText(japanese() ? QStringLiteral("ｷｬﾝｾﾙ") : QStringLiteral("Cancel"));
    auto* updateButton = buttons->addButton(japanese() ? QStringLiteral("更新") : QStringLiteral("Update"),
        QDialogButtonBox::ApplyRole);
    updateButton->setProperty("controlId", kUpdate);
    connect(updateButton, &QPushButton::clicked, this, [this] { update(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CLineColDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLineColDlg::reject);
    layout->addWidget(buttons);
    // Gives the bars and the first line's button their starting state, as m_selected begins at 0.
    exchangeData();
}

// Steps down to the next lower mark, not by a fixed amount: 200 gives 192, 192 gives 128, and 64
// or less gives 0.
int CLineColDlg::pageLeft(int value)
{
    for (int step : {224, 192, 128, 64})
        if (value > step)
            return step;
    return 0;
}

// The same marks upwards: 100 gives 128, 128 gives 192, and 224 or more gives 255.
int CLineColDlg::pageRight(int value)
{
    for (int step : {64, 128, 192, 224})
        if (value < step)
            return step;
    return 255;
}

void CLineColDlg::selectLine(int line)
{
    // A click on the checked button has just unchecked it, since the buttons are checkable and not
    // exclusive; exchangeData checks it again.
    if (line == m_selected) {
        exchangeData();
        return;
    }
    m_previous = m_selected;
    m_selected = line;
    exchangeData();
}

void CLineColDlg::exchangeData()
{
    m_lineButtons[static_cast<std::size_t>(m_selected)]->setChecked(true);
    // m_previous is -1 until another line is first chosen, so there is nothing to uncheck before
    // that.
    if (m_previous >= 0 && m_previous != m_selected)
        m_lineButtons[static_cast<std::size_t>(m_previous)]->setChecked(false);
    const gdi::Color color = m_colors.lineColor(m_selected);
    for (int component = 0; component < 3; ++component) {
        QScrollBar* bar = m_bars[static_cast<std::size_t>(component)];
        const QSignalBlocker block(bar);
        bar->setRange(0, 255);
        bar->setValue(componentOf(color, component));
    }
}

void CLineColDlg::paintSwatch(int line)
{
    QFrame* swatch = m_swatches[static_cast<std::size_t>(line)];
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, QtScaleCanvas::colorOf(m_colors.lineColor(line)));
    swatch->setPalette(palette);
    swatch->update();
}

void CLineColDlg::scrollComponent(int component, int code, int thumbPosition)
{
    // The step starts from the table's value and not from the bar, whose position Qt has already
    // moved.
    const gdi::Color color = m_colors.lineColor(m_selected);
    const int value = componentOf(color, component);
    int next = value;
    switch (code) {
    case ScrollCode::LineLeft: next = std::max(0, value - 1); break;
    case ScrollCode::LineRight: next = std::min(255, value + 1); break;
    case ScrollCode::PageLeft: next = pageLeft(value); break;
    case ScrollCode::PageRight: next = pageRight(value); break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack: next = std::clamp(thumbPosition, 0, 255); break;
    case ScrollCode::Left: next = 0; break;
    case ScrollCode::Right: next = 255; break;
    // Nothing is stored when a scroll ends; the controls are just brought in line with the table.
    case ScrollCode::EndScroll: exchangeData(); return;
    default: return;
    }
    m_colors.setLineColor(m_selected, withComponent(color, component, next));
    paintSwatch(m_selected);
    QScrollBar* bar = m_bars[static_cast<std::size_t>(component)];
    // Puts the computed value in place of Qt's own. For 200 and a page to the left the bar ends at
    // 192, whatever its page step is.
    bar->setSliderPosition(next);
}

// Hides QWidget::update() within this class: a plain update() here notifies the song's views and
// does not repaint the dialog.
void CLineColDlg::update()
{
    m_document.views().updateAllViews(nullptr, MidiHint::ContentsChanged);
}

void CLineColDlg::accept()
{
    update();
    QDialog::accept();
}

void CLineColDlg::reject()
{
    // The table must be restored before the views are told, or they would redraw with the
    // abandoned colours. This also covers colours already shown through the Update button.
    CUsrColor::setTable(m_saved);
    update();
    QDialog::reject();
}
