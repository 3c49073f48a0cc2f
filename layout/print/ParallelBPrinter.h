#pragma once

// An embosser on the printer port, written as a text stream always was: a
// line feed goes out as CR LF. The port refuses the ESA721; the other escape
// models get no start sequence here.

#include "layout/print/BPrinter.h"

class ParallelBPrinter : public BPrinter {
public:
    int outputKind() const override { return kParallelPrinter; }
    // Keeps the stream and the layout; the plotter gets its job start.
    int openStream(BrailleOutputStream* stream, const ScBPrinterLayout* layout) override;
    int putCell(char character) override;
    int close() override;
};
