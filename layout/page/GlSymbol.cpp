/*
 * Makes placed symbols, links them with the score's symbols and draws them. attach fills a new
 * record, gives it to its line, reports it to the mark grid and the converter, and finally points
 * the score symbol at it; the destructor takes that pointer back. Lookups towards the score go
 * through the id, so a deleted symbol is simply not found. Drawing works from the record's own
 * entry, flags and start column.
 */
#include "layout/page/GlSymbol.h"

#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/BrailleDevice.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbolPool.h"
#include "layout/page/StaffMarkGrid.h"

#include "model/dictionary/DiWord.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"


GlSymbol::~GlSymbol()
{
    // A relayout destroys every placed symbol; the one it was made from is
    // found by its address among the part-measure's symbols before any
    // comparison of ids.
    const Score* score = CurrentScore::score();
    if (!score || !m_id.isSet())
        return;
    const ScPart* part = score->getPart(m_id.getMeasureNo(), m_id.getPartIndex());
    if (!part)
        return;
    if (m_madeFrom)
        for (const auto& symbol : part->getSymbols())
            if (symbol.get() == m_madeFrom) {
                // The link is cleared only while it still points here, since attach may have
                // linked the score symbol to a newer record in the meantime.
                if (symbol->m_layout == this) {
                    symbol->m_layout = nullptr;
                    return;
                }
                // The address may by now belong to a different symbol, so a mismatch still goes on
                // to the search by id.
                break;
            }
    if (Symbol* symbol = part->findSymbol(m_id); symbol && symbol->m_layout == this)
        symbol->m_layout = nullptr;
}

Symbol* GlSymbol::findSymbol() const
{
    const Score* score = CurrentScore::score();
    return score && m_id.isSet() ? score->findSymbol(m_id) : nullptr;
}

const Symbol* GlSymbol::getScoreSymbol() const
{
    return findSymbol();
}

int GlSymbol::centerX() const
{
    const int pitch = metrics().cellPitch;
    return m_start * pitch + pitch / 2;
}

GlSymbol& GlSymbol::attach(GlLayout& layout, GlLine& line, Symbol& symbol, const Symbol*& consumed)
{
    const int lineKind = line.getKind();
    GlSymbolPtr created = layout.symbolPool().make();
    // The reference is taken before the pointer is moved into the line's list, which owns the
    // record from then on.
    GlSymbol& placed = *created;
    placed.m_line = &line;
    placed.m_block = line.getBlock();
    placed.m_entry = symbol.m_word;
    placed.m_id = symbol.m_id;
    placed.m_madeFrom = &symbol;
    line.symbols().append(std::move(created), lineKind == GlLine::kHeaderLine && layout.isStaffPrintMode());
    // On a blank line the flags stay 0 and neither grid nor converter hears of the symbol.
    if (lineKind != GlLine::kBlankLine) {
        // Its flags, then the mark grid and, while the score is converted, the converter.
        Score* score = CurrentScore::score();
        ScPart* part = score ? score->getPart(placed.m_id.getMeasureNo(), placed.m_id.getPartIndex()) : nullptr;
        const bool changed = part && part->isChanged();
        std::int16_t flags = 0;
        if (changed)
            flags |= kChangedFlag;
        if (symbol.m_translate == 0)
            flags |= kNotTranslatedFlag;
        if ((symbol.m_output_mask & 1U) == 0)
            flags |= kNotOutputFlag;
        // The flags must be stored before takesStaffMarks reads them below. A symbol that is not
        // output in a changed part-measure gets 1 | 4 = 5.
        placed.m_flags = flags;
        // A music line reports each symbol to the grid; other lines report only translated ones of
        // an unchanged part-measure.
        if (lineKind == GlLine::kMusicLine || placed.takesStaffMarks())
            layout.markGrid().addSymbol(layout, line, placed, symbol);
        if (ScoreConverter* converter = score ? score->getConverter() : nullptr)
            if (LayoutConverter* hooks = layout_services::converter().get();
                hooks && part && !changed && symbol.m_translate != 0)
                hooks->convertAttribute(*converter, symbol, *part, consumed);
    }
    symbol.m_layout = &placed;
    return placed;
}

int GlSymbol::attachToBar(GlLayout& layout, GlLine& line, Symbol& symbol)
{
    // Stricter than the test in attach: the line must be a music line and the symbol must take
    // staff marks. The answer is 1 either way.
    if (line.getKind() == GlLine::kMusicLine && takesStaffMarks())
        layout.markGrid().addBarSymbol(layout, line, *this, symbol);
    return 1;
}

void GlSymbol::replayLineChange(GlLayout& layout, GlLine& line)
{
    // The score symbol is looked up afresh by id, as it may be gone by now. The flags from the
    // first placing are used again, and the converter is not called.
    Symbol* symbol = findSymbol();
    if (!symbol || line.getKind() == GlLine::kBlankLine)
        return;
    if (line.getKind() == GlLine::kMusicLine || takesStaffMarks())
        layout.markGrid().addSymbol(layout, line, *this, *symbol);
    attachToBar(layout, line, *symbol);
}

void GlSymbol::draw(GlLayout& layout, int y, int& column)
{
    if (layout.isStaffPrintMode() || !m_entry)
        return;
    if (layout.isBrailleOutput()) {
        BrailleDevice* device = layout.getDevice();
        // A symbol that is not output sends nothing and leaves column as it was; on the screen it
        // is still drawn, in another colour.
        if (!device || (m_flags & kNotOutputFlag))
            return;
        if (device->isTextMode())
            device->putWordText(*m_entry);
        else
            device->putWord(*m_entry, column);
        return;
    }
    const bool notTranslated = (m_flags & kNotTranslatedFlag) != 0;
    const bool notOutput = (m_flags & kNotOutputFlag) != 0;
    // The pair of both states has its own colour and so is tested first; 1 is the normal colour.
    const int color = notTranslated && notOutput ? 10 : notTranslated ? 8 : notOutput ? 9 : 1;
    layout.setTextColor(color);
    const int pitch = metrics().cellPitch;
    const std::string& braille = m_entry->braille;
    // Characters sit at cell centres: with a pitch of 20 and start 3, two cells are drawn at x 70
    // and 90. column plays no part here, only on the device.
    for (std::size_t i = 0; i < braille.size(); ++i)
        layout.drawChar(centerX() + static_cast<int>(i) * pitch, y, braille[i]);
    if (m_flags & kChangedFlag) {
        // 10 units below the cells whatever the zoom.
        const int x = m_start * pitch;
        // The underline runs from cell edge to cell edge: with that pitch, three cells from start
        // 2 give 40 to 100.
        layout.drawHLine(y + metrics().brailleFontHeight + 10, x, x + pitch * static_cast<int>(braille.size()));
    }
    // The colour stays set in the layout, so it is put back for whatever is drawn next.
    if (color != 1)
        layout.setTextColor(1);
}

void GlSymbol::drawAbbreviation(GlLayout& layout, int y)
{
    if (layout.isStaffPrintMode() || !m_entry || m_entry->key.empty())
        return;
    layout.drawText(m_start * metrics().cellPitch + 1, y, m_entry->key);
}

void GlSymbol::drawMark(GlLayout& layout)
{
    if (m_mark)
        m_mark->draw(layout);
}
