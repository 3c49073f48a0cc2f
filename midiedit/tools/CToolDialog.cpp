/*
 * Routes commands, positions and notes to ten tools, one of which, the insertion sheet, is made on
 * opening and destroyed on closing while the other nine are members. toolCommand changes a tool's
 * state through toggleWindow, then report tells the sheet and the keyboard the outcome.
 * positionNotice turns a tick into measure, beat and tick in beat and hands it to one of three
 * setters, which pass it on only to tools whose isOpen is set.
 */
#include "midiedit/tools/CToolDialog.h"

#include "libs/zetseq/ZetSeq32.h"
#include "midiedit/CMothView.h"
#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/frames/FrameMessages.h"
#include "midiedit/tools/PositionRows.h"

#include <algorithm>

int CToolDialog::toolOfCommand(int command)
{
    // The place in kCommands is the tool number: 42401 stands at index 2 and gives 2, so the
    // array's order must follow the kTool numbers.
    const auto found = std::find(kCommands.begin(), kCommands.end(), command);
    return found == kCommands.end() ? -1 : static_cast<int>(found - kCommands.begin());
}

CToolDialog::CToolDialog(QObject* mainFrame)
{
    // setMainFrame is static, so it is not tied to this holder's dialogs alone; the member dialogs
    // are already built here and their constructors cannot count on this call.
    CMothDialog::setMainFrame(mainFrame);
}

CToolDialog::~CToolDialog()
{
    // sheetCommand and toggleWindow are called directly, so no report goes out; the members are
    // still alive in this body, which is why the closing happens here.
    if (m_sheet)
        sheetCommand(ToolNotice::Close, nullptr, nullptr);
    for (int number = 1; number < kToolCount; ++number) {
        if (CMothDialog* t = tool(number); t && t->isOpen)
            t->toggleWindow(nullptr, nullptr);
    }
    sqx_StopMetronome();
}

CMothDialog* CToolDialog::tool(int number)
{
    switch (number) {
    case CChFilterDlg::kTool:
        return &m_channels;
    case CTrkFilterDlg::kTool:
        return &m_tracks;
    case CEvFilterDlg::kTool:
        return &m_events;
    case CEvInsertDlg::kTool:
        return &m_insert;
    case CNoteManDlg::kTool:
        return &m_note;
    case CRegionPtrDlg::kTool:
        return &m_region;
    case CPlayPanelDlg::kTool:
        return &m_playPanel;
    case CMetronomeDlg::kTool:
        return &m_metronome;
    case CKeyBoardDlg::kTool:
        return &m_keyboard;
    default:
        return nullptr;
    }
}

bool CToolDialog::isToolOpen(int number) const
{
    if (number == CPpInsDlg::kTool)
        return m_sheet && m_sheet->isOpen;
    const CMothDialog* t = const_cast<CToolDialog*>(this)->tool(number);
    return t && t->isOpen;
}

QWidget* CToolDialog::getInsertSheet() const
{
    return m_sheet ? m_sheet->window() : nullptr;
}

std::uintptr_t CToolDialog::sheetCommand(int action, CMothView* view, MidiSongDocument* document)
{
    const auto handle = [this]() { return reinterpret_cast<std::uintptr_t>(getInsertSheet()); };
    switch (action) {
    case ToolNotice::Open:
        // Asking for an open sheet only answers its window. A leftover closed one is replaced, and
        // the new one gets its view and document before toggleWindow runs.
        if (!m_sheet || !m_sheet->isOpen) {
            // A sheet closed by its own keys is made anew.
            m_sheet = std::make_unique<CPpInsDlg>();
            m_sheet->setView(view);
            m_sheet->setDocument(document);
            m_sheet->toggleWindow(view, document);
        }
        return handle();
    case ToolNotice::Close:
        if (m_sheet) {
            if (m_sheet->isOpen)
                m_sheet->toggleWindow(nullptr, nullptr);
            m_sheet.reset();
        }
        return 0;
    case ToolNotice::Toggle:
        return sheetCommand(m_sheet && m_sheet->isOpen ? ToolNotice::Close : ToolNotice::Open, view, document);
    case ToolNotice::Query:
        return handle();
    default:
        return 0;
    }
}

std::uintptr_t CToolDialog::toolCommand(int number, int action, CMothView* view, MidiSongDocument* document)
{
    // The comparison needs Open to Query to be consecutive; an action outside them does nothing
    // and sends no report.
    if (action < ToolNotice::Open || action > ToolNotice::Query)
        return 0;
    std::uintptr_t result = 0;
    if (number == CPpInsDlg::kTool) {
        result = sheetCommand(action, view, document);
    } else {
        CMothDialog* t = tool(number);
        if (!t)
            return 0;
        switch (action) {
        case ToolNotice::Open:
            // toggleWindow flips the state, so Open and Close test isOpen first: opening an open
            // tool leaves it alone, yet still answers and reports 1.
            if (!t->isOpen)
                t->toggleWindow(view, document);
            result = static_cast<std::uintptr_t>(t->isOpen);
            break;
        case ToolNotice::Close:
            if (t->isOpen)
                t->toggleWindow(view, document);
            result = 0;
            break;
        case ToolNotice::Toggle:
            result = static_cast<std::uintptr_t>(t->toggleWindow(view, document));
            break;
        default:
            return static_cast<std::uintptr_t>(t->isOpen);
        }
    }
    if (action != ToolNotice::Query)
        report(number, result);
    return result;
}

void CToolDialog::report(int number, std::uintptr_t result)
{
    // The result may be a window address, so it is cut down to 1 or 0. After a close of the sheet
    // m_sheet is already null and only the keyboard hears of it.
    if (m_sheet)
        m_sheet->notifyTool(number, result != 0 ? 1 : 0);
    m_keyboard.toolReported(number, result != 0 ? 1 : 0);
}

void CToolDialog::setCurrentPosition(std::int32_t tick, std::int32_t measure, std::int32_t beat,
    std::int32_t tickInBeat)
{
    if (m_sheet && m_sheet->isOpen)
        m_sheet->setCurrentTick(tick);
    if (m_insert.isOpen)
        m_insert.setCurrentPosition(tick, measure, beat, tickInBeat);
    if (m_note.isOpen)
        m_note.setCurrentPosition(tick, measure, beat, tickInBeat);
    if (m_region.isOpen)
        m_region.setCurrentPosition(tick, measure, beat, tickInBeat);
}

void CToolDialog::setRegionStart(std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat)
{
    if (m_region.isOpen)
        m_region.setRegionStart(tick, measure, beat, tickInBeat);
}

void CToolDialog::setRegionEnd(std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat)
{
    if (m_region.isOpen)
        m_region.setRegionEnd(tick, measure, beat, tickInBeat);
}

bool CToolDialog::positionNotice(std::uint32_t message, std::int32_t tick, const CMothView* view,
    MidiSongDocument* document)
{
    if (message != kPlayPosition && message != kRegionStartPosition && message != kRegionEndPosition)
        return false;
    const PositionRows::Position place = PositionRows::positionOf(tick, document);
    const std::int32_t measure = place.measure;
    // Only the beat is shifted: place.beat 2 becomes 3 without a view, and stays 2 for a view
    // whose beatNumberOffset is 0.
    const std::int32_t beat = place.beat + (view ? view->beatNumberOffset : 1);
    const std::int32_t tickInBeat = place.tick;
    if (message == kPlayPosition)
        setCurrentPosition(tick, measure, beat, tickInBeat);
    else if (message == kRegionStartPosition)
        setRegionStart(tick, measure, beat, tickInBeat);
    else
        setRegionEnd(tick, measure, beat, tickInBeat);
    return true;
}

void CToolDialog::insertKeyboardNote(std::int32_t packedNote)
{
    // The targets do not exclude each other: one packed note reaches all three when all three are
    // open.
    if (m_sheet && m_sheet->isOpen)
        m_sheet->notePage().insertKeyboardNote(packedNote);
    if (m_insert.isOpen)
        m_insert.insertKeyboardNote(packedNote);
    if (m_note.isOpen)
        m_note.insertKeyboardNote(packedNote);
}
