/*
 * Keeps three rows of measure, beat and tick together with the song tick of each, and converts
 * between the two through the document's CMeasure. Reported ticks come in through report(), typed
 * numbers through take(), and both store the row's tick, so a later report of the same tick leaves
 * the edits alone. The conversions pass their values through the members of the measure map, so
 * each result is read right after its call. The numbers are kept even while no edits exist.
 */
#include "midiedit/tools/PositionRows.h"

#include "libs/dwmms/CMeasure.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/tools/ToolSupport.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using tool_support::uiText;

QString PositionRows::rowText(int row)
{
    switch (row) {
    case Point:
        return QStringLiteral("Point");
    case From:
        return QStringLiteral("From");
    default:
        return QStringLiteral("Thru");
    }
}

QString PositionRows::rowName(int row)
{
    switch (row) {
    case Point:
        return uiText("カーソル位置", "Point");
    case From:
        return uiText("リージョン開始", "From");
    default:
        return uiText("リージョン終了", "Thru");
    }
}

QString PositionRows::fieldName(int field)
{
    switch (field) {
    case Measure:
        return uiText("小節", "Measure");
    case Beat:
        return uiText("拍", "Beat");
    default:
        return uiText("チック", "Tick");
    }
}

void PositionRows::build(QDialog& window, QGridLayout& grid, int top, const std::array<QWidget*, 3>& heads)
{
    const std::array<QString, 3> headings{
        QStringLiteral("Measure"), QStringLiteral("Beat"), QStringLiteral("Tick")};
    for (int f = 0; f < 3; ++f)
        grid.addWidget(new QLabel(headings[static_cast<std::size_t>(f)], &window), top, f + 1);
    for (int r = 0; r < 3; ++r) {
        // A null head leaves column 0 of its row empty; the edits are made all the same.
        if (QWidget* head = heads[static_cast<std::size_t>(r)])
            grid.addWidget(head, top + 1 + r, 0);
        for (int f = 0; f < 3; ++f) {
            auto* field = new QLineEdit(&window);
            tool_support::name(*field, rowName(r) + QLatin1Char(' ') + fieldName(f),
                kEditIds[static_cast<std::size_t>(r)][static_cast<std::size_t>(f)]);
            m_edits[static_cast<std::size_t>(r)][static_cast<std::size_t>(f)] = field;
            grid.addWidget(field, top + 1 + r, f + 1);
        }
        // A head may also be a button or null, for which the cast gives null. The buddy lets a
        // label's shortcut move the focus to the Measure edit.
        if (auto* label = qobject_cast<QLabel*>(heads[static_cast<std::size_t>(r)]))
            label->setBuddy(m_edits[static_cast<std::size_t>(r)][0]);
    }
}

void PositionRows::forget()
{
    // Drops the pointers without deleting the edits; ticks and rows keep their values, and show()
    // writes nothing until build() runs again.
    for (auto& row : m_edits)
        row.fill(nullptr);
}

void PositionRows::reset()
{
    // With -1 stored, a following report of tick 0 counts as new and is shown.
    ticks = {-1, -1, -1};
    rows = {};
    for (int r = 0; r < 3; ++r)
        show(r);
}

QLineEdit* PositionRows::edit(int row, int field) const
{
    if (row < 0 || row > 2 || field < 0 || field > 2)
        return nullptr;
    return m_edits[static_cast<std::size_t>(row)][static_cast<std::size_t>(field)];
}

// The row must be 0 to 2; unlike edit(), this does not check it.
void PositionRows::show(int row)
{
    const Position& p = rows[static_cast<std::size_t>(row)];
    const std::array<std::int32_t, 3> values{p.measure, p.beat, p.tick};
    for (std::size_t f = 0; f < 3; ++f) {
        if (QLineEdit* field = m_edits[static_cast<std::size_t>(row)][f])
            field->setText(QString::number(values[f]));
    }
}

bool PositionRows::report(int row, std::int32_t tick, std::int32_t measure, std::int32_t beat,
    std::int32_t tickInBeat)
{
    // Only the tick is compared: a report of the stored tick changes nothing, whatever its other
    // numbers are.
    if (ticks[static_cast<std::size_t>(row)] == tick)
        return false;
    ticks[static_cast<std::size_t>(row)] = tick;
    rows[static_cast<std::size_t>(row)] = {measure, beat, tickInBeat};
    show(row);
    return true;
}

PositionRows::Position PositionRows::positionOf(std::int32_t tick, MidiSongDocument* document)
{
    if (!document)
        return {0, 0, tick};
    CMeasure& map = document->measureMap();
    map.TickToMeas(tick);
    return {static_cast<std::int32_t>(map.m_lMeas), static_cast<std::int32_t>(map.m_lBeat),
            static_cast<std::int32_t>(map.m_lTick)};
}

bool PositionRows::reportTick(int row, std::int32_t tick, MidiSongDocument* document, int beatOffset)
{
    const Position place = positionOf(tick, document);
    // With beatOffset 1, the map's beat 0 is shown as 1.
    return report(row, tick, place.measure, place.beat + beatOffset, place.tick);
}

bool PositionRows::take(int row, int field, const QString& text, MidiSongDocument* document, int beatOffset,
    std::int32_t& tick)
{
    if (text.isEmpty() || row < 0 || row > 2 || field < 0 || field > 2)
        return false;
    Position& p = rows[static_cast<std::size_t>(row)];
    bool ok = false;
    // Text that is no whole number counts as 0. The number is stored in the row even when there is
    // no document to check it against.
    const int number = text.toInt(&ok);
    (field == Measure ? p.measure : field == Beat ? p.beat : p.tick) = ok ? number : 0;
    if (!document)
        return false;
    CMeasure& map = document->measureMap();
    map.m_lMeas = p.measure;
    // Back to the map's own count: with beatOffset 1, a typed beat 3 goes in as 2, and the offset
    // is added again when the place is read back.
    map.m_lBeat = p.beat - beatOffset;
    map.m_lTick = p.tick;
    // On true the map's place replaces the row and its edits; on false the edits stay as typed.
    if (map.ValidateMeas()) {
        p = {static_cast<std::int32_t>(map.m_lMeas), static_cast<std::int32_t>(map.m_lBeat) + beatOffset,
            static_cast<std::int32_t>(map.m_lTick)};
        show(row);
    }
    long converted = 0;
    // Converts the place the map holds now, so it has to follow the validation to give the tick of
    // the corrected row.
    map.MeasToTick(&converted);
    tick = static_cast<std::int32_t>(converted);
    ticks[static_cast<std::size_t>(row)] = tick;
    return true;
}
