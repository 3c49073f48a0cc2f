/*
 * Converts a double on construction or assignment and hands the result out as a tagQWORD, so
 * callers can pass plain numbers to the engine.
 */
#pragma once

// A value in the sequencer's signed 32.32 fixed-point form.

#include "libs/zetseq/ZetSeq32.h"

class CQWORD {
public:
    CQWORD() { D2Q(0.0); }
    CQWORD(double value) { D2Q(value); }
    CQWORD(const CQWORD&) = default;
    CQWORD& operator=(const CQWORD&) = default;
    virtual ~CQWORD();

    CQWORD& operator=(double value)
    {
        D2Q(value);
        return *this;
    }
    void D2Q(double value);
    operator tagQWORD() const { return m_q; }

private:
    tagQWORD m_q{};
};
