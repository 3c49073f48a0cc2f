#pragma once

// The MIDI tools of the main frame: the tool objects live as long as the
// main frame, the insertion sheet only while it is open. The holder opens,
// closes and toggles them by number (the main frame's commands and the
// tools' own close requests), and passes the views' cursor and region
// positions and the on-screen keyboard's notes on to the tools that are open.

#include "midiedit/tools/CChFilterDlg.h"
#include "midiedit/tools/CEvFilterDlg.h"
#include "midiedit/tools/CEvInsertDlg.h"
#include "midiedit/tools/CKeyBoardDlg.h"
#include "midiedit/tools/CMetronomeDlg.h"
#include "midiedit/tools/CNoteManDlg.h"
#include "midiedit/tools/CPlayPanelDlg.h"
#include "midiedit/tools/CPpInsDlg.h"
#include "midiedit/tools/CRegionPtrDlg.h"
#include "midiedit/tools/CTrkFilterDlg.h"

#include <array>
#include <cstdint>
#include <memory>

class CMothView;
class MidiSongDocument;
class QObject;
class QWidget;

class CToolDialog {
public:
    static constexpr int kToolCount = 10;
    // The main frame's command of each tool, by tool number.
    static constexpr std::array<int, kToolCount> kCommands{
        42398, 42400, 42401, 42402, 42608, 42405, 42621, 42403, 42404, 42620};

    // The tool of a main-frame command, or -1.
    static int toolOfCommand(int command);

    // The tools post their notices to the main frame.
    explicit CToolDialog(QObject* mainFrame = nullptr);
    // Closes the sheet and every open tool, then stops the metronome.
    virtual ~CToolDialog();
    CToolDialog(const CToolDialog&) = delete;
    CToolDialog& operator=(const CToolDialog&) = delete;

    // Action 10 open, 11 close, 12 toggle, 13 query. Tools 1 to 9 answer
    // their open flag (0 after a close); the sheet answers its window, or 0.
    std::uintptr_t toolCommand(int tool, int action, CMothView* view, MidiSongDocument* document);
    QWidget* getInsertSheet() const;
    // Whether the tool's window is open (the main frame checks its command).
    bool isToolOpen(int tool) const;

    void setCurrentPosition(std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat);
    void setRegionStart(std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat);
    void setRegionEnd(std::int32_t tick, std::int32_t measure, std::int32_t beat, std::int32_t tickInBeat);
    void insertKeyboardNote(std::int32_t packedNote);
    // A view's position notice to the main frame (cursor tick, region start
    // or end; wParam the tick, lParam the view): the tick as measure, beat
    // and tick in beat by the document's measure map, passed on as above.
    // False for other messages.
    bool positionNotice(std::uint32_t message, std::int32_t tick, const CMothView* view, MidiSongDocument* document);

    CPpInsDlg* sheet() const { return m_sheet.get(); }
    CEvInsertDlg& insertDialog() { return m_insert; }
    CNoteManDlg& noteDialog() { return m_note; }
    CMetronomeDlg& metronome() { return m_metronome; }
    CRegionPtrDlg& regionPointer() { return m_region; }
    CPlayPanelDlg& playPanel() { return m_playPanel; }
    CChFilterDlg& channelFilter() { return m_channels; }
    CTrkFilterDlg& trackFilter() { return m_tracks; }
    CEvFilterDlg& eventFilter() { return m_events; }
    CKeyBoardDlg& keyboard() { return m_keyboard; }
    // The tool object of a number 1 to 9 that is built here, or null.
    CMothDialog* tool(int number);

private:
    std::uintptr_t sheetCommand(int action, CMothView* view, MidiSongDocument* document);
    void report(int tool, std::uintptr_t result);

    std::unique_ptr<CPpInsDlg> m_sheet;
    CChFilterDlg m_channels;
    CTrkFilterDlg m_tracks;
    CEvFilterDlg m_events;
    CEvInsertDlg m_insert;
    CNoteManDlg m_note;
    CRegionPtrDlg m_region;
    CPlayPanelDlg m_playPanel;
    CMetronomeDlg m_metronome;
    CKeyBoardDlg m_keyboard;
};
