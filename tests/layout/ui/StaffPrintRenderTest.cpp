// Prints the first page of a staff print (two parts laid out by the print
// layout, staves and a few notes, a slur, a hairpin, a tuplet and an octave
// shift placed by hand as the mark builder would) through the QPainter canvas
// into a PDF and a PNG in the build folder, for a look.

#include "layout/LayoutFixture.h"

#include "layout/marks/GlMark_Note.h"
#include "layout/marks/GlMark_Spanning.h"
#include "layout/marks/GlMark_Staff.h"
#include "layout/print/FineLayout.h"
#include "layout/print/GlPrintPager.h"

#include "model/lines/ScLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/state/SNoteAttrMode.h"
#include "model/symbols/Symbol.h"
#include "platform/gdi/QtDrawContext.h"
#include "support/FakePrinterPages.h"
#include "support/RenderFolder.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <filesystem>

namespace {

using codes::BarLine;
using codes::LineChange;

// Distance between two staff lines in layout units. Five lines span 4 * 16 = 64, and the note
// heights in the test are derived from the same value.
constexpr int s = 16;

class StaffPrintRenderTest : public LayoutTest {
protected:
    // Lays the score out for staff print and builds the layout root over it.
    GlLayout& layOutForPrint()
    {
        // Clears only the lowest flag bit and keeps the others, before layout() runs. getPart may
        // give null for a measure and part, so gaps are skipped.
        Score& score = builder->score();
        for (int m = 0; m < score.getMeasureCount(); ++m)
            for (int p = 0; p < score.getPartCount(); ++p)
                if (ScPart* part = score.getPart(m, p))
                    part->setFlags(part->getFlags() & ~1U);
        builder->layout();
        // Takes fine by reference and has to run before the root is given that same object. A
        // result other than 1 is reported, but the root is still built.
        EXPECT_EQ(layoutForPrint(score, fine, 1, 4, 0, 2), 1);
        view.staffPrint = true;
        root = std::make_unique<GlLayout>(&view);
        root->setFineLayout(&fine);
        // The document gets a plain pointer while the fixture's root owns the layout, so the
        // returned reference ends when root is replaced.
        document.layout = root.get();
        root->relayout();
        return *root;
    }
    // Five staff lines across the print line, as a staff mark of the line.
    void addStaff(GlL_Music& line)
    {
        auto staff = std::make_shared<GlMark_Staff>();
        staff->m_line = &line;
        // The lines start at -leftAreaWidth, so x = 0 is where the left area ends. They lie at y =
        // 0, 16, 32, 48 and 64.
        for (int i = 0; i < 5; ++i)
            staff->addElem(std::make_unique<GlM_Line>(-fine.leftAreaWidth(), i * s,
                                                      fine.getLineWidth() - fine.leftAreaWidth(), i * s));
        line.marks().append(staff);
    }
    // Builds a note head from a glyph string at (x, y) and ties it to its symbol and bar. The
    // string is added before the bounds are computed, and the stem is laid out once its kind is
    // set.
    std::shared_ptr<GlMark_Note> addNote(GlSymbol& placed, GlBar& bar, int x, int y, int stemKind, const char* head)
    {
        auto mark = std::make_shared<GlMark_Note>();
        mark->m_symbol = &placed;
        mark->m_word = placed.getEntry();
        auto string = std::make_unique<GlM_String>(head);
        string->setPos(x, y);
        mark->addElem(std::move(string));
        mark->setStemKind(stemKind);
        mark->computeBounds();
        mark->layoutStem();
        mark->m_pieceIndex = 0;
        mark->setBar(&bar);
        placed.setMark(mark);
        return mark;
    }

    // Declared before the guard and therefore destroyed after it, so the fake outlives its stay in
    // the service slot.
    FakePrinterPages printer;
    seams::ServiceSlot<PrinterPages>::Scoped printerGuard = layout_services::printer().scopedInstall(printer);
    FineLayout fine;
};

TEST_F(StaffPrintRenderTest, APrintedStaffPageRendersToPdfAndPng)
{
    // Two parts: in four equal measures the first part gets four notes and the second a single
    // entry, then an empty measure follows.
    makeScore({0, 0});
    for (int m = 0; m < 4; ++m)
        builder->measure({{codes::note(4, 3), codes::note(5, 3), codes::note(6, 3), codes::note(1, 2), BarLine,
                           LineChange},
                          {codes::note(0, 1), BarLine, LineChange}});
    builder->measure({{}, {}});
    GlLayout& layout = layOutForPrint();
    ASSERT_FALSE(layout.pages().empty());
    const GlPage& page = *layout.pages().front();
    ASSERT_GE(page.getLineCount(), 2);

    std::vector<std::shared_ptr<GlMark>> keep;
    // Only music lines get a staff. The kind check is also what makes the downcast valid.
    for (int j = 0; j < page.getLineCount(); ++j)
        if (GlLine* line = page.getLine(j); line && line->getKind() == GlLine::kMusicLine)
            addStaff(static_cast<GlL_Music&>(*line));
    // The notes of the first measure of the first part.
    GlLine& first = *page.getLine(0);
    GlBar& bar = *layout.findBar(0, 0);
    // The notes refer to piece 0 of this bar, so the piece gets its line and x = 0 before they are
    // made.
    GlBarPiece& piece = *bar.getPiece(0);
    piece.x = 0;
    piece.line = &first;
    piece.drawnSteps = 0;
    // Width to the right of the left area. The notes stand a tenth of it apart: a width of 1800
    // would put them at x = 60, 240, 420 and 600.
    const int width = layout.getPrintLineWidth() - layout.getLeftAreaWidth();
    std::vector<std::shared_ptr<GlMark_Note>> notes;
    // The heights are 48, 40, 32 and 16. Staff lines lie at multiples of 16, so only 40 falls
    // between two of them.
    const int heads[] = {3 * s, 5 * s / 2, 2 * s, s};
    for (int i = 0; i < 4; ++i)
        notes.push_back(addNote(*first.getSymbol(i), bar, 60 + i * width / 10, heads[i],
                                i < 3 ? GlMark_Note::kStemUp : GlMark_Note::kStemDown, i < 3 ? "oeE" : "o"));
    std::vector<GlSymbol*> group{first.getSymbol(0), first.getSymbol(1), first.getSymbol(2)};
    auto triplet = std::make_shared<GlMark_Triplet>();
    triplet->m_symbol = group[0];
    triplet->setNote(notes[0].get());
    triplet->setNotes(group, 3, 3);
    triplet->layout();
    auto slur = std::make_shared<GlMark_Slur>();
    slur->setNotes(notes[0].get(), notes[3].get());
    slur->layout();
    auto cres = std::make_shared<GlMark_Cres>();
    cres->m_symbol = group[0];
    cres->setNotes(notes[0].get(), notes[3].get(), 0);
    cres->layout();
    // The octave mark is given just its two end notes. The -8 goes into the note state of the
    // score's first symbol, before the mark is laid out.
    builder->score().getPart(0, 0)->getSymbol(0)->getNoteState()->m_octave_sign = -8;
    auto octave = std::make_shared<GlMark_OctaveShift>();
    octave->setNotes(notes[0].get(), notes[3].get());
    octave->layout();
    // The element type is spelled out because the four pointers differ in type and have to convert
    // to the base mark.
    for (const auto& mark : std::initializer_list<std::shared_ptr<GlMark>>{triplet, slur, cres, octave})
        bar.addMark(mark);

    // The pager must be created before it is fetched and turned to a page. Pages count from 1.
    ASSERT_EQ(layout.createPrintPager(), 1);
    auto& pager = static_cast<GlPrintPager&>(*layout.getPrintPager());
    EXPECT_EQ(pager.countPages(), 1);
    pager.gotoPage(1);
    pager.setPageNumber(1);

    // PDF: one A4 page in tenths of a millimetre.
    const std::filesystem::path pdf = renderFolder() / "staff-print-page.pdf";
    {
        // The painter is declared after the writer and so destroyed first. Leaving the block
        // finishes the file before its size is read.
        QPdfWriter writer(QString::fromStdString(pdf.string()));
        writer.setPageSize(QPageSize(QPageSize::A4));
        // 254 dots per 25.4 mm make 10 dots per millimetre.
        writer.setResolution(254);
        QPainter painter(&writer);
        gdi::QtDrawContext dc(painter, gdi::QtDrawContext::pixelsPerUnitOf(writer), true);
        layout.draw(dc);
    }
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);

    // Pixels per layout unit. A paper 2100 units wide would give an image of 840 pixels.
    constexpr double kScale = 0.4;
    const gdi::Size paper = fine.paperSize();
    QImage image(static_cast<int>(paper.cx * kScale), static_cast<int>(paper.cy * kScale), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        gdi::QtDrawContext dc(painter, kScale, true);
        layout.draw(dc);
    }
    EXPECT_TRUE(image.save(QString::fromStdString((renderFolder() / "staff-print-page.png").string())));
    // The top staff line of the first part is drawn across the page.
    const int y = static_cast<int>((metrics().topMargin + staffTopOf(first)) * kScale);
    // Counts dark pixels in the rows y - 1 to y + 1, because scaling and rounding can shift the
    // line by a pixel. One column can add up to three, and rows outside the image are skipped.
    int dark = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int dy = -1; dy <= 1; ++dy)
            if (y + dy >= 0 && y + dy < image.height() && qGray(image.pixel(x, y + dy)) < 160)
                ++dark;
    EXPECT_GT(dark, image.width() / 2);
}

} // namespace
