/*
 * Hosts a keyboard panel in a tool window and ties it to the program through two callbacks, one
 * posting to the main frame and one playing a note. The insert-target flag is kept in the dialog
 * rather than only in the panel, so a report that arrives while the window is closed still reaches
 * the next panel through initialise.
 */
#include "midiedit/tools/CKeyBoardDlg.h"

#include "libs/dwmms/CPlayMidi.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/CMothView.h"
#include "midiedit/KeyBoardPanel.h"
#include "midiedit/MidiEditState.h"

#include <QDialog>
#include <QVBoxLayout>

namespace {
constexpr std::uint32_t kLongestPlayedGate = 1920;
}

CKeyBoardDlg::CKeyBoardDlg() : CMothDialog(kTemplate, "Key Board", "KeyBoard", kTool) {}

CKeyBoardDlg::~CKeyBoardDlg() = default;

void CKeyBoardDlg::toolReported(int tool, int result)
{
    if (tool != KeyBoardPanel::kInsertSheet && tool != KeyBoardPanel::kInsertDialogTool)
        return;
    m_insertTarget = result != 0;
    if (m_panel)
        m_panel->toolReported(tool, result);
}

void CKeyBoardDlg::onInitDialog(QDialog& window)
{
    const int offset = view ? view->beatNumberOffset : 1;
    auto post = [this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
        postToMainFrame(message, wParam, lParam);
    };
    auto play = [this](const tagAEFORM& note) {
        if (view) {
            view->playCurrentEvent(&note);
            return;
        }
        tagAEFORM copy = note;
        GetPlayMidi()->MidImmdPlay(&copy, kLongestPlayedGate);
    };
    m_panel = new KeyBoardPanel(post, play, offset, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_panel);
    m_panel->initialise(m_insertTarget);
}

void CKeyBoardDlg::onDestroy()
{
    // The window is deleted later than this call, so the pointer must be cleared here to keep
    // toolReported away from a closing panel.
    m_panel = nullptr;
}

int CKeyBoardDlg::titleTextId() const
{
    return midiedit_state::kKeyboard;
}
