#pragma once

// The line colour dialog: one of the 32 MIDI lines is chosen with its button
// and its red, green and blue set with three scroll bars; the shared colour
// table changes at once, "Update" shows the colours in the song windows, and
// Cancel puts back the colours the table held when the dialog opened.

#include "midiedit/core/CUsrColor.h"

#include <QDialog>

#include <array>

class MidiSongDocument;
class QFrame;
class QPushButton;
class QScrollBar;

class CLineColDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 682;
    static constexpr int kFirstLineButton = 2159;  // "Ch1" .. "Ch32": 2159 .. 2190
    static constexpr int kFirstSwatch = 2202;      // 2202 .. 2233
    static constexpr int kRedBar = 2420;
    static constexpr int kGreenBar = 2419;
    static constexpr int kBlueBar = 2418;
    static constexpr int kUpdate = 601;

    // The colours are saved as the table holds them now.
    CLineColDlg(MidiSongDocument& document, QWidget* parent = nullptr);

    // The value a page step gives.
    static int pageLeft(int value);
    static int pageRight(int value);

    int selectedLine() const { return m_selected; }
    void selectLine(int line);
    QPushButton* lineButton(int line) const { return m_lineButtons[static_cast<std::size_t>(line)]; }
    QScrollBar* componentBar(int component) const { return m_bars[static_cast<std::size_t>(component)]; }
    // A scroll action (ScrollCode) on the red (0), green (1) or blue (2) bar.
    void scrollComponent(int component, int code, int thumbPosition = 0);
    void update();

public slots:
    void accept() override;
    void reject() override;

private:
    void exchangeData();
    void paintSwatch(int line);

    MidiSongDocument& m_document;
    CUsrColor m_colors;
    int m_previous = -1;
    int m_selected = 0;
    std::array<gdi::Color, CUsrColor::kLines> m_saved;
    std::array<QPushButton*, CUsrColor::kLines> m_lineButtons{};
    std::array<QFrame*, CUsrColor::kLines> m_swatches{};
    std::array<QScrollBar*, 3> m_bars{};
};
