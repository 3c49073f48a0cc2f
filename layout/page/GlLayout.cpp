#include "layout/page/GlLayout.h"

#include "layout/LayoutRoomServices.h"
#include "layout/LayoutStrings.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/page/PrintPagination.h"
#include "layout/marks/GlMarkGrid.h"
#include "layout/page/StaffMarkGrid.h"
#include "layout/print/FineLayout.h"
#include "layout/print/GlPrintPager.h"

#include "model/lines/ScLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"

#include <algorithm>

namespace {

bool isLyricOrChordKind(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type && (type->m_kind == 5 || type->m_kind == 6);
}

} // namespace

GlLayout::GlLayout(GlView* view) : m_view(view), m_markGrid(std::make_unique<GlMarkGrid>())
{
    createFonts();
    m_pens.createPens();
}

GlLayout::~GlLayout()
{
    clearLayout();
}

void GlLayout::setMarkGrid(std::unique_ptr<StaffMarkGrid> grid)
{
    m_markGrid = grid ? std::move(grid) : std::make_unique<GlMarkGrid>();
}

bool GlLayout::isStaffPrintMode() const
{
    return m_view && m_view->isStaffPrintMode();
}

bool GlLayout::showStaff() const
{
    return isStaffPrintMode() || !m_view || m_view->showStaff();
}

bool GlLayout::showAbbreviations() const
{
    return !isStaffPrintMode() && (!m_view || m_view->showAbbreviations());
}

bool GlLayout::showRules() const
{
    return !m_view || m_view->showRules();
}

void GlLayout::setFineLayout(const FineLayout* fine)
{
    m_fineLayout = fine;
    if (fine)
        setStaffPrintSpacing(fine->getUpperHeight(), fine->getLowerHeight());
}

int GlLayout::getLeftAreaWidth() const
{
    if (isStaffPrintMode() && m_fineLayout)
        return m_fineLayout->leftAreaWidth();
    return leftAreaWidth();
}

int GlLayout::getPrintLineWidth() const
{
    return m_fineLayout ? m_fineLayout->getLineWidth() : 0;
}

void GlLayout::setStaffPrintSpacing(int above, int below)
{
    m_staffPrintAbove = above;
    m_staffPrintBelow = below;
}

// ---- building ----

void GlLayout::clearLayout()
{
    m_pages.clear();
    emptyBlockIndex();
    m_blocks.clear();
    m_headerLines = 0;
    m_musicLines = 0;
    m_blankLines = 0;
    m_documentWidth = 0;
    m_documentHeight = 0;
    m_longestLine = 0;
    m_longestLineExtended = 0;
}

std::unique_ptr<GlLine> GlLayout::createLine(int kind)
{
    switch (kind) {
    case GlLine::kTopLine:
    case GlLine::kHeaderLine:
        return std::make_unique<GlLine>(kind);
    case GlLine::kBlankLine:
        return std::make_unique<GlL_Blank>();
    case GlLine::kMusicLine:
        return std::make_unique<GlL_Music>();
    default:
        layout_strings::showMemoryLack();
        return nullptr;
    }
}

void GlLayout::countLineKind(int kind, int delta)
{
    switch (kind) {
    case GlLine::kHeaderLine: m_headerLines += delta; break;
    case GlLine::kBlankLine: m_blankLines += delta; break;
    case GlLine::kMusicLine: m_musicLines += delta; break;
    default: break;
    }
}

GlPage* GlLayout::appendPage()
{
    const int number = static_cast<int>(m_pages.size());
    auto page = std::make_unique<GlPage>(number, m_linesPerPage);
    page->setLayout(this);
    if (!isStaffPrintMode()) {
        Score* score = CurrentScore::score();
        const ScLayout* layout = CurrentScore::layout();
        if (!score || !layout || number >= static_cast<int>(layout->getPageTopLines().size()))
            return nullptr;
        std::unique_ptr<GlLine> top = createLine(GlLine::kTopLine);
        GlLine* line = top.get();
        page->setTopLine(std::move(top));
        line->build(*score, layout->getPageTopLines()[static_cast<std::size_t>(number)], 0);
    }
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

int GlLayout::build()
{
    Score* score = CurrentScore::score();
    if (score)
        score->refreshNotes();
    clearLayout();
    const ScLayout* layout = CurrentScore::layout();
    if (!score || !layout)
        return 0;
    m_cellsPerLine = score->getBPrinterLayout().m_cells;
    m_linesPerPage = score->getBPrinterLayout().m_lines;

    for (const ScLayoutLine& line : layout->getPageTopLines())
        m_longestLine = std::max(m_longestLine, line.getCellCount(false));
    for (const ScLayoutLine& line : layout->getHeaderLines())
        m_longestLine = std::max(m_longestLine, line.getCellCount(false));
    m_longestLineExtended = m_longestLine;

    if (!appendPage())
        return 0;
    int previousPage = 0;
    if (!buildHeaderLines(*score, *layout, previousPage))
        return 0;
    buildBlocks();
    m_markGrid->rebuild(*this, score->getMeasureCount(), score->getPartCount());
    return buildBlockLines(*score, *layout, previousPage);
}

int GlLayout::buildHeaderLines(Score& score, const ScLayout& layout, int& previousPage)
{
    if (isStaffPrintMode())
        return buildStaffPrintHeaderLines(score);
    for (const ScLayoutLine& record : layout.getHeaderLines()) {
        if (record.getPage() != previousPage && !appendPage())
            return 0;
        previousPage = record.getPage();
        std::unique_ptr<GlLine> line = createLine(GlLine::kHeaderLine);
        if (!line)
            return 0;
        m_pages.back()->appendLine(std::move(line))->build(score, record, 0);
    }
    return 1;
}

int GlLayout::buildStaffPrintHeaderLines(Score& score)
{
    // The first lines show the texts of the score's staff-print lists, the
    // rest the header parts in order. The print layout counts the header
    // parts only, so the text lines come on top of its count: otherwise the
    // last header parts would not be printed.
    int texts = 0;
    for (int list = 0; list < Score::TextListCount; ++list)
        texts += static_cast<int>(score.getTextList(list).size());
    const int count = m_fineLayout ? texts + m_fineLayout->getHeaderLineCount() : 0;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<GlLine> line = createLine(GlLine::kHeaderLine);
        if (!line)
            return 0;
        const ScPart* part = i < texts ? nullptr : score.getPart(-1, i - texts);
        if (!m_pages.back()->appendLine(std::move(line))->buildHeader(*this, i, part))
            return 0;
    }
    return 1;
}

void GlLayout::countLongestLine(const ScLayoutLine& line)
{
    int plain = 0;
    int extended = 0;
    line.getCellCounts(plain, extended, true);
    m_longestLine = std::max(m_longestLine, plain);
    m_longestLineExtended = std::max(m_longestLineExtended, extended);
}

int GlLayout::buildBlockLines(Score& score, const ScLayout& layout, int& previousPage)
{
    for (const ScLayoutBlock& block : layout.getBlocks()) {
        // Lyric and chord-name lines are placed against the notes of the
        // other parts, so they are built after every other line of the block.
        std::vector<std::pair<GlL_Music*, const ScLayoutLine*>> deferred;
        for (std::size_t i = 0; i < block.lines().size(); ++i) {
            const ScLayoutLine& record = block.lines()[i];
            if (record.getPage() != previousPage && !appendPage())
                return 0;
            previousPage = record.getPage();
            GlPage& page = *m_pages.back();
            // Counted as the line is built, while its symbols are at hand.
            countLongestLine(record);
            if (record.isBlank()) {
                std::unique_ptr<GlLine> line = createLine(GlLine::kBlankLine);
                if (!line)
                    return 0;
                page.appendLine(std::move(line))->build(score, record, 0);
                continue;
            }
            std::unique_ptr<GlLine> created = createLine(GlLine::kMusicLine);
            if (!created)
                return 0;
            auto* line = static_cast<GlL_Music*>(created.get());
            line->setFirstLineOfPart(block.isFirstLineOfPart(static_cast<int>(i), false) ? 1 : 0);
            page.appendLine(std::move(created));
            if (isLyricOrChordKind(score, record.getPartNumber()))
                deferred.emplace_back(line, &record);
            else
                line->build(score, record, 0);
        }
        for (const auto& [line, record] : deferred)
            line->build(score, *record, 1);
    }
    return 1;
}

void GlLayout::buildBlocks()
{
    const ScLayout* layout = CurrentScore::layout();
    const Score* score = CurrentScore::score();
    m_blocks.clear();
    if (!layout || !score)
        return;
    const auto& records = layout->getBlocks();
    const int parts = layout->getPartCount();
    m_blocks.resize(records.size());
    // Which measures of each part the later blocks, built first, already hold.
    auto& laterHolds = m_heldByLaterBlock;
    if (laterHolds.size() < static_cast<std::size_t>(std::max(parts, 0)))
        laterHolds.resize(static_cast<std::size_t>(parts));
    for (auto& held : laterHolds)
        held.assign(static_cast<std::size_t>(score->getMeasureCount()), 0);
    const auto heldLater = [&](std::size_t b, int part, int measure) {
        if (measure < 0) {
            for (std::size_t later = b + 1; later < m_blocks.size(); ++later)
                if (m_blocks[later]->findBar(part, measure))
                    return true;
            return false;
        }
        const auto& held = laterHolds[static_cast<std::size_t>(part)];
        return static_cast<std::size_t>(measure) < held.size() && held[static_cast<std::size_t>(measure)] != 0;
    };
    for (std::size_t b = records.size(); b-- > 0;) {
        auto block = std::make_unique<GlBlock>(parts);
        for (const ScLayoutLine& line : records[b].lines()) {
            if (line.isBlank())
                continue;
            const int part = line.getPartNumber();
            if (part >= parts)
                continue;
            const int first = line.getFirstId().getMeasureNo();
            int last = line.getLastId().getMeasureNo();
            // A measure that runs on into a later block belongs to that block.
            if (heldLater(b, part, last))
                --last;
            for (int m = first; m <= last; ++m) {
                if (block->findBar(part, m))
                    continue;
                const ScPart* partMeasure = score->getPart(m, part);
                const double exactEndStep = partMeasure ? partMeasure->getEndStep() : 0.0;
                const int endStep = partMeasure ? static_cast<int>(exactEndStep + 0.5) : 0;
                const int width = partMeasure ? partMeasure->getCellWidth() : 0;
                auto bar = std::make_unique<GlBar>(m, endStep, width);
                bar->setExactEndStep(exactEndStep);
                bar->appendPiece();
                block->addBar(part, std::move(bar));
            }
        }
        for (int part = 0; part < block->getPartCount(); ++part) {
            const GlBlockPart& bars = block->part(part);
            auto& held = laterHolds[static_cast<std::size_t>(part)];
            for (int i = 0; i < bars.getCount(); ++i)
                if (const int m = bars.getAt(i)->getMeasure(); m >= 0) {
                    if (static_cast<std::size_t>(m) >= held.size())
                        held.resize(static_cast<std::size_t>(m) + 1, 0);
                    held[static_cast<std::size_t>(m)] = 1;
                }
        }
        m_blocks[b] = std::move(block);
    }
    indexBlocks();
}

void GlLayout::emptyBlockIndex()
{
    // Each part's list keeps its storage: the next layout needs about as much
    // again, and taking it anew right after the old layout is freed makes the
    // allocator sort through every freed piece first.
    for (auto& measures : m_blockOfMeasure)
        measures.clear();
}

void GlLayout::indexBlocks()
{
    emptyBlockIndex();
    for (const auto& block : m_blocks) {
        if (!block)
            continue;
        for (int part = 0; part < block->getPartCount(); ++part) {
            const GlBlockPart& bars = block->part(part);
            if (bars.getCount() == 0)
                continue;
            // Measures before 0 are left to the search.
            const int first = std::max(bars.getAt(0)->getMeasure(), 0);
            const int last = bars.getAt(bars.getCount() - 1)->getMeasure();
            if (last < first)
                continue;
            if (static_cast<std::size_t>(part) >= m_blockOfMeasure.size())
                m_blockOfMeasure.resize(static_cast<std::size_t>(part) + 1);
            auto& measures = m_blockOfMeasure[static_cast<std::size_t>(part)];
            if (static_cast<std::size_t>(last) >= measures.size())
                measures.resize(static_cast<std::size_t>(last) + 1, nullptr);
            // An earlier block that spans the measure keeps it.
            for (int m = first; m <= last; ++m)
                if (!measures[static_cast<std::size_t>(m)])
                    measures[static_cast<std::size_t>(m)] = block.get();
        }
    }
}

int GlLayout::relayout()
{
    const int built = build();
    if (Score* score = CurrentScore::score())
        score->syncTempLineNames();
    if (m_pages.empty())
        return built;
    placeLines();
    for (const auto& page : m_pages)
        for (const auto& line : page->lines())
            if (line->getKind() == GlLine::kMusicLine)
                static_cast<GlL_Music&>(*line).addConnection();
    computeExtents();
    return built;
}

void GlLayout::placeLines()
{
    const bool staffPrint = isStaffPrintMode();
    const bool staff = staffPrint || showStaff();
    const bool abbreviations = !staffPrint && showAbbreviations();
    int number = 0;
    int y = 0;
    for (const auto& page : m_pages)
        page->placeAll(number, y, staff, abbreviations);
}

void GlLayout::computeExtents()
{
    // A staff print spans whole printed pages.
    if (isStaffPrintMode() && m_fineLayout) {
        const gdi::Size paper = m_fineLayout->paperSize();
        m_documentWidth = paper.cx;
        m_documentHeight = paper.cy * static_cast<int>(m_pages.size());
        return;
    }
    const LayoutMetrics& m = metrics();
    const int cells = std::max(m_cellsPerLine, 1);
    m_documentWidth = m.rightMargin + leftAreaWidth() + m.cellPitch * m_cellsPerLine * (m_longestLineExtended / cells + 1)
                    + m.leftMargin;
    const GlLine* last = m_pages.back()->getLastLine();
    m_documentHeight = m.bottomMargin + musicRowHeight() + m.topMargin + (last ? last->bottom() : 0);
}

// ---- the block grid ----

GlBlock* GlLayout::findBlockOfMeasure(int measure, int part) const
{
    if (part >= 0 && measure >= 0 && static_cast<std::size_t>(part) < m_blockOfMeasure.size()) {
        const auto& measures = m_blockOfMeasure[static_cast<std::size_t>(part)];
        return static_cast<std::size_t>(measure) < measures.size() ? measures[static_cast<std::size_t>(measure)]
                                                                    : nullptr;
    }
    for (const auto& block : m_blocks) {
        if (!block || part < 0 || part >= block->getPartCount())
            continue;
        const GlBlockPart& bars = block->part(part);
        if (bars.getCount() == 0)
            continue;
        if (bars.getAt(0)->getMeasure() <= measure && measure <= bars.getAt(bars.getCount() - 1)->getMeasure())
            return block.get();
    }
    return nullptr;
}

GlBar* GlLayout::findBar(int part, int measure) const
{
    const GlBlock* block = findBlockOfMeasure(measure, part);
    return block ? block->findBar(part, measure) : nullptr;
}

int GlLayout::createPrintPager()
{
    auto pager = std::make_unique<GlPrintPager>();
    pager->setLayout(this);
    pager->readPrinterPageSize();
    pager->reset();
    m_pager = std::move(pager);
    return 1;
}

void GlLayout::setPrintPager(std::unique_ptr<PrintPagination> pager)
{
    m_pager = std::move(pager);
}

void GlLayout::deletePrintPager()
{
    m_pager.reset();
}
