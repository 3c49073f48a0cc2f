#pragma once

// What the score model asks of the braille page layout and the staff
// notation (layout room): the layout metrics, the staff metric that places
// staff items, the staff mark drawn for a placed symbol, and the braille line
// that holds a symbol. The layout room registers its implementation at
// start-up; until then a neutral default answers (no layout, no marks).

#include "model/symbols/SymbolID.h"

#include <optional>

class GlSymbol;
class Score;
class Symbol;

// The staff-notation mark of a beat group, as a symbol's description shows it.
struct BeatGroupMarkInfo {
    SymbolID linkedNote;   // the note the group is bound to; serial 0 = none
    int startStep = 0;     // from the beginning of the measure, 480 to a quarter note
    int lengthSteps = 0;
};

class LayoutServices {
public:
    virtual ~LayoutServices() = default;

    // Sets the layout metrics to their defaults at zoom 1.0.
    virtual void resetMetrics() = 0;
    // The staff layout's base metric in pixels at the current zoom.
    virtual int staffBaseMetric() const = 0;
    // The mark of a placed symbol when it is a beat-group mark.
    virtual std::optional<BeatGroupMarkInfo> beatGroupMarkOf(const GlSymbol& placed) const = 0;
    // The score symbol behind the last placed symbol of the braille line that
    // holds `symbol`; null when no line holds it.
    virtual const Symbol* lastSymbolOfLine(const Score& score, const Symbol& symbol) const = 0;

    static LayoutServices& get();
    // Registers the services (not owned); null restores the neutral default.
    static void install(LayoutServices* services);
};
