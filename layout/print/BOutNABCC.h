#pragma once

// A NABCC braille text file: cells as their NABCC characters (letters in upper
// case, the blank cell a space), a newline at each line end, and each page
// filled up to its lines per page with newlines. The stream is the file's
// text stream, which stores each newline as CR LF.

#include "layout/print/BPrinter.h"

#include <cstdint>

class BOutNABCC : public BPrinter {
public:
    int outputKind() const override { return kNabccFile; }
    int openTextFile(BrailleOutputStream* stream, const ScBPrinterLayout* layout) override;
    int putCell(char character) override;
    // A newline unless the text already ends with a line or page end.
    int close() override;

    // The last cell index put; before any, a cell that ends nothing.
    std::uint16_t lastCellIndex = 0;
};
