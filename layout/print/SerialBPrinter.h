#pragma once

// An embosser on a serial port. The caller opens and configures the port,
// hands it over before openPort and closes it after close. The lower-case
// text model is paced: it takes one cell every 50 milliseconds.

#include "layout/print/BPrinter.h"

#include <chrono>
#include <functional>

class SerialBPrinter : public BPrinter {
public:
    static constexpr std::chrono::milliseconds kCellPause{50};

    SerialBPrinter();

    int outputKind() const override { return kSerialPrinter; }
    // Keeps the layout and sends the model's job start.
    int openPort(const ScBPrinterLayout* layout) override;
    int putCell(char character) override;
    int close() override;

    // The open, configured port; not owned.
    void setPort(BrailleOutputStream* port) { m_port = port; }
    // How the pause after each cell is waited (tests count it instead).
    void setPause(std::function<void(std::chrono::milliseconds)> pause) { m_pause = std::move(pause); }

protected:
    BrailleOutputStream* output() const override { return m_port; }

private:
    bool startEscapeModel();

    BrailleOutputStream* m_port = nullptr;
    std::function<void(std::chrono::milliseconds)> m_pause;
};
