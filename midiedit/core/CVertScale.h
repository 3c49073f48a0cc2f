#pragma once

// The vertical half of a MIDI view's scale: rows of the list layout and the
// value mappings. Kind 0 (notes) is the piano roll's key scale; the other
// kinds, the 0 .. 128 and -64 .. +64 scales and their grids serve a value
// view. The value-kind table is shared by every view of the process.

#include "midiedit/core/CMothScale.h"

#include <array>
#include <span>

class CVertScale : public CMothScale {
public:
    static constexpr int kKindCount = 36;
    static constexpr int kNoteKind = 0;
    static constexpr int kCentsKind = 5;
    static constexpr int kLogKind = 8;

    // One row of the value-kind table. Reference and zoom index come twice:
    // the one the picture shows and the one requests change.
    struct ValueKind {
        int minimum = 0;
        int maximum = 0;
        int shownReference = 0;
        int newReference = 0;
        int zoomSteps = 1;
        int shownZoom = 0;
        int newZoom = 0;
        std::span<const int> zoomTable;
        int zoomValue(int index) const { return zoomTable.empty() ? 0 : zoomTable[static_cast<std::size_t>(index)]; }
    };

    // Back to the start-up table.
    static void resetValueKinds();
    static ValueKind& valueKindAt(int kind);

    int VertCenter() const override;
    int VertNote2Pix(int note, int centre) const override;
    int VertPix2Note(int y, int centre) const override;

    ValueKind& currentKind() const { return valueKindAt(valueKind); }

    int rowTop(int row) const;
    int rowAt(int y) const;
    int baseline() const;
    void setValueDensity();
    void setCenteredDensity();
    int valueToY(int value) const;
    int centeredToY(int value) const;
    int centsToY(int value, int centre) const;
    int yToCents(int y, int centre) const;
    int pixelsOfIndex(int index) const;
    int pixelsOfValue(double value) const;
    double valueOfPixels(int pixels) const;
    int valueToYLog(double value, int centre) const;
    double yToValueLog(int y, int centre) const;
    static double labelValueOfIndex(int index);
    // Request kinds 4 and 17 on the current kind's new values.
    void setValueOrigin(int value);
    void zoomValueScale(int delta);

    // The value scale at the left edge, the ruler band left alone.
    void drawVertScale(ScaleCanvas& canvas);
    // The note scale: a line and a label at every octave.
    virtual void DrawUserVScale(ScaleCanvas& canvas);
    void drawValueGrid(ScaleCanvas& canvas);
    void drawCenteredGrid(ScaleCanvas& canvas);
    void drawCentsGrid(ScaleCanvas& canvas);
    void drawLogGrid(ScaleCanvas& canvas);

    std::uint16_t valueKind = kNoteKind;
    double valueDensity = 0.0;
    double centeredDensity = 0.0;

protected:
    void drawGridLine(ScaleCanvas& canvas, int y, long label);
};
