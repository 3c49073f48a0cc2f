// Staff notation printed in ink from a score made as a new user makes one: the
// new-score wizard's title, key, time and tempo, then music typed sign by sign
// (a tie across a bar line, a slur, the final bar line) and translated. The
// page is drawn on the recording canvas, and into a PDF and a PNG in the build
// folder for a look.

#include "AppFixture.h"

#include "app/documents/CDotwenDoc.h"
#include "app/output/InkPrinters.h"
#include "app/output/QtInkPrinters.h"
#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "app/shell/CMainFrame.h"
#include "dialogs/newscore/NewScoreDialogs.h"
#include "dialogs/tables/SignatureLists.h"
#include "layout/LayoutRoomServices.h"
#include "layout/page/GlLine.h"
#include "model/lines/ScSPrinterLayout.h"
#include "model/score/Score.h"
#include "platform/gdi/QtDrawContext.h"
#include "platform/gdi/RecordingDrawContext.h"
#include "translate/engine/Trans.h"

#include "support/FakePrinterPages.h"
#include "support/RenderFolder.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <climits>

namespace {

using gdi::DrawCall;

constexpr int kTranslate = 42477;

// The wizard's pages as a user fills them: a title, three sharps, 3/4 and a tempo mark.
class FilledWizard : public NewScoreDialogs {
public:
    int fileStart() override { return kChoiceNew; }
    EditStart editStart(bool) override
    {
        EditStart answer;
        answer.language = 0;
        EditStartValues values;
        values.language = 0;
        values.keyCode = keySignatureFromIndex(4);
        values.timeColumn = timeSignatureFromIndex(8);
        values.tempoNoteValue = 2;
        values.tempoBpm = 96;
        values.brailleTitle = "song";
        answer.values = values;
        return answer;
    }
    FileNew fileNew() override { return {}; }
};

class StaffNotationPrintTest : public AppFixture {
protected:
    // A new score from the wizard, three measures of 3/4 typed into it and
    // translated: C half, D quarter tied over the bar line to D quarter,
    // E slurred from it, F quarter; G half, G quarter and the final bar line.
    void startOnTypedMusic()
    {
        ASSERT_TRUE(start());
        ASSERT_TRUE(app->scoreFrame);
        view = app->scoreFrame->scoreView();
        ASSERT_NE(view, nullptr);
        view->resize(800, 600);
        caretToLine(*view, GlLine::kMusicLine);
        struct Sign {
            int kind, row, column;
        };
        const Sign music[] = {
            {eDOctave, 0, 4}, {eDNote, 0, 1}, {eDNote, 1, 2}, {eDTie, 0, 0}, {eDBarLine, 0, 0},
            {eDNote, 1, 2}, {eDSlur, 0, 0}, {eDNote, 2, 2}, {eDNote, 3, 2}, {eDBarLine, 0, 0},
            {eDNote, 4, 1}, {eDNote, 4, 2}, {eDEndLine, 0, 1},
        };
        for (const Sign& sign : music)
            ASSERT_TRUE(view->trans().inputSymbol(&score(), view->caret(), sign.kind, sign.row, sign.column));
        app->mainFrame()->runCommand(kTranslate);
        score().getSPrinterLayout().m_print_mode = 1;
    }
    Score& score() { return *app->scoreDocument->score; }

    // Prints the first page of the staff print onto the canvas.
    void printFirstPage(gdi::DrawContext& dc)
    {
        InkPrintInfo info;
        info.preview = true;
        ASSERT_TRUE(view->OnPreparePrinting(info));
        info.currentPage = 1;
        view->OnPrepareDC(info);
        view->OnPrint(dc, info);
        view->OnEndPrinting(info);
    }

    FilledWizard wizard;
    seams::ServiceSlot<NewScoreDialogs>::Scoped wizardGuard{NewScoreDialogs::slot, &wizard};
    FakePrinterPages printerPages;
    seams::ServiceSlot<PrinterPages>::Scoped printerGuard{layout_services::printer(), &printerPages};
    CDotwenView* view = nullptr;
};

TEST_F(StaffNotationPrintTest, TheHeaderPrintsItsTextsAndTheStaffStopsAtTheFinalBarLine)
{
    startOnTypedMusic();
    gdi::RecordingDrawContext page(true);
    printFirstPage(page);

    // The header: the title and the tempo, and nothing for the braille's
    // blank cells (the key and time stand on the staff).
    std::string texts;
    for (const DrawCall& call : page.callsOf(DrawCall::Kind::Text))
        texts += call.text;
    EXPECT_NE(texts.find("song"), std::string::npos) << texts;
    EXPECT_NE(texts.find("96"), std::string::npos) << texts;
    EXPECT_EQ(texts.find("＿"), std::string::npos) << texts;

    // The staff lines end where the last bar line (the final one) stands.
    int staffEnd = INT_MIN;
    int lastBar = INT_MIN;
    for (const DrawCall& call : page.callsOf(DrawCall::Kind::Line)) {
        const gdi::Point from = call.points[0];
        const gdi::Point to = call.points[1];
        if (from.y == to.y)
            staffEnd = std::max({staffEnd, from.x, to.x});
        else if (from.x == to.x)
            lastBar = std::max(lastBar, from.x);
    }
    for (const DrawCall& call : page.callsOf(DrawCall::Kind::Rectangle))
        lastBar = std::max(lastBar, call.rect.right);
    ASSERT_GT(lastBar, INT_MIN);
    EXPECT_LE(staffEnd, lastBar);
    EXPECT_GE(staffEnd, lastBar - 20);

    // For a look: the page as a PDF and as a picture.
    const std::filesystem::path pdf = renderFolder() / "staff-notation-print.pdf";
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        QPainter painter(&printer);
        gdi::QtDrawContext dc(painter, gdi::QtDrawContext::pixelsPerUnitOf(printer), true);
        printFirstPage(dc);
    }
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

} // namespace
