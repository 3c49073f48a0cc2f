#pragma once

// The builder of one measure of one part: it turns the translated symbols of
// the part-measure into staff marks in three passes. Pass A places note and
// rest heads and measures the bar; pass bar moves the heads to the steps of
// the finished measure; pass B dispatches every symbol by its dictionary kind
// to a handler that makes, places and links its marks. Signs written before
// the note they belong to wait in the pending list until the note is built.
//
// Coordinates are document units relative to the measure's drawn bar piece
// (x) and to the top staff line (y, growing downward).

#include "layout/draw/LayoutMetrics.h"
#include "layout/marks/GlMark_Note.h"
#include "layout/page/GlSymbol.h"
#include "layout/page/StaffMarkGrid.h"

#include "model/score/CurrentScore.h"
#include "model/score/Score.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DiWord;
class GlBar;
class GlMark;
class GlMark_Attr;
class GlMark_Note;
class ScPart;
class ScPartType;
struct SymbolID;

class GlMarkBuilder : public StaffMarkBuilder {
public:
    static constexpr int kUnset = -999;

    // Run flags.
    static constexpr int kRunText = 1;        // a kind-0 text run is open
    static constexpr int kInTuplet = 2;
    static constexpr int kLineChangeInRun = 4;
    static constexpr int kInTempo = 8;
    static constexpr int kRunPartName = 16;   // a kind-47 text run is open
    static constexpr int kRunPractice = 32;   // a kind-62 text run is open

    // The width words of the measure.
    enum Width { RepeatStartWidth, ClefWidth, TrailingClefWidth, KeyWidth, TimeWidth, RepeatEndWidth, XEnd, Spare };

    // What the dispatcher does with a symbol of pass B.
    enum class Route {
        None,
        OpenRun,
        CloseRun,
        AppendToRun,
        AppendKana,
        BottomText,
        Pending,
        StackedLetters,
        OctaveShiftEnd,
        PairedNote,
        FullNote,
        AdoptFirst,
        AdoptLast,
        AdoptTremolo,
        BetweenNotes,
        QuarterText,
        FullRest,
        SingleBar,
        DoubleBar,
        RepeatStartOrVolta,
        RepeatEnd,
        TempoText,
        Jump,
        MeasureRepeat,
        BreathText,
        LineChange,
        BeatGroup,
    };

    GlMarkBuilder();
    ~GlMarkBuilder() override;
    GlMarkBuilder(const GlMarkBuilder&) = delete;
    GlMarkBuilder& operator=(const GlMarkBuilder&) = delete;

    // The handler for a symbol of kind/row/column in a part of partKind.
    static Route routeOf(int kind, int row, int column, int partKind, bool beatGroup);

    void reset(GlLayout* layout, int measure, int part);

    // ---- the hooks of the line fill ----
    void clearLastNotes() override;
    void setRunningTotal(int total) override { m_keyX = total; }
    void afterMeasure() override;
    void addNoteMark(GlMark& mark) override;
    void finishMeasure() override;
    void layoutSpanningMarks() override;

    // ---- the passes ----
    int passA(GlLine& line, GlSymbol& placed, Symbol& symbol);
    int passBar(GlSymbol& placed);
    int passB(GlLine& line, GlSymbol& placed, Symbol& symbol);
    // Pass B without the bar: the handler of the symbol and the context texts.
    int dispatch(Symbol& symbol, GlSymbol& placed);

    // ---- the coordinate rules ----
    int xInMeasure(double step) const
    {
        const XScale& scale = xScale();
        return scale.span <= 0 ? 0 : static_cast<int>(scale.room * (step + 240) / scale.span + 0.5);
    }
    // The earliest start of a translated note or rest of the measure (0 or less).
    double minStartStep() const;
    int xOfStep(double step) const { return width(XEnd) == 0 ? 0 : xScale().left + xInMeasure(step); }
    static int yOfPitch(int index, int clef);
    int leadingX(int kind, const GlMark& mark);

    // Makes the mark class of the entry's kind, linked to placed when given;
    // null after an allocation failure (reported).
    static std::shared_ptr<GlMark> makeMark(const DiWord* entry, GlSymbol* placed);
    // makeMark for a mark placed alone holds: handed over without a copy of
    // the owning pointer (its count is atomic). Null after an allocation failure.
    static GlMark* makeOwnMark(const DiWord* entry, GlSymbol& placed);

    // The numerator and denominator of a time signature's notation text,
    // without the glyphs' spacers.
    static std::pair<std::string, std::string> timeSignatureHalves(const std::string& text);

    // ---- state the tests and the grid read ----
    int getMeasure() const { return m_measure; }
    int getPart() const { return m_part; }
    int isUntranslated() const { return m_untranslated; }
    int getRunFlags() const { return m_runFlags; }
    int getKeyX() const { return m_keyX; }
    int width(Width w) const { return m_widths[static_cast<std::size_t>(w)]; }
    void setWidth(Width w, int value)
    {
        m_widths[static_cast<std::size_t>(w)] = value;
        m_xScaleKnown = false;
    }
    void setSteps(double endStep, double minStart)
    {
        m_endStep = endStep;
        m_minStartStep = minStart;
        m_minStartKnown = true;
        m_xScaleKnown = false;
    }
    int leftMargin() const;
    int rightMargin() const;
    GlSymbol* currentNote() const { return m_currentNote; }
    void setCurrentNote(GlSymbol* note) { m_currentNote = note; }
    const std::vector<std::shared_ptr<GlMark>>& pending() const { return m_pending; }
    const std::vector<GlMark_Note*>& notes() const { return m_notes; }
    int beatGroupLength() const { return m_beatGroupLength; }
    GlBar* getBar() const { return m_bar; }

protected:
    // The handler of a route; a failure (0) ends the symbol's dispatch.
    virtual int handle(Route route, Symbol& symbol, GlSymbol& placed);

private:
    friend class GlMarkBuilderTestAccess;

    // What a note or rest carries, read once from its note state: the kinds
    // of its attached signs and whether it ends a slur, tie, phrase slur,
    // hairpin or glissando. Pass B asks every note for a dozen kinds, and
    // most notes carry none.
    class NoteSigns {
    public:
        // A set of kinds, one bit a kind.
        using Kinds = std::array<std::uint64_t, 2>;
        static constexpr int kKinds = 128;
        static constexpr Kinds kindsOf(std::initializer_list<int> kinds)
        {
            Kinds set{};
            for (const int kind : kinds)
                if (kind >= 0 && kind < kKinds)
                    set[static_cast<std::size_t>(kind) / 64] |= std::uint64_t{1} << (static_cast<unsigned>(kind) % 64);
            return set;
        }

        explicit NoteSigns(const Symbol& symbol);
        bool has(int kind) const
        {
            return kind >= 0 && kind < kKinds
                && ((m_kinds[static_cast<std::size_t>(kind) / 64] >> (static_cast<unsigned>(kind) % 64)) & 1U) != 0;
        }
        bool hasAny(const Kinds& kinds) const { return ((m_kinds[0] & kinds[0]) | (m_kinds[1] & kinds[1])) != 0; }
        bool any() const { return (m_kinds[0] | m_kinds[1]) != 0; }
        bool endsSpan() const { return m_endsSpan; }

    private:
        Kinds m_kinds{};
        bool m_endsSpan = false;
    };

    // The terms of xInMeasure, taken from the width words, the steps and the
    // staff space when first asked for after one of them changed: every note
    // and sign is placed through them.
    struct XScale {
        int left = 0;       // leftMargin()
        double room = 0;    // the width between the margins
        double span = 0;    // the steps of the measure, plus one beat
        int staffSpace = 0;
    };
    const XScale& xScale() const
    {
        if (!m_xScaleKnown || m_xScale.staffSpace != metrics().staffSpace)
            computeXScale();
        return m_xScale;
    }
    void computeXScale() const;

    // ---- context (inline: every pass asks for them for every symbol) ----
    Score* score() const { return CurrentScore::score(); }
    ScPart* partMeasure() const
    {
        Score* s = score();
        return s && m_measure >= 0 && m_part >= 0 ? s->getPart(m_measure, m_part) : nullptr;
    }
    ScPartType* partType() const
    {
        Score* s = score();
        return s && m_part >= 0 ? s->getPartType(m_part) : nullptr;
    }
    // The part type's kind and chord direction, read at reset as the measure's
    // steps and voices are: every note and bar asks for them.
    int partKind() const { return m_partKind; }
    int voiceOrder() const { return m_voiceOrder; }
    void readPartType();
    GlMark_Note* currentNoteMark() const { return noteMarkOf(m_currentNote); }
    static GlMark_Note* noteMarkOf(const GlSymbol* placed)
    {
        GlMark* mark = placed ? placed->getMark() : nullptr;
        return mark && mark->getKind() == eNote ? static_cast<GlMark_Note*>(mark) : nullptr;
    }
    bool isChordPart() const { return partKind() == 6; }

    // ---- pending marks ----
    int appendPending(const DiWord* entry, GlSymbol* placed, std::shared_ptr<GlMark>* made = nullptr);
    std::shared_ptr<GlMark> takePending(int kind, const DiWord* entry = nullptr, bool last = false);
    GlMark* findPending(int kind, bool last = false) const;
    int processPending();
    int adoptPending(int kind, GlSymbol& placed, bool last);
    void attachToBar(const std::shared_ptr<GlMark>& mark);

    // ---- pass A ----
    void measureWidths();
    int chooseDrawnPiece();
    void markEarlierBarsDrawn();
    // Another item of the grid; null outside it.
    GlMarkBuilder* itemAt(int measure, int part) const;
    void computeXEnd();
    // The width the staff print gave the measure.
    int printWidth(int measure) const;
    // The x of a bar line in the staff print: the widths of the measures of
    // its line up to the symbol's one.
    int printBarX(const GlSymbol& placed) const;

    // ---- notes, rests, chords, stems, beams, tuplets ----
    int noteHead(Symbol& symbol, GlSymbol& placed);
    int restHead(Symbol& symbol, GlSymbol& placed);
    int pairText(Symbol& symbol, GlSymbol& placed);
    int fullNote(Symbol& symbol, GlSymbol& placed);
    int pairedNote(Symbol& symbol, GlSymbol& placed);
    int fullRest(Symbol& symbol, GlSymbol& placed);
    int buildChordGroups();
    int layoutChordGroup(const std::vector<GlMark_Note*>& group);
    int collectGroupDots(const std::vector<GlMark_Note*>& group, int dots, std::vector<std::shared_ptr<GlMark>>& found);
    void placeGroupDots(const std::vector<GlMark_Note*>& group, const std::vector<std::shared_ptr<GlMark>>& dotMarks);
    int finishBeam(GlSymbol& placed);
    int tupletBookkeeping(Symbol& symbol, GlSymbol& placed);
    // duration: the symbol's getDuration(), read once by the head's maker.
    void stemRules(Symbol& symbol, GlMark_Note& mark, double duration);
    void beatGroupRule(Symbol& symbol, GlMark_Note& mark, double duration);
    int beamUnit(const Symbol& symbol) const;
    void closeBeatGroup();
    int clefOf(const Symbol& symbol) const;
    // The staff index of a pitch under the octave shift of the note's state.
    static int shiftedIndex(int shift, int octave, int step);
    int makeDots(Symbol& symbol, GlMark_Note& note);
    void reportNote(Symbol& symbol, GlSymbol& placed);

    // ---- spanning signs ----
    int spanningSigns(Symbol& symbol, GlSymbol& placed, const NoteSigns& signs);
    int slur(Symbol& symbol, GlSymbol& placed);
    int tie(Symbol& symbol, GlSymbol& placed);
    int phraseSlur(Symbol& symbol, GlSymbol& placed);
    int hairpin(Symbol& symbol, GlSymbol& placed);
    int glissando(Symbol& symbol, GlSymbol& placed);
    int betweenNotes(const std::shared_ptr<GlMark>& mark);
    int octaveShiftEnd(Symbol& symbol, GlSymbol& placed);
    int octaveShiftAtFinalBar(Symbol& symbol, GlSymbol& placed);
    int commonEnding(GlSymbol& sign, GlSymbol& start, GlSymbol& end);

    // ---- bars and repeats ----
    // Whether every part the staff print prints has a bar line in this measure.
    bool everyPrintedPartHasBarLine() const;
    int singleBar(GlSymbol& placed);
    int doubleBar(Symbol& symbol, GlSymbol& placed);
    int repeatStartOrVolta(Symbol& symbol, GlSymbol& placed);
    int placeRepeatStartOrVolta(GlMark& mark);
    int repeatEnd(Symbol& symbol, GlSymbol& placed);
    int placeRepeatEnd(GlMark& mark);
    int jump(Symbol& symbol, GlSymbol& placed);
    int measureRepeat(Symbol& symbol, GlSymbol& placed);
    void measureRepeatTexts(GlMark& mark, int middle);

    // ---- signs attached to notes ----
    int attachedSigns(Symbol& symbol, const NoteSigns& signs);
    int accidental(Symbol& symbol, const DiWord& sign, GlMark_Note& note);
    int graceSign(const DiWord& sign, GlMark_Note& note);
    int ornament(GlMark_Note& note);
    int tremolo(GlMark_Note& note, GlSymbol& placed);
    static int tremoloStrokes(GlMark& mark, GlMark_Note& note);
    int signAbove(const DiWord& sign, GlMark_Note& note);
    int articulations(Symbol& symbol, GlSymbol& placed);
    static bool carriesArticulation(const NoteSigns& signs);
    int chordSigns(Symbol& symbol, GlMark_Note& note, const NoteSigns& signs);
    int noteTexts(Symbol& symbol, GlMark_Note& note, int kind, const NoteSigns& signs);
    int adoptAttached(Symbol& symbol, int kind, const NoteSigns& signs);
    int stackedLetters(Symbol& symbol, GlSymbol& placed);

    // ---- clefs, signatures, texts, tempo, beat groups ----
    int placeClef(GlMark& mark);
    int placeKeySignature(GlMark& mark);
    int placeTimeSignature(GlMark& mark);
    int placeRunText(GlMark& mark, bool practice);
    int bottomText(Symbol& symbol, GlSymbol& placed);
    int openRun(Symbol& symbol, GlSymbol& placed, int flag);
    int closeRun(GlSymbol& placed, int flag);
    int appendToRun(Symbol& symbol, GlSymbol& placed, bool kana);
    int tempoText(Symbol& symbol, GlSymbol& placed);
    int quarterText(Symbol& symbol, GlSymbol& placed);
    int breathText(Symbol& symbol, GlSymbol& placed);
    // The texts a symbol's context adds to its mark, run after every
    // dispatched symbol: each of the two below where its context holds.
    int contextTexts(Symbol& symbol, GlSymbol& placed);
    int fifthContextText(GlSymbol& placed);
    int entry61Text(GlSymbol& placed);
    // The nearest earlier translated symbol of the symbol's part-measure (as
    // prevTranslatedSymbolOf finds it), looked for from the symbol pass B
    // asked for last: pass B takes a measure's symbols in order, so each
    // measure is walked once instead of once for every symbol.
    Symbol* previousTranslated(const Symbol& symbol);
    int beatGroup(Symbol& symbol, GlSymbol& placed);

    // Walks back over the placed symbols of the part's lines from the column
    // before placed; visit answers true to stop. Bounded by the part's lines.
    template <class Visit>
    void walkBack(GlSymbol& placed, Visit visit) const;

    GlLayout* m_layout = nullptr;
    GlMark* m_tremoloChain = nullptr;
    int m_textX = 0;
    int m_keyX = 0;
    int m_untranslated = 1;
    int m_measure = kUnset;
    int m_part = kUnset;
    double m_endStep = 0;
    mutable double m_minStartStep = 0;
    mutable bool m_minStartKnown = true;
    mutable XScale m_xScale;
    mutable bool m_xScaleKnown = false;
    int m_voiceCount = 0;
    int m_partDivision = 0;
    int m_partKind = 0;
    int m_voiceOrder = 0;
    GlSymbol* m_currentNote = nullptr;
    GlSymbol* m_previousNote = nullptr;
    GlSymbol* m_measureRepeatHead = nullptr;
    int m_runFlags = 0;
    std::vector<std::shared_ptr<GlMark>> m_pending;
    std::vector<GlSymbol*> m_tupletNotes;
    bool m_hasTupletNotes = false;
    const DiWord* m_headEntry = nullptr;
    std::array<GlSymbol*, 4> m_beatGroup{};
    int m_beatGroupLength = 0;
    int m_beatGroupUnit = 0;
    std::array<int, 8> m_widths{};
    GlBar* m_bar = nullptr;
    std::vector<GlMark_Note*> m_notes;
    // The chord being gathered by buildChordGroups, kept for its storage.
    std::vector<GlMark_Note*> m_chordGroup;
    GlMark_Note* m_beamStart = nullptr;
    std::vector<GlMark_Note*> m_beamGroup;
    std::vector<GlMark*> m_jumps;
    // Where in its part-measure the symbol previousTranslated found last stands.
    std::size_t m_symbolCursor = 0;
    // Whether afterMeasure has work: pass B met a note carrying an
    // articulation or a sign between notes (most measures have neither).
    bool m_afterMeasureWork = false;
};
