#pragma once

// The piano roll: every note of the song is a bar over time, as long as the
// note sounds and as high as it is loud, at its key's height, in the colour
// of its line; notes of lines the channel filter hides are hollow frames.
// Time ruler, key scale, cursor, scrolling, keys and zoom come from the tick
// view; this view draws the bars, keeps the rectangles of the note being
// edited and hears the song store's notices.

#include "midiedit/CTickView.h"
#include "midiedit/core/RollBars.h"

#include <optional>
#include <vector>

class CRollView : public CTickView {
    Q_OBJECT
public:
    // Resets the filters, the region and the undo ring.
    static constexpr std::uint32_t kResetEditing = 0x081B;

    explicit CRollView(QWidget* parent = nullptr);
    ~CRollView() override;

    bool WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void OnUpdate(MidiViewObserver* sender, int hint, const CGraphUpd* request) override;
    void drawEvents(ScaleCanvas& canvas) override;

    // What the last drawing of the bars did.
    RollBars::Outcome lastDraw;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void onZoomButton(int id) override;

private:
    std::int32_t longestNote();
    void setEventRects(const tagAEFORM& record, bool edited);
    void repaintEditedNote();
    void reportReadFailure();

    platform::WindowHandle m_registered = 0;
    // The song's longest note, measured again after the song changed.
    std::optional<std::int32_t> m_longestNote;
    // Places the edited note had before its rectangles were last replaced.
    std::vector<gdi::Rect> m_formerPlaces;
    bool m_readFailureReported = false;
};
