#pragma once

// What every MIDI view does apart from its window: it binds the view to the
// song document, keeps the view's scale, turns keys, scroll actions, play
// controls and the play position into cursor requests that every view of the
// document follows, marks the tick region (F9, F10) and runs the edit
// commands on it with undo, and reports the cursor and the region to the
// main window. CMothView puts it into a window; tests drive it directly.

#include "midiedit/core/CHorzScale.h"
#include "midiedit/core/CUsrColor.h"
#include "midiedit/core/MidiViewHub.h"

#include <cstdint>
#include <functional>
#include <string>

class CChannelBit;
class CEventBit;
class CGraphUpd;
class CTrackBit;
class MidiSongDocument;
struct tagAEFORM;

// Messages a MIDI view handles before its window does.
namespace MidiViewMessage {
inline constexpr std::uint32_t PlayPosition = 0x0800;  // song store: wParam play mode, lParam tick
inline constexpr std::uint32_t Recorded = 0x0808;      // song store: the recorder delivered events
inline constexpr std::uint32_t StopAll = 0x0BD1;       // stop play, then recording
inline constexpr std::uint32_t StopRecording = 0x0BD2;
inline constexpr std::uint32_t StartRecording = 0x0BD3;
inline constexpr std::uint32_t Rewind = 0x0BD4;
inline constexpr std::uint32_t StopPlay = 0x0BD5;
inline constexpr std::uint32_t StartPlay = 0x0BD6;
inline constexpr std::uint32_t PlayFromCursor = 0x0BD7;
inline constexpr std::uint32_t LoopPlay = 0x0BD8;
// The play mode whose position the views follow (start play, with MIDI clock).
inline constexpr std::uintptr_t kFollowedPlayMode = 4;
}  // namespace MidiViewMessage

// Command ids of the MIDI views.
namespace MidiViewCommand {
inline constexpr int ChooseFont = 602;
inline constexpr int LineColors = 682;
inline constexpr int MidiPorts = 684;
inline constexpr int SmfWizard = 689;
inline constexpr int PlayFromCursor = 1947;
inline constexpr int LoopPlay = 1949;
inline constexpr int Play = 1951;
inline constexpr int Rewind = 1953;
inline constexpr int StopPlay = 1955;
inline constexpr int LoopPlayRegion = 2340;
inline constexpr int RewindToStart = 2341;
inline constexpr int PlayStart = 2342;
inline constexpr int PlayStartFromCursor = 2343;
inline constexpr int StopPlayToo = 2344;
inline constexpr int RegionFrom = 2359;
inline constexpr int RegionThru = 2360;
inline constexpr int InsertClipboard = 2717;
inline constexpr int MoveRegion = 2720;
inline constexpr int Overwrite = 2721;
inline constexpr int InsertSpace = 2724;
inline constexpr int OpenSmfWizard = 2726;
inline constexpr int StepPlay = 2731;
inline constexpr int EditClear = 57632;
inline constexpr int EditCopy = 57634;
inline constexpr int EditCut = 57635;
inline constexpr int EditPaste = 57637;
inline constexpr int EditUndo = 57643;
}  // namespace MidiViewCommand

class MidiViewCore : public CHorzScale, public MidiViewObserver {
public:
    // View kinds.
    static constexpr std::uint16_t kPianoRoll = 0;
    static constexpr std::uint16_t kValueView = 1;
    static constexpr std::uint16_t kEventList = 2;
    // What overwrite answers: the command is not supported.
    static constexpr int kNotSupported = -1;
    static constexpr int kBarSize = 16;

    using Clock = std::function<std::uint32_t()>;

    explicit MidiViewCore(std::uint16_t viewKind);
    ~MidiViewCore() override;
    MidiViewCore(const MidiViewCore&) = delete;
    MidiViewCore& operator=(const MidiViewCore&) = delete;

    // Attaches the view to the document's views (null: detaches it).
    void setDocument(MidiSongDocument* document);
    MidiSongDocument* document() const { return m_document; }
    std::uint16_t viewKind() const { return m_viewKind; }
    // The millisecond clock of the focus time (the system's unless a test gives its own).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // ---- the scale's questions ----
    int GetLineHeight() const override;
    const UsrLogFont& GetUserFont() const override;
    CUsrColor& GetUserColor() override { return m_colors; }
    CStream* GetPhrsClass() override;
    CMeasure* GetMeasClass() override;
    CStream* GetBuffClass() override;
    int GetViewKind() const override;
    // The value view keeps room for a whole square at either end of its values.
    int GetVertMargin() const override;
    bool IsRView() const override { return m_viewKind == kEventList; }

    // ---- appended operations ----
    virtual void UpdateVScrollBar() {}
    // After a request was applied to this view's scale.
    virtual void onRequestApplied(const CGraphUpd&) {}

    // ---- cursor requests ----
    void sendRequest(CGraphUpd& request);
    void sendQuietRequest(CGraphUpd& request);
    void applyRequest(const CGraphUpd& request);
    void endFollow(const CGraphUpd& request);
    void gotoTick(std::int32_t tick);
    void moveByTicks(std::int32_t delta);
    void moveByBeats(int n);
    void moveByMeasures(int n);
    // One grid line left or right, the step of the Left and Right keys.
    void moveByGridLine(int direction);
    void moveToEnd(int direction);
    void gotoIndex(std::int32_t index);
    void broadcastPosition();

    // ---- the region ----
    void markRegionStart();
    void markRegionEnd();
    void markRegionPointer();
    void setRegionStart(std::int32_t tick);
    void setRegionEnd(std::int32_t tick);
    void setRegionPointer(std::int32_t tick);
    void clearRegion();
    void selectAllRegion();
    void moveRegionForward();
    void moveRegionBackward();
    void toggleRegion();
    void onRegionFrom() { markRegionStart(); }
    void onRegionThru() { markRegionEnd(); }
    void postPosition();
    void postRegion();
    int regionExtent(int& x1, int& x2, int& x3) const;

    // ---- edits on the region: the song store's result, 0 on success ----
    enum class RegionEdit { Copy, Cut, Erase, Move, Paste, Insert, Space, Overwrite };
    int copyRegion(long& count);
    int cutRegion(long& count);
    int eraseRegion(long& count, std::uint16_t& editId);
    int moveRegion(long& count, std::uint16_t& editId);
    int insertRegion(long& count, std::uint16_t& editId);
    int pasteBuffer(long& count, std::uint16_t& editId);
    int insertSpace(std::int32_t width);
    int overwriteRegion(long& count, std::uint16_t& editId);
    // One operation and its status text.
    int copyText(std::string& text);
    int cutText(std::string& text);
    int eraseText(std::string& text);
    int insertText(std::string& text);
    int moveText(std::string& text);
    int overwriteText(std::string& text);
    int pasteText(std::string& text);
    int spaceText(std::string& text, std::int32_t width = 0);
    int undoText(std::string& text);
    // The commands: the text forms without the text.
    int editCopy();
    int editCut();
    int editErase();
    int editInsert();
    int editMove();
    int editPaste();
    int editSpace(std::int32_t width = 0);
    int editUndo();

    // ---- play control ----
    int startPlay();
    int stopPlay();
    int rewindSong();
    int playFromCursor();
    int loopPlayRegion();
    int startRecording();
    int stopRecording();
    void playCurrentEvent(const tagAEFORM* record = nullptr);

    // ---- filters and settings ----
    void setChannelFilter(const CChannelBit& filter);
    void setTrackFilter(const CTrackBit& filter);
    void setEventFilter(const CEventBit& filter);
    void setInsertLine(std::uint8_t line);
    void setInsertTrack(std::uint8_t track);
    void storeCursorTick();
    void reopenBeatMap();
    // Hint 14 to all views (an event a value view plots changed).
    void notifyValueEvents();
    void clearUndo();
    void redrawAll();
    void updateHorzScrollBar();
    // The range and position of the horizontal scroll bar in units of 480
    // ticks; false when the view has no tick range.
    bool horzScrollRange(int& low, int& high, int& position);
    bool hasFocus() const { return m_hasFocus; }
    bool isFocusClick() const;

    // ---- command enablers ----
    bool updatePasteCommand();
    bool updateRegionCommand();
    bool updateUndoCommand();
    bool updateLoopPlayCommand();
    bool updateMidiPortsCommand();
    // Runs a command of the views; false when it is not one of them.
    bool onCommand(int id);
    // Enabled and checked state of a command; false when it is not one of them.
    bool commandState(int id, bool& enabled, bool& checked);
    static bool isViewCommand(int id);

    // ---- keys, focus, scrolling, size ----
    void OnKeyDown(int key, bool altDown);
    void OnKeyUp(int key, bool altDown);
    void onFunctionKey(int key);
    void OnSetFocus();
    void OnKillFocus();
    void OnHScroll(int code, int thumbPosition);
    // Called with the new client size; the first non-empty size asks the
    // other views for their position (hint 5).
    void noteSized(int cx, int cy);
    void followPlayPosition(std::int32_t tick);
    // The messages a view handles before its window; false for others.
    virtual bool WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

    // The base's part of the update hints.
    void OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request) override;
    void onDocumentGone() override { m_document = nullptr; }

    // State of the view.
    gdi::Rect editedEventRect{};
    gdi::Rect previewEventRect{};
    bool horzBarCreated = false;
    bool vertBarCreated = false;
    bool horzZoomButtons = false;
    bool vertZoomButtons = false;
    bool sizeBoxCreated = false;
    bool firstSizePending = true;
    bool cursorFollowsPlay = false;

    // Shared by every MIDI view of the process.
    static bool s_shiftHeld;
    static bool s_ctrlHeld;
    static bool s_altHeld;
    static bool s_stepPlay;
    static void resetKeyState();

    // The status texts.
    static constexpr const char* kCopyText = " Copy: %d rec";
    static constexpr const char* kCutText = " Cut: %d rec";
    static constexpr const char* kEraseText = " Erase: %d rec EditId=%d";
    static constexpr const char* kInsertText = " Insert: %d rec EditId=%d";
    static constexpr const char* kMoveText = " Move: %d rec EditId=%d";
    static constexpr const char* kOverwriteText = " OverWrite: %d rec EditId=%d";
    static constexpr const char* kPasteText = " Paste: %d rec EditId=%d";
    static constexpr const char* kSpaceText = " Space: Width=%d";
    static constexpr const char* kUndoText = " Undo: EditId=%d";
    static constexpr const char* kUndoPlainText = " Undo:";

protected:
    // ---- what the window provides ----
    // Invalidates the client area (less the bars) without erasing.
    virtual void invalidateClient() {}
    // The "not supported" dialog.
    virtual void showNotSupported() {}
    virtual void setHorzScrollBar(int low, int high, int position) { (void)low, (void)high, (void)position; }
    virtual void onChooseFont() {}
    virtual void onLineColors() {}
    virtual void onMidiPorts() {}
    virtual void onSmfWizard() {}
    // Shown around the function keys.
    virtual void beginWaitCursor() {}
    virtual void endWaitCursor() {}

    // This view as the main window's notices name it.
    std::intptr_t viewId() const { return reinterpret_cast<std::intptr_t>(this); }
    void updateAllViews(int hint, const CGraphUpd* request = nullptr);
    void updateOtherViews(int hint);

private:
    // One edit: the document and the region checked, the edit's steps, its
    // undo entry when it succeeded, and the views brought up to date.
    int runEdit(RegionEdit edit, long& count, std::uint16_t& editId, std::int32_t width = 0);
    // The same with the edit's status text.
    int runEdit(RegionEdit edit, std::string& text, std::int32_t width = 0);
    int editCommand(RegionEdit edit, std::int32_t width = 0);
    // Applies a change to the document's region, then tells the main frame
    // and every view of the document.
    void changeRegion(const std::function<void(MidiSongDocument&)>& change);
    // Reselects the region's events, moves the cursor, rebuilds the measure map, hint 0.
    void refresh(std::int32_t tick);
    std::int32_t documentCursor() const;

    std::uint16_t m_viewKind;
    MidiSongDocument* m_document = nullptr;
    CUsrColor m_colors;
    bool m_hasFocus = false;
    std::uint32_t m_focusTime = 0;
    Clock m_clock;
};
