// Ink printing of the score view: the print layout command, printing and the
// print preview, and the print job's steps (preparation with the staff print
// layout and the pager, positioning each printed page, drawing it, and the
// end that gives the braille view back).

#include "app/common/ApplicationShell.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/output/InkPrinters.h"
#include "app/output/QtInkPrinters.h"
#include "layout/LayoutStrings.h"
#include "model/score/ScoreUtilities.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/GlLayout.h"
#include "layout/print/FineLayout.h"
#include "layout/print/GlPrintPager.h"
#include "model/lines/ScSPrinterLayout.h"
#include "model/score/Score.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <QScrollBar>

namespace print_strings {
namespace {

constexpr platform::StringEntry kStrings[] = {
    {kTooManyTracks,
     "1段のトラック数が多すぎて、五線譜印刷できません。\n墨字印刷の設定でハードコピーにするか、印刷するトラックを減らしてください。",
     "Too many Tracks to print. Select Tracks to print at once."},
    {kCommandFailed, "コマンドの実行に失敗しました。", "Command failed."},
};

} // namespace

void registerStrings()
{
    platform::StringTable::registerStrings(kStrings);
}

} // namespace print_strings

namespace {

constexpr int kStaffPrint = 1;
constexpr int kPrintDirectCommand = 57608;
constexpr int kPrintPreviewCommand = 57609;

} // namespace

// ---- commands ----

bool CDotwenView::editPrintLayout()
{
    ScSPrinterLayout& layout = score()->getSPrinterLayout();
    PrintLayoutChoice choice{layout.m_print_mode, layout.m_auto_measures, layout.m_measures_per_line,
        layout.m_auto_systems, layout.m_systems_per_page};
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->printLayout(choice) : DialogOutcome::NotAvailable))
        return false;
    layout.m_print_mode = choice.printMode;
    layout.m_auto_measures = choice.autoMeasures;
    layout.m_measures_per_line = choice.measuresPerLine;
    layout.m_auto_systems = choice.autoSystems;
    layout.m_systems_per_page = choice.systemsPerPage;
    return true;
}

void CDotwenView::onPrintLayout(const ScoreCommand&)
{
    editPrintLayout();
}

void CDotwenView::printPreviewWithLayout()
{
    if (editPrintLayout())
        runCommand(kPrintPreviewCommand);
}

void CDotwenView::onPrintPreview(const ScoreCommand&)
{
    if (!checkRepeatsForStaffPrint())
        return;
    InkPrintInfo info;
    info.preview = true;
    if (!OnPreparePrinting(info))
        return;
    bool settings = false;
    const bool shown = inkPrinters().preview(
        info.maxPage, [this, &info](InkPageSink& sink) { printPages(sink, info, 1, info.maxPage); }, settings);
    OnEndPrinting(info);
    if (!shown) {
        platform::MsgBox::show(platform::StringTable::load(print_strings::kCommandFailed));
        return;
    }
    viewport()->update();
    if (settings)
        printPreviewWithLayout();
}

void CDotwenView::onPrint(const ScoreCommand& command)
{
    speak("墨字印刷", "print in ink", keyInquiry);
    if (keyInquiry) {
        keyInquiry = 0;
        viewport()->update();
        return;
    }
    if (!checkRepeatsForStaffPrint())
        return;
    if (ApplicationShell* application = app())
        application->setPreviewActive(0);
    m_pin.stop();
    const int x = horizontalScrollBar()->value();
    const int y = verticalScrollBar()->value();
    filePrint(command.id == kPrintDirectCommand);
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    m_pin.restart(m_caret.get());
    viewport()->update();
}

// ---- the print job ----

InkPrinters& CDotwenView::inkPrinters() const
{
    return m_inkPrinters ? *m_inkPrinters : QtInkPrinters::system();
}

int CDotwenView::filePrint(bool direct)
{
    InkPrintInfo info;
    info.direct = direct;
    if (!OnPreparePrinting(info))
        return 0;
    const int printed = printPages(*info.sink, info, info.fromPage, info.toPage);
    OnEndPrinting(info);
    return printed;
}

int CDotwenView::printPages(InkPageSink& sink, InkPrintInfo& info, int first, int last)
{
    int printed = 0;
    for (int page = first; page <= last; ++page) {
        info.currentPage = page;
        const gdi::Point offset = OnPrepareDC(info);
        gdi::DrawContext* dc = sink.beginPage(offset);
        if (!dc)
            break;
        OnPrint(*dc, info);
        ++printed;
    }
    return printed;
}

bool CDotwenView::OnPreparePrinting(InkPrintInfo& info)
{
    Score* current = score();
    if (!current || !m_layout)
        return false;
    const ScSPrinterLayout& print = current->getSPrinterLayout();
    if (print.m_print_mode == kStaffPrint) {
        staffPrintMode = 1;
        m_savedStaffShown = staffShown;
        staffShown = 1;
        fineLayout = std::make_unique<FineLayout>();
        if (!layoutForPrint(*current, *fineLayout, print.m_auto_systems, print.m_systems_per_page,
                            print.m_auto_measures, print.m_measures_per_line)) {
            abandonStaffPrint();
            return false;
        }
        if (!fineLayout->fitsPage()) {
            platform::MsgBox::show(platform::StringTable::load(print_strings::kTooManyTracks));
            abandonStaffPrint();
            return false;
        }
        m_layout->setFineLayout(fineLayout.get());
        m_layout->setMusicFontHeight(-(2 * metrics().staffSpace + fineLayout->getRowHeight() / 2));
        m_caret->savePosition(0, 0);
        m_layout->relayout();
        // The window shows what is about to print, from its top, while the
        // user is asked (the print command scrolls back afterwards).
        updateScrollSizes();
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
        viewport()->update();
    } else {
        staffPrintMode = 0;
    }

    // Without a default printer the pages are those of the default page, so
    // that the print dialog can still print them elsewhere or into a PDF.
    if (staffPrintMode && fineLayout->usesDefaultPage())
        platform::MsgBox::show(layout_strings::load(layout_strings::kSetPrinter));
    if (!m_layout->createPrintPager()) {
        abandonStaffPrint();
        return false;
    }
    info.maxPage = 1;
    if (GlPrintPager* pager = printPager()) {
        pager->setTitle(m_document.getTitle());
        info.maxPage = pager->countPages();
    }
    info.fromPage = 1;
    info.toPage = info.maxPage;
    if (info.preview)
        return true;
    info.sink = inkPrinters().choosePrinter(info.maxPage, info.direct, info.fromPage, info.toPage);
    if (!info.sink) {
        endPrinting();
        return false;
    }
    return true;
}

gdi::Point CDotwenView::OnPrepareDC(InkPrintInfo& info)
{
    GlPrintPager* pager = printPager();
    if (!pager)
        return {0, 0};
    pager->gotoPage(info.currentPage);
    return {pager->getXOffset(), pager->getYOffset()};
}

void CDotwenView::OnPrint(gdi::DrawContext& dc, InkPrintInfo& info)
{
    if (GlPrintPager* pager = printPager())
        pager->setPageNumber(info.currentPage);
    m_layout->draw(dc);
}

void CDotwenView::OnEndPrinting(InkPrintInfo&)
{
    endPrinting();
}

void CDotwenView::endPrinting()
{
    if (staffPrintMode) {
        endStaffPrint();
        if (Score* current = score())
            current->updateLineLayout(-2);
        m_caret->savePosition(0, 0);
        m_layout->relayout();
        m_caret->restorePosition();
        updateScrollSizes();
    }
    m_layout->deletePrintPager();
}

void CDotwenView::endStaffPrint()
{
    staffPrintMode = 0;
    m_layout->setFineLayout(nullptr);
    fineLayout.reset();
    staffShown = m_savedStaffShown;
    // The print sized the music font to its staves; the view's staves take
    // the font of its own metrics again.
    m_layout->createFonts();
}

// The print layout may already have rewritten the score's line layout into
// printed systems: the braille lines are made again, so that nothing of the
// abandoned print stays in the view.
void CDotwenView::abandonStaffPrint()
{
    if (!staffPrintMode)
        return;
    endStaffPrint();
    if (Score* current = score())
        current->updateLineLayout(-2);
    m_layout->relayout();
    updateScrollSizes();
}

void CDotwenView::printerChosen()
{
    if (GlPrintPager* pager = printPager())
        pager->readPrinterPageSize();
}

GlPrintPager* CDotwenView::printPager() const
{
    return m_layout ? dynamic_cast<GlPrintPager*>(m_layout->getPrintPager()) : nullptr;
}
