/*
 * Builds the named controls of the tool windows, picks texts by language and passes insertions,
 * cursor steps and undo to CInsData. A note goes through noteRequest() and then insert();
 * stepCursor() uses the same insert(), so a step that yields a reason shows the message box too.
 * Each call works with a CInsData of its own.
 */
#include "midiedit/tools/ToolSupport.h"

#include "midiedit/CMothView.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/insert/InsertIds.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

namespace tool_support {

QString uiText(std::string_view japanese, std::string_view english)
{
    const std::string_view text =
        platform::StringTable::language() == platform::UiLanguage::Japanese ? japanese : english;
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void name(QWidget& control, const QString& accessibleName, int id)
{
    control.setAccessibleName(accessibleName);
    control.setObjectName(QStringLiteral("id%1").arg(id));
}

void plainButton(QAbstractButton& button)
{
    // Only QPushButton has these flags; other buttons stay as they are. Inside a QDialog a push
    // button is auto-default unless told otherwise, and Enter could then press it.
    if (auto* push = qobject_cast<QPushButton*>(&button)) {
        push->setAutoDefault(false);
        push->setDefault(false);
    }
}

QPushButton* pushButton(QWidget& parent, const QString& label, int id)
{
    auto* button = new QPushButton(label, &parent);
    name(*button, label, id);
    plainButton(*button);
    return button;
}

QSpinBox* stepSpin(QWidget& parent, const QString& accessibleName, int id, std::function<void(int)> onStep)
{
    auto* spin = new QSpinBox(&parent);
    spin->setRange(0, 2);
    // Set before the connection is made, so the resting value is not reported as a step.
    spin->setValue(1);
    name(*spin, accessibleName, id);
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [spin, onStep = std::move(onStep)](int value) {
        if (value == 1)
            return;
        {
            // Without the blocker, going back to 1 would emit valueChanged again. The block ends
            // before onStep runs, so the spin signals normally by then.
            const QSignalBlocker quiet(spin);
            spin->setValue(1);
        }
        // `value` still holds the step although the spin is back at 1: 2 gives +1, 0 gives -1.
        onStep(value > 1 ? 1 : -1);
    });
    return spin;
}

CGraphUpd noteRequest(const NoteInsertion& note)
{
    CGraphUpd request;
    request.eventGroup = InsertGroup::Note;
    request.controlId = InsertId::InsertNote;
    request.insertTick = note.tick;
    request.step = note.length;
    request.gate = note.gate;
    request.durationId = note.durationId;
    request.dots = note.dots;
    request.tuplet = note.tuplet;
    request.countText = note.countText;
    request.packedNote = note.packedNote;
    return request;
}

InsertResult insert(const CGraphUpd& request, MidiSongDocument* document)
{
    CInsData insertion;
    const InsertResult result = insertion.insert(request, document);
    // The reason text decides about the box, not the result: an empty reason stays silent.
    if (const std::string reason = insertion.reasonText(result); !reason.empty()) {
        platform::MsgBox::show(reason, platform::MbButtons::Ok, platform::MbIcon::Warning);
    }
    return result;
}

void stepCursor(MidiSongDocument* document, std::int32_t ticks, bool forward)
{
    CGraphUpd request;
    request.eventGroup = InsertGroup::Step;
    request.controlId = forward ? InsertId::StepForward : InsertId::StepBack;
    request.step = ticks;
    insert(request, document);
}

void undo(MidiSongDocument* document, CMothView* view)
{
    CInsData insertion;
    insertion.undoLast(document, view);
}

}  // namespace tool_support
