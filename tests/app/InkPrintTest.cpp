// Ink printing from the score view: the braille view and the staff print
// printed page by page into recording pages, the cancelled print dialog, a
// staff print too tall for the page, the print preview on the program's own
// printers (the preview flag while it is shown, its pages and named controls,
// its Close and Settings buttons), and one print into a PDF in the build folder.

#include "AppFixture.h"

#include "app/common/AppStrings.h"
#include "app/documents/CDotwenDoc.h"
#include "app/output/CDotwenPrintPreview.h"
#include "app/score/CDotwenView.h"
#include "app/shell/CMainFrame.h"
#include "app/score/CTenjiFrame.h"
#include "app/output/InkPrinters.h"
#include "app/output/QtInkPrinters.h"
#include "layout/LayoutRoomServices.h"
#include "layout/LayoutStrings.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/print/FineLayout.h"
#include "model/lines/ScSPrinterLayout.h"
#include "model/score/Score.h"
#include "platform/gdi/RecordingDrawContext.h"
#include "platform/strings/StringTable.h"

#include "support/ScoreBuilder.h"
#include "support/FakePrinterPages.h"
#include "support/RenderFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>

namespace {

using codes::BarLine;
using codes::LineChange;
using codes::note;
using gdi::DrawCall;

constexpr int kPrint = 57607;
constexpr int kPrintDirect = 57608;
constexpr int kPrintPreview = 57609;

// What a print job sent: each page's drawing and where it starts.
struct PrintedPages {
    std::vector<std::unique_ptr<gdi::RecordingDrawContext>> pages;
    std::vector<gdi::Point> offsets;
    std::function<void()> onPage;
};

class RecordingSink : public InkPageSink {
public:
    explicit RecordingSink(PrintedPages& printed) : m_printed(printed) {}
    gdi::DrawContext* beginPage(gdi::Point offset) override
    {
        if (m_printed.onPage)
            m_printed.onPage();
        m_printed.pages.push_back(std::make_unique<gdi::RecordingDrawContext>(true));
        m_printed.offsets.push_back(offset);
        return m_printed.pages.back().get();
    }

private:
    PrintedPages& m_printed;
};

// A print dialog that answers as scripted.
class ScriptedPrinters : public InkPrinters {
public:
    std::unique_ptr<InkPageSink> choosePrinter(int lastPage, bool isDirect, int& first, int& last) override
    {
        ++dialogs;
        offeredPages = lastPage;
        direct = isDirect;
        if (cancel)
            return nullptr;
        if (pageRange.first > 0) {
            first = pageRange.first;
            last = pageRange.second;
        }
        return std::make_unique<RecordingSink>(printed);
    }
    bool preview(int, const std::function<void(InkPageSink&)>&, bool&) override { return false; }

    bool cancel = false;
    std::pair<int, int> pageRange{0, 0};
    int dialogs = 0;
    int offeredPages = 0;
    bool direct = false;
    PrintedPages printed;
};

// Sets the system's print dialog to print into the PDF file.
void choosePdfFile(QPrintDialog& dialog, const std::filesystem::path& pdf)
{
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)" comes last
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(file, nullptr);
    file->setText(QString::fromStdString(pdf.string()));
}

int pdfPageCount(const std::filesystem::path& pdf)
{
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

class InkPrintTest : public AppFixture {
protected:
    // Starts the program on a score of two parts and `measures` measures, a
    // line each, so that a few measures fill more than one printed page.
    void startOnScore(int measures)
    {
        const std::filesystem::path path = files.file("print.tdo");
        {
            ScoreBuilder builder({0, 0});
            builder.header({codes::letter(0), codes::letter(1), LineChange});
            for (int m = 0; m < measures; ++m)
                builder.measure({{note(m % 7, 3), note((m + 1) % 7, 3), BarLine, LineChange},
                                 {note(4, 2), BarLine, LineChange}});
            builder.measure({{}, {}});
            ASSERT_TRUE(saveBuiltScore(builder, path));
        }
        view = startOnSavedScore(path);
        ASSERT_TRUE(view);
        view->useInkPrinters(printers);
        // In place of the system's default printer, which the program installed.
        printerGuard.emplace(layout_services::printer(), &printerPages);
        // The braille view as it is shown, unless a test asks for the staff print.
        score().getSPrinterLayout().m_print_mode = 0;
        prompter->boxes.clear();
    }
    void run(int id) { app->mainFrame()->runCommand(id); }
    Score& score() { return *app->scoreDocument->score; }
    GlLayout& layout() { return *view->layout(); }
    std::vector<std::string> textsOf(const gdi::RecordingDrawContext& page)
    {
        std::vector<std::string> texts;
        for (const DrawCall& call : page.callsOf(DrawCall::Kind::Text))
            texts.push_back(call.text);
        return texts;
    }
    // The first line of the page the pager is on.
    const GlLine* firstLineOfPrintedPage(int page)
    {
        const auto& pages = printers.printed.offsets;
        for (int n = 0; n < layout().getLineCount(); ++n)
            if (const GlLine* line = layout().findLine(n); line && line->lineY() == pages[page].y)
                return line;
        return nullptr;
    }

    // Runs `whileShown` on the modal window of type W once it is shown.
    template <typename W>
    void whenModalShown(std::function<void(W&)> whileShown)
    {
        auto* timer = new QTimer(view);
        QObject::connect(timer, &QTimer::timeout, view, [timer, whileShown = std::move(whileShown)] {
            auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            whileShown(*window);
        });
        timer->start(10);
    }
    // A staff print of two systems of three measures.
    void useStaffPrint()
    {
        ScSPrinterLayout& print = score().getSPrinterLayout();
        print.m_print_mode = 1;
        print.m_auto_systems = 1;
        print.m_auto_measures = 0;
        print.m_measures_per_line = 3;
    }

    FakePrinterPages printerPages;
    std::optional<seams::ServiceSlot<PrinterPages>::Scoped> printerGuard;
    ScriptedPrinters printers;
    CDotwenView* view = nullptr;
};

TEST_F(InkPrintTest, TheBrailleViewPrintsPageByPageWithItsHeader)
{
    startOnScore(10);
    const int lines = layout().getLineCount();
    run(kPrint);

    // The dialog offered every printed page, and each page was printed.
    EXPECT_EQ(printers.dialogs, 1);
    EXPECT_FALSE(printers.direct);
    ASSERT_GE(printers.offeredPages, 2);
    ASSERT_EQ(static_cast<int>(printers.printed.pages.size()), printers.offeredPages);
    const std::string title = app->scoreDocument->getTitle();
    for (int p = 0; p < printers.offeredPages; ++p) {
        const auto texts = textsOf(*printers.printed.pages[static_cast<std::size_t>(p)]);
        ASSERT_FALSE(texts.empty()) << p;
        const std::string tail = "  " + title + "  p" + std::to_string(p + 1) + "  ";
        EXPECT_TRUE(texts[0].size() > tail.size() && texts[0].ends_with(tail)) << texts[0];
        EXPECT_GT(printers.printed.pages[static_cast<std::size_t>(p)]->count(DrawCall::Kind::BrailleCell), 0u) << p;
    }
    // Page 1 starts at the top; page 2 at its first line, which page 1 did not reach.
    EXPECT_EQ(printers.printed.offsets[0], (gdi::Point{0, 0}));
    const GlLine* second = firstLineOfPrintedPage(1);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->getNumber(), 0);
    EXPECT_GT(second->bottom(), 2970 - 200);

    // The braille view is as before, without a pager.
    EXPECT_EQ(layout().getPrintPager(), nullptr);
    EXPECT_EQ(view->staffPrintMode, 0);
    EXPECT_EQ(layout().getLineCount(), lines);
}

TEST_F(InkPrintTest, ThePagesChosenInTheDialogAreThePagesPrinted)
{
    startOnScore(10);
    printers.pageRange = {2, 2};
    run(kPrint);
    ASSERT_EQ(printers.printed.pages.size(), 1u);
    const auto texts = textsOf(*printers.printed.pages[0]);
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(texts[0].ends_with("  p2  ")) << texts[0];
    EXPECT_GT(printers.printed.offsets[0].y, 0);

    // Printing directly asks nothing more of the dialog than every page.
    printers.pageRange = {0, 0};
    printers.printed = {};
    run(kPrintDirect);
    EXPECT_TRUE(printers.direct);
    EXPECT_EQ(static_cast<int>(printers.printed.pages.size()), printers.offeredPages);
}

TEST_F(InkPrintTest, ACancelledPrintDialogPrintsNothing)
{
    startOnScore(3);
    score().getSPrinterLayout().m_print_mode = 1;
    const int lines = layout().getLineCount();
    printers.cancel = true;
    run(kPrint);
    EXPECT_EQ(printers.dialogs, 1);
    EXPECT_TRUE(printers.printed.pages.empty());
    // The staff print prepared for the dialog is given up again.
    EXPECT_EQ(view->staffPrintMode, 0);
    EXPECT_EQ(view->fineLayout, nullptr);
    EXPECT_EQ(layout().getPrintPager(), nullptr);
    EXPECT_EQ(layout().getLineCount(), lines);
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(InkPrintTest, AStaffPrintPrintsTheSystemsAndGivesTheBrailleViewBack)
{
    startOnScore(6);
    ScSPrinterLayout& print = score().getSPrinterLayout();
    print.m_print_mode = 1;
    print.m_auto_systems = 1;
    print.m_auto_measures = 0;
    print.m_measures_per_line = 3;
    const int lines = layout().getLineCount();
    const std::optional<gdi::Font> musicFont = layout().fonts().font(GlFontSet::kStaffMusicFont);
    view->staffShown = 0;
    std::optional<gdi::Font> printMusicFont;
    int headerLines = -1;
    int musicLines = -1;
    int staffShownWhilePrinting = -1;
    printers.printed.onPage = [&] {
        headerLines = layout().getHeaderLineCount();
        musicLines = layout().getMusicLineCount();
        staffShownWhilePrinting = view->staffShown;
        printMusicFont = layout().fonts().font(GlFontSet::kStaffMusicFont);
        EXPECT_EQ(view->staffPrintMode, 1);
        ASSERT_NE(view->fineLayout, nullptr);
        // Document points print from the print layout's origin.
        gdi::Point point{0, 0};
        view->docToLogical(point, true);
        EXPECT_EQ(point, view->fineLayout->printOrigin());
    };
    run(kPrint);

    ASSERT_EQ(printers.printed.pages.size(), 1u);
    // Two systems of three measures, one staff line per part each, and the header line.
    EXPECT_EQ(musicLines, 4);
    EXPECT_EQ(headerLines, 1);
    EXPECT_EQ(staffShownWhilePrinting, 1);
    const auto texts = textsOf(*printers.printed.pages[0]);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1"), texts.end());  // the page number
    EXPECT_EQ(printers.printed.pages[0]->count(DrawCall::Kind::BrailleCell), 0u);
    EXPECT_GE(printers.printed.pages[0]->count(DrawCall::Kind::Line), 20u);  // five staff lines a staff

    EXPECT_EQ(view->staffPrintMode, 0);
    EXPECT_EQ(view->fineLayout, nullptr);
    EXPECT_EQ(view->staffShown, 0);
    EXPECT_EQ(layout().getLineCount(), lines);
    EXPECT_EQ(layout().getPrintPager(), nullptr);
    // The music font was sized to the printed staves, and the view has its own back.
    ASSERT_TRUE(printMusicFont && musicFont);
    EXPECT_NE(printMusicFont->height, musicFont->height);
    EXPECT_EQ(layout().fonts().font(GlFontSet::kStaffMusicFont), musicFont);
}

TEST_F(InkPrintTest, AStaffPrintTallerThanThePageIsRefused)
{
    startOnScore(3);
    score().getSPrinterLayout().m_print_mode = 1;
    score().getSPrinterLayout().m_auto_systems = 1;  // the rows are not squeezed to fit
    printerPages.pageMm = {210, 40};
    const int lines = layout().getLineCount();
    run(kPrint);
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(), platform::StringTable::load(print_strings::kTooManyTracks));
    EXPECT_EQ(printers.dialogs, 0);
    EXPECT_EQ(view->staffPrintMode, 0);
    // The braille lines are laid out again, not left as printed systems.
    EXPECT_EQ(layout().getLineCount(), lines);
    EXPECT_EQ(layout().getHeaderLineCount(), 1);
}

// Without a default printer the staff print is laid out on the default page:
// the user is told, the window shows the print layout meanwhile, and the
// system's print dialog still opens, where a PDF file can be chosen.
TEST_F(InkPrintTest, WithoutADefaultPrinterThePrintDialogStillMakesAPdf)
{
    startOnScore(6);
    useStaffPrint();
    printerPages.present = false;
    view->useInkPrinters(QtInkPrinters::system());
    const int brailleLines = layout().getLineCount();
    const QImage brailleView = view->viewport()->grab().toImage();

    int musicLinesWhileTold = -1;
    prompter->whileShown = [&](const platform::MsgBoxRequest&) { musicLinesWhileTold = layout().getMusicLineCount(); };
    const std::filesystem::path pdf = renderFolder() / "ink-print-without-printer.pdf";
    std::filesystem::remove(pdf);
    QImage shownBehindTheDialog;
    bool dialogShown = false;
    whenModalShown<QPrintDialog>([&](QPrintDialog& dialog) {
        dialogShown = true;
        EXPECT_EQ(view->staffPrintMode, 1);
        shownBehindTheDialog = view->viewport()->grab().toImage();
        shownBehindTheDialog.save(QString::fromStdString((renderFolder() / "ink-print-behind-dialog.png").string()));
        choosePdfFile(dialog, pdf);
        dialog.accept();
    });
    run(kPrint);

    ASSERT_TRUE(dialogShown);
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(), layout_strings::load(layout_strings::kSetPrinter));
    EXPECT_EQ(musicLinesWhileTold, 4);  // two systems of two staves
    EXPECT_NE(shownBehindTheDialog, brailleView);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(pdfPageCount(pdf), 1);
    // The braille view is back.
    EXPECT_EQ(view->staffPrintMode, 0);
    EXPECT_EQ(layout().getLineCount(), brailleLines);
}

// ---- the preview on the program's own printers ----

class InkPreviewTest : public InkPrintTest {
protected:
    void whenPreviewShown(std::function<void(CDotwenPrintPreview&)> whileShown)
    {
        whenModalShown<CDotwenPrintPreview>(std::move(whileShown));
    }
};

TEST_F(InkPreviewTest, ThePreviewShowsEveryPageAndEndsWithThePreviewFlagCleared)
{
    startOnScore(10);
    view->useInkPrinters(QtInkPrinters::system());
    int activeWhileShown = -1;
    int pagesShown = -1;
    whenPreviewShown([&](CDotwenPrintPreview& preview) {
        activeWhileShown = app->previewActive;
        if (auto* pages = preview.findChild<QPrintPreviewWidget*>()) {
            pagesShown = pages->pageCount();
            EXPECT_FALSE(pages->accessibleName().isEmpty());
        }
        for (auto* edit : preview.findChildren<QLineEdit*>())
            EXPECT_FALSE(edit->accessibleName().isEmpty());
        EXPECT_NE(layout().getPrintPager(), nullptr);
        // The toolbar's own Close button ends the preview.
        for (QAction* action : preview.findChild<QToolBar*>()->actions())
            if (action->text().contains(QStringLiteral("(&C)")))
                action->trigger();
    });
    run(kPrintPreview);
    EXPECT_EQ(activeWhileShown, 1);
    EXPECT_GE(pagesShown, 2);
    EXPECT_EQ(app->previewActive, 0);
    EXPECT_EQ(layout().getPrintPager(), nullptr);
    EXPECT_TRUE(prompter->boxes.empty());
}

TEST_F(InkPreviewTest, SettingsClosesThePreviewAndOpensThePrintLayout)
{
    startOnScore(2);
    view->useInkPrinters(QtInkPrinters::system());
    bool triggered = false;
    whenPreviewShown([&](CDotwenPrintPreview& preview) {
        for (QAction* action : preview.findChild<QToolBar*>()->actions())
            if (action->text().contains(QStringLiteral("(&U)"))) {
                triggered = true;
                action->trigger();
                return;
            }
        preview.close();
    });
    run(kPrintPreview);
    EXPECT_TRUE(triggered);
    EXPECT_EQ(app->previewActive, 0);
    // The print layout dialog was asked for next (this program start has no
    // dialogs room, so it says it is not available, and no second preview opens).
    ASSERT_EQ(prompter->boxes.size(), 1u);
    EXPECT_EQ(prompter->lastText(), app_strings::load(app_strings::kServiceNotStarted));
}

TEST_F(InkPrintTest, APrintIntoAPdfHasOnePdfPagePerPrintedPage)
{
    startOnScore(10);
    InkPrintInfo info;
    info.preview = true;
    ASSERT_TRUE(view->OnPreparePrinting(info));
    const std::filesystem::path pdf = renderFolder() / "ink-print.pdf";
    int printed = 0;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        QtPageSink sink(printer);
        for (int page = 1; page <= info.maxPage; ++page) {
            info.currentPage = page;
            gdi::DrawContext* dc = sink.beginPage(view->OnPrepareDC(info));
            ASSERT_NE(dc, nullptr);
            view->OnPrint(*dc, info);
        }
        printed = sink.pageCount();
    }
    view->OnEndPrinting(info);
    EXPECT_EQ(printed, info.maxPage);
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

} // namespace
