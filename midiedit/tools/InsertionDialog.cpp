/*
 * Keeps the insertion place and note values of a window, shows the place in three labels and turns
 * a note into an insertion request. A new position goes into the fields first and from there into
 * the labels. A row built later fills itself from the same fields, so either order works.
 */
#include "midiedit/tools/InsertionDialog.h"

#include "midiedit/core/CGraphUpd.h"
#include "midiedit/tools/ToolTexts.h"
#include "midiedit/tools/ToolSupport.h"

#include <QHBoxLayout>
#include <QLabel>

int InsertionDialog::titleTextId() const
{
    return tool_texts::kInsertEvent;
}

void InsertionDialog::setCurrentPosition(std::int32_t tick, std::int32_t measureNumber, std::int32_t beatNumber,
    std::int32_t tickInBeatNumber)
{
    insertTick = tick;
    measure = measureNumber;
    beat = beatNumber;
    tickInBeat = tickInBeatNumber;
    showPosition();
}

QHBoxLayout* InsertionDialog::makePositionRow(QWidget& window, const QString& caption, const std::array<int, 3>& ids)
{
    auto* row = new QHBoxLayout;
    if (!caption.isEmpty())
        row->addWidget(new QLabel(caption, &window));
    constexpr std::array<const char*, 3> kFields{"MEAS", "BEAT", "TICK"};
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const QString label = QString::fromLatin1(kFields[i]);
        row->addWidget(new QLabel(label, &window));
        // A reference to the member slot, so the new label is stored where showPosition() finds
        // it; slots still null are skipped there.
        QLabel*& value = m_position[i];
        value = new QLabel(&window);
        // With the caption "Cursor" the first value is named "Cursor MEAS", without one just
        // "MEAS".
        tool_support::name(*value, caption.isEmpty() ? label : caption + QLatin1Char(' ') + label, ids[i]);
        value->setFocusPolicy(Qt::TabFocus);
        row->addWidget(value);
    }
    showPosition();
    return row;
}

void InsertionDialog::showPosition()
{
    const std::array<std::int32_t, 3> values{measure, beat, tickInBeat};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (m_position[i])
            m_position[i]->setText(QString::number(values[i]));
    }
}

bool InsertionDialog::insertNote(std::int32_t packedNote, std::int32_t length, std::int32_t tuplet,
    const std::string& countText)
{
    // The values follow the member order of NoteInsertion; several neighbours share a type, so a
    // swap would still compile.
    const CGraphUpd request =
        tool_support::noteRequest({insertTick, length, gate, durationId, dots, tuplet, countText, packedNote});
    return tool_support::insert(request, document) == InsertResult::Inserted;
}
