#pragma once

// The staff window's view: draws the song of its document on five-line
// staves (StaffRenderer), on the screen and on a printer, scrolled by its
// horizontal bar, and says its title when it takes the focus.

#include "libs/dwscore/CGraphView.h"
#include "libs/dwscore/StaffList.h"
#include "libs/dwscore/StaffRenderer.h"

namespace gdi {
class DrawContext;
}
class QPainter;
class QPaintDevice;

class CScoreView : public CGraphView {
    Q_OBJECT
public:
    // The hint that repaints the staff.
    static constexpr int kHintUpdateScore = 14;
    // The title spoken when the view takes the focus.
    static constexpr const char* kTitle = "五線譜ウィンドウ";

    explicit CScoreView(QWidget* parent = nullptr);

    // The song objects of the view's document, read at every drawing.
    void setSong(const StaffSong& song);
    const StaffSong& song() const { return m_song; }

    void OnUpdate(QObject* sender, int hint, const CGraphUpd* hintObject) override;
    void UpdateScaore();
    // The screen drawing, into any painter on the screen's resolution.
    void OnDraw(QPainter& painter);
    // A printed page: the printer's resolution and page size.
    void OnPrint(QPainter& painter, const QPaintDevice& printer);
    // The system on a context; lengths scale by device over screen resolution.
    void DrawStaff(gdi::DrawContext& dc, int screenResolution, int deviceResolution);

    int staffSize() const { return m_staffSize; }
    const StaffList& staffList() const { return m_staffList; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    StaffSong m_song;
    int m_screenResolution = StaffPainter::kDefaultScreenResolution;
    int m_deviceResolution = StaffPainter::kDefaultDeviceResolution;
    int m_drawWidth = 0;
    int m_drawHeight = 0;
    StaffList m_staffList;
    int m_staffSize = 6;
};
