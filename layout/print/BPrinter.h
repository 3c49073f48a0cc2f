#pragma once

// A braille printer: a drawing context that the score view paints into like
// any other, which the layout recognises as a braille device and hands every
// output line, symbol by symbol. It turns each entry's braille characters
// into the commands or characters of the chosen embosser model. A printer
// lives for one job: opened once, painted into, closed once. The first write
// that fails ends the job: nothing more is written, every later operation
// answers 0, and failureReason() holds the system's reason to report.

#include "layout/page/BrailleDevice.h"
#include "platform/gdi/DrawContext.h"

#include <string>
#include <string_view>

class BrailleOutputStream;
class ScBPrinterLayout;

class BPrinter : public gdi::DrawContext, public BrailleDevice {
public:
    BPrinter() = default;
    ~BPrinter() override = default;
    BPrinter(const BPrinter&) = delete;
    BPrinter& operator=(const BPrinter&) = delete;

    // ---- the job; each kind overrides the open it supports ----
    virtual int openPort(const ScBPrinterLayout* layout);
    virtual int openStream(BrailleOutputStream* stream, const ScBPrinterLayout* layout);
    virtual int openTextFile(BrailleOutputStream* stream, const ScBPrinterLayout* layout);
    // Puts the entry's cells while `column` is below the current score's cells
    // per line; the cells of line and block changes always pass and set
    // `column` back to 0.
    void putWord(const DiWord& entry, int& column) override;
    // Outputs one braille character; 0 without a layout or after a failure.
    virtual int putCell(char character);
    // Ends the job (the caller closes the port or stream); 0 without a layout
    // or when the job failed.
    virtual int close();
    // The entry's name (full-width punctuation as ASCII), then a newline after
    // a line or block change, else ",".
    void putWordText(const DiWord& entry) override;
    void putByteOrderMark() override;
    bool isTextMode() const override { return textMode != 0; }

    bool failed() const { return m_failed; }
    const std::string& failureReason() const { return m_failureReason; }

    // ---- drawing: a braille printer draws nothing ----
    gdi::Pen selectPen(const gdi::Pen& pen) override;
    gdi::Brush selectBrush(const gdi::Brush& brush) override;
    gdi::Font selectFont(const gdi::Font& font) override;
    gdi::Pen currentPen() const override { return m_pen; }
    gdi::Font currentFont() const override { return m_font; }
    int setTextAlign(int alignment) override;
    gdi::Color setTextColor(gdi::Color color) override;
    gdi::BkMode setBkMode(gdi::BkMode mode) override;
    void drawLine(gdi::Point, gdi::Point) override {}
    void drawPolygon(std::span<const gdi::Point>) override {}
    void drawRectangle(const gdi::Rect&) override {}
    void drawPath(const gdi::Path&) override {}
    void textOut(gdi::Point, std::string_view) override {}
    gdi::Size textExtent(std::string_view) const override { return {}; }
    void drawTextInRect(const gdi::Rect&, std::string_view) override {}
    void drawBrailleCell(gdi::Point, std::uint8_t) override {}
    bool isPrinting() const override { return false; }

    float x = 0;     // plotter: millimetres across to the next cell's left dot column
    float y = 0;     // plotter: millimetres down to the current line's bottom dot row; text file: lines on the page
    const ScBPrinterLayout* layout = nullptr;
    BrailleOutputStream* stream = nullptr;
    char lastCell = ' ';
    int textMode = 0;

protected:
    // Writes to the output; false, with the job marked failed, when it fails
    // or failed before.
    bool send(std::string_view bytes);
    // Where send writes: the stream, or the port of a serial printer.
    virtual BrailleOutputStream* output() const { return stream; }
    int model() const;
    // Starts a plotter page and job: window and scale, first cell.
    bool startPlotter();
    void toFirstCell();
    // One character in plotter commands; penUp and nextSheet end a sheet.
    // A braille page ends its sheet: at a page end, or after its lines per
    // page when nothing ended it sooner.
    bool plotCell(char character, std::string_view penUp, std::string_view nextSheet);
    // The last sheet ended because its page was full, and nothing has been
    // put on the next one yet.
    bool sheetJustStarted() const { return m_sheetJustStarted; }
    // A form feed unless the page has just ended, then the model's reset.
    bool endEscapeModel();

private:
    bool nextPlotterSheet(std::string_view penUp, std::string_view nextSheet);

    int m_sheetLines = 0;  // plotter: lines ended on the current sheet
    bool m_sheetJustStarted = false;
    bool m_failed = false;
    std::string m_failureReason;
    gdi::Pen m_pen;
    gdi::Brush m_brush;
    gdi::Font m_font;
    int m_textAlign = 0;
    gdi::Color m_textColor = 0;
    gdi::BkMode m_bkMode = gdi::BkMode::Opaque;
};
