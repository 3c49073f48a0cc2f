/*
 * Runs the MIDI view's edit commands from a grid of buttons and shows the text each command
 * yields. One table drives both the building of the edit buttons and their enabling, so a button's
 * condition is kept beside its id and label. A click goes to onButton, which calls the view,
 * updates the status line and then refreshes the states. The same refresh follows a change of the
 * width text and the undo notice.
 */
#include "midiedit/tools/CCommandDlg.h"

#include "midiedit/CMothView.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/tools/ToolSupport.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <string>

using tool_support::name;

namespace {

// What must hold for a button to be enabled; refreshStates does the test. Nothing means that the
// button stays enabled.
enum class Needs { Nothing, Region, PasteData, Width };

struct EditButton {
    int id;
    const char* label;
    Needs needs;
};

// The order here is the order on the grid, three to a row. A new button also needs a case in
// onButton, or its click does nothing.
constexpr std::array<EditButton, 9> kEditButtons{{
    {CCommandDlg::kCopy, "Copy", Needs::Region},
    {CCommandDlg::kErase, "Erase", Needs::Region},
    {CCommandDlg::kCut, "Cut", Needs::Region},
    {CCommandDlg::kMove, "Move", Needs::Region},
    {CCommandDlg::kPaste, "Paste", Needs::PasteData},
    {CCommandDlg::kOverwrite, "OverWrite", Needs::PasteData},
    {CCommandDlg::kInsert, "Insert", Needs::PasteData},
    {CCommandDlg::kInsertSpace, "InsertSpace", Needs::Width},
    {CCommandDlg::kUndo, "UNDO", Needs::Nothing},
}};

// Buttons of the window that nothing is bound to.
struct IdleButton {
    int id;
    const char* label;
};
constexpr std::array<IdleButton, 6> kIdleButtons{{
    {2421, "Filter 1"}, {2422, "Filter 2"}, {2425, "Filter 3"}, {2428, "Filter 4"}, {2429, "Filter 5"},
    {2515, "UNDOLIST"},
}};

constexpr std::uint32_t kUndoStateNotice = 0x0BDC;

} // namespace

CCommandDlg::CCommandDlg() : CMothDialog(kTemplate, "Edit", "Command", kNoTool) {}

void CCommandDlg::onInitDialog(QDialog& window)
{
    auto* grid = new QGridLayout(&window);
    int at = 0;
    for (const EditButton& b : kEditButtons) {
        QPushButton* button = tool_support::pushButton(window, QString::fromLatin1(b.label), b.id);
        grid->addWidget(button, at / 3, at % 3);
        ++at;
        // The id is copied so that the handler holds its own value after the loop has ended.
        const int id = b.id;
        QObject::connect(button, &QPushButton::clicked, &window, [this, id] { onButton(id); });
    }
    m_width = new QLineEdit(&window);
    name(*m_width, QStringLiteral("Width"), kWidth);
    auto* widthLabel = new QLabel(QStringLiteral("Width"), &window);
    widthLabel->setBuddy(m_width);
    grid->addWidget(widthLabel, 3, 0);
    grid->addWidget(m_width, 3, 1, 1, 2);
    // InsertSpace depends on the typed number, so its state follows each change of the text.
    QObject::connect(m_width, &QLineEdit::textChanged, &window, [this] { refreshStates(); });
    for (const IdleButton& b : kIdleButtons) {
        grid->addWidget(tool_support::pushButton(window, QString::fromLatin1(b.label), b.id), 4 + at / 3, at % 3);
        ++at;
    }
    m_status = new QLabel(&window);
    m_status->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    name(*m_status, QStringLiteral("Status"), kStatus);
    grid->addWidget(m_status, 8, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &window);
    name(*buttons->button(QDialogButtonBox::Ok), QStringLiteral("OK"), 1);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, [this] { destroyWindow(); });
    grid->addWidget(buttons, 9, 0, 1, 3);

    // The width starts as the length of the active region: from tick 480 to 1440 it is 960.
    // Without a document or a region it is 0, which leaves InsertSpace disabled.
    const std::int32_t regionLength =
        document && document->isRegionActive() ? document->regionEndTick() - document->regionStartTick() : 0;
    m_width->setText(QString::number(regionLength));
    refreshStates();
}

// The labels and fields belong to the window, so the pointers are dropped with it. width and
// onButton test them for null.
void CCommandDlg::onDestroy()
{
    m_width = nullptr;
    m_status = nullptr;
}

bool CCommandDlg::onWindowMessage(std::uint32_t message, std::uintptr_t, std::intptr_t)
{
    if (message != kUndoStateNotice)
        return false;
    refreshStates();
    return true;
}

// Text that is not a number counts as 0, as does a window that is not open.
std::int32_t CCommandDlg::width() const
{
    return m_width ? m_width->text().toInt() : 0;
}

// Buttons are looked up by the object name made from their id, so no pointers to them are kept.
// Without a window there is nothing to do, which lets callers use it at any time.
void CCommandDlg::refreshStates()
{
    QDialog* shown = window();
    if (!shown)
        return;
    for (const EditButton& b : kEditButtons) {
        auto* button = shown->findChild<QPushButton*>(QStringLiteral("id%1").arg(b.id));
        if (!button)
            continue;
        bool enabled = true;
        switch (b.needs) {
        case Needs::Region:
            // Without a view the region and paste buttons are disabled.
            enabled = view && view->updateRegionCommand();
            break;
        case Needs::PasteData:
            enabled = view && view->updatePasteCommand();
            break;
        case Needs::Width:
            enabled = width() > 0;
            break;
        case Needs::Nothing:
            break;
        }
        button->setEnabled(enabled);
    }
}

// Without a view, or for an id outside the switch, the status line keeps its last text.
void CCommandDlg::onButton(int id)
{
    if (!view)
        return;
    std::string text;
    switch (id) {
    case kCopy:
        view->copyText(text);
        break;
    case kErase:
        view->eraseText(text);
        break;
    case kCut:
        view->cutText(text);
        break;
    case kMove:
        view->moveText(text);
        break;
    case kPaste:
        view->pasteText(text);
        break;
    case kOverwrite:
        view->overwriteText(text);
        break;
    case kInsert:
        view->insertText(text);
        break;
    case kInsertSpace:
        // This is the same width() that refreshStates requires to be above 0 before the button can
        // be clicked.
        view->spaceText(text, width());
        break;
    case kUndo:
        view->undoText(text);
        break;
    default:
        return;
    }
    if (m_status)
        m_status->setText(QString::fromStdString(text));
    // An edit can change the region or the paste data on which the other buttons depend.
    refreshStates();
}
