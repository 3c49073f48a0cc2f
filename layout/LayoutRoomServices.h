#pragma once

// What the layout needs of the rooms above it: the score view it paints for,
// the score-to-MIDI converter that places song records while symbols are
// placed, the progress dialog of the score view that counts embossed lines,
// and the default printer that sizes ink-printed pages. The view is handed to each layout root; the others are services that
// the application installs in their slots at start-up (tests install fakes).

#include "platform/gdi/DrawContext.h"
#include "platform/seams/ServiceSlot.h"

#include <string>

class ScoreConverter;
class FileProgress;
class GlSymbol;
class ScPart;
class Symbol;

// The score view as the layout paints it.
class GlView {
public:
    virtual ~GlView() = default;

    // Document point to logical point (the drawing context's units): with the
    // origin, the view's scroll origin is added. False for a point outside the
    // logical range, which is then not drawn.
    virtual bool docToLogical(gdi::Point& point, bool withOrigin) const = 0;
    // The client area in document coordinates.
    virtual gdi::Rect clientDocRect() const = 0;
    // The display switches of the view.
    virtual bool showRules() const = 0;
    virtual bool showStaff() const = 0;
    virtual bool showAbbreviations() const = 0;
    // True while the view prepares or prints staff notation alone.
    virtual bool isStaffPrintMode() const = 0;
    // The caret's line number and cell column.
    virtual int caretLine() const = 0;
    virtual int caretColumn() const = 0;
};

// The score-to-MIDI converter's hooks that the layout calls while the score
// is being converted (the score's converter is set).
class LayoutConverter {
public:
    virtual ~LayoutConverter() = default;

    // Writes the song records of one non-note symbol; may set consumed to the
    // last symbol of a group it used together.
    virtual void convertAttribute(ScoreConverter& converter, Symbol& symbol, ScPart& part, const Symbol*& consumed) = 0;
    virtual void setNoteNotation(ScoreConverter& converter, Symbol& symbol, GlSymbol& placed, int value) = 0;
    virtual void setRestNotation(ScoreConverter& converter, Symbol& symbol, GlSymbol& placed) = 0;
    virtual void setBeamNotation(ScoreConverter& converter, GlSymbol& placed, int position, int count, int stemKind) = 0;
    virtual void endBeamGroup(ScoreConverter& converter, GlSymbol& placed) = 0;
};

// The default printer as ink printing sizes its pages.
class PrinterPages {
public:
    // The printable page, in millimetres, that ink printing lays out for when
    // no default printer answers, so that the print dialog can still offer
    // another printer or a PDF file.
    static constexpr gdi::Size kNoPrinterPageMm{199, 286};

    virtual ~PrinterPages() = default;

    // The printable size of the default printer's page in millimetres; false
    // when no device context can be made for it.
    virtual bool defaultPageSizeMm(gdi::Size& size) = 0;
    // Reads the printer defaults again (before a second try).
    virtual void reloadDefaults() = 0;
};

// Where the layout reports what it could not draw (an octave shift without
// its end). The layout runs after every edit, so it reports each notice once
// and never waits for an answer.
class LayoutNotices {
public:
    virtual ~LayoutNotices() = default;
    virtual void notice(const std::string& text) = 0;
};

namespace layout_services {

// The converter hooks; empty until the MIDI room installs them.
seams::ServiceSlot<LayoutConverter>& converter();
// The progress dialog of the score view; empty when none is shown.
seams::ServiceSlot<FileProgress>& progress();
// The default printer; empty when the program has no printer support.
seams::ServiceSlot<PrinterPages>& printer();
// The notices of the staff notation; empty when nobody listens.
seams::ServiceSlot<LayoutNotices>& notices();

} // namespace layout_services
