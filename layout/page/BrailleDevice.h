#pragma once

// A braille output that the layout paints into instead of a drawing context:
// an embosser on a parallel or serial port or a braille text file. The layout
// hands it the dictionary entry of every output symbol, line by line.

class DiWord;

class BrailleDevice {
public:
    // Output kinds of the layout.
    static constexpr int kParallelPrinter = 0;
    static constexpr int kSerialPrinter = 1;
    static constexpr int kNabccFile = 2;

    virtual ~BrailleDevice() = default;

    virtual int outputKind() const = 0;
    // In text mode each entry goes out as its name instead of its cells.
    virtual bool isTextMode() const = 0;
    virtual void putByteOrderMark() = 0;
    // Emits the entry's cells, advancing column.
    virtual void putWord(const DiWord& entry, int& column) = 0;
    virtual void putWordText(const DiWord& entry) = 0;
};
