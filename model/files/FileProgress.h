#pragma once

// The progress shown while a score file is read or written: a count of units
// up to a total. The view's progress dialog implements it; a probe or a
// backup may run without one.

class FileProgress {
public:
    virtual ~FileProgress() = default;

    // Sets the total and a step of one unit.
    virtual void setTotal(int units) = 0;
    // Back to position 0.
    virtual void reset() = 0;
    // Announces that many further units; the position is scaled to them.
    virtual void rescale(int units) = 0;
    // One step on, never beyond the total.
    virtual void step() = 0;
};
