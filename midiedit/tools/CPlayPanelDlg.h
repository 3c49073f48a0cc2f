#pragma once

// The play panel: transport buttons that ask the MIDI view to rewind, stop,
// play, play from its cursor or record; the play position as measure, beat
// and offset and the current tempo, following the song store's notices; and,
// expanded, the relative tempo and the output traffic of the two ports.

#include "midiedit/tools/CBitmapNum.h"
#include "midiedit/tools/CMothDialog.h"
#include "midiedit/tools/CProgBar.h"
#include "platform/notify/Notify.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTempoSlider;
class QLineEdit;
class QPushButton;

class CPlayPanelDlg : public CMothDialog {
public:
    static constexpr int kTemplate = 686;
    static constexpr int kTool = 8;
    static constexpr int kExpandedHeight = 225;
    static constexpr int kCollapsedHeight = 123;
    enum Field { Measure = 0, Beat = 1, Offset = 2, Tempo = 3 };

    CPlayPanelDlg();
    ~CPlayPanelDlg() override;

    // The texts of the four fields.
    static std::string fieldText(Field field, std::int32_t measure, std::int32_t beat, std::int32_t offset,
        double tempo);
    // Draws the fields whose value changed since they were last drawn (all when forced).
    void updatePosition(bool force);
    // Draws the traffic of both ports, or both at 0.
    void updateTraffic(bool clear);
    // The relative tempo of the slider to the player, shown in its edit.
    void applyRelativeTempo();
    void onButton(int id);
    void toggleExpanded();
    // A notice of the song store (position, rewind, stop).
    void onNotice(std::uint32_t message);

    bool expanded = false;
    std::int32_t lastMeasure = -1;
    std::int32_t lastBeat = -1;
    std::int32_t lastOffset = -1;
    double lastTempo = -1.0;
    std::string relativeTempoText;

protected:
    void onInitDialog(QDialog& window) override;
    void onDestroy() override;
    int titleTextId() const override;
    bool onWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    // Shows a field's text (the window's digit display).
    virtual void drawField(Field field, const std::string& text);
    virtual void drawTraffic(int port, int percent);
    // The play position and tempo (the player's, unless a test gives its own).
    virtual std::int32_t playTick() const;
    virtual double currentTempo() const;
    virtual int traffic(int port) const;


private:

    std::array<QWidget*, 4> m_fields{};
    std::array<QWidget*, 2> m_bars{};
    std::vector<QWidget*> m_lower;
    CTempoSlider* m_slider = nullptr;
    QLineEdit* m_relative = nullptr;
    std::unique_ptr<platform::NoticeOwner> m_noticeOwner;
    platform::WindowHandle m_noticeWindow = 0;
};
