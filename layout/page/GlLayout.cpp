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
#include "model/score/ChangedParts.h"
#include "model/score/PartKind.h"
#include "model/score/ScPart.h"
#include "model/symbols/SyRest.h"
#include "model/symbols/Symbol.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

bool isLyricOrChordKind(const Score& score, int part)
{
    const ScPartType* type = score.getPartType(part);
    return type && isLyricOrChordNameKind(type->m_kind);
}

// The layout whose block lines are being built, told of reaches.
GlLayout* g_building = nullptr;

// Sets the block whose lines are built for the scope.
class BuildingBlock {
public:
    BuildingBlock(GlLayout& layout, int block)
    {
        g_building = &layout;
        gl_reach::building = block;
    }
    ~BuildingBlock()
    {
        gl_reach::building = -1;
        g_building = nullptr;
    }
    BuildingBlock(const BuildingBlock&) = delete;
    BuildingBlock& operator=(const BuildingBlock&) = delete;
};

// Sets the span of blocks being rebuilt for the scope.
class RebuildSpan {
public:
    RebuildSpan(int first, int last)
    {
        gl_reach::rebuildFirst = first;
        gl_reach::rebuildLast = last;
    }
    ~RebuildSpan()
    {
        gl_reach::rebuildFirst = -1;
        gl_reach::rebuildLast = -1;
    }
    RebuildSpan(const RebuildSpan&) = delete;
    RebuildSpan& operator=(const RebuildSpan&) = delete;
};

bool sameLines(const ScLayoutBlock& a, const ScLayoutBlock& b)
{
    if (a.lines().size() != b.lines().size())
        return false;
    for (std::size_t i = 0; i < a.lines().size(); ++i)
        if (a.lines()[i].getFirstId() != b.lines()[i].getFirstId()
            || a.lines()[i].getLastId() != b.lines()[i].getLastId())
            return false;
    return true;
}

// The measures a block's lines hold, over all parts.
std::pair<int, int> measureSpan(const ScLayoutBlock& block)
{
    int first = INT_MAX;
    int last = INT_MIN;
    for (const ScLayoutLine& line : block.lines()) {
        if (line.isBlank())
            continue;
        first = std::min(first, line.getFirstId().getMeasureNo());
        last = std::max(last, line.getLastId().getMeasureNo());
    }
    return {first, last};
}

} // namespace

namespace gl_reach {

int building = -1;
int rebuildFirst = -1;
int rebuildLast = -1;

void note(int block)
{
    if (g_building)
        g_building->noteReach(block);
}

} // namespace gl_reach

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
    m_symbolPool.rewind();
    emptyBlockIndex();
    for (auto& block : m_blocks)
        retireBlock(block);
    m_blocks.clear();
    m_headerLines = 0;
    m_musicLines = 0;
    m_blankLines = 0;
    m_documentWidth = 0;
    m_documentHeight = 0;
    m_longestLine = 0;
    m_longestLineExtended = 0;
    m_hasFrame = false;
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
    // The lines and blocks of the layout before go block by block while the
    // new blocks are measured below: the symbols of a block's measures are
    // read for the measuring right after its placed symbols let go of them,
    // and a block's marks go right after its lines' symbols let go of them.
    // They are all gone before anything new is built.
    std::vector<std::unique_ptr<GlLine>> oldLines;
    for (auto& page : m_pages)
        for (auto& line : page->takeLines())
            oldLines.push_back(std::move(line));
    std::vector<std::unique_ptr<GlBlock>> oldBlocks = std::exchange(m_blocks, {});
    std::size_t oldLine = 0;
    std::size_t oldBlock = 0;
    const auto dropOldUpTo = [&](int block) {
        for (; oldLine < oldLines.size() && oldLines[oldLine]->getBlock() <= block; ++oldLine)
            oldLines[oldLine].reset();
        for (; oldBlock < oldBlocks.size() && static_cast<int>(oldBlock) <= block; ++oldBlock)
            retireBlock(oldBlocks[oldBlock]);
    };
    clearLayout();
    const ScLayout* layout = CurrentScore::layout();
    if (!score || !layout) {
        if (score)
            score->refreshNotes();
        return 0;
    }
    m_cellsPerLine = score->getBPrinterLayout().m_cells;
    m_linesPerPage = score->getBPrinterLayout().m_lines;

    for (const ScLayoutLine& line : layout->getPageTopLines())
        m_longestLine = std::max(m_longestLine, line.getCellCount(false));
    for (const ScLayoutLine& line : layout->getHeaderLines())
        m_longestLine = std::max(m_longestLine, line.getCellCount(false));
    m_headerLongest = m_longestLine;
    m_longestLineExtended = m_longestLine;
    // Known before any line is built: the staff lines of every music line
    // run as far as the longest line reaches.
    // The measures of a block are brought up to date right after its lines
    // are measured, while their symbols are at hand.
    const int measures = score->getMeasureCount();
    int refreshed = -1;
    m_blockInfo.assign(layout->getBlocks().size(), BlockInfo{});
    dropOldUpTo(-1);
    for (std::size_t b = 0; b < m_blockInfo.size(); ++b) {
        dropOldUpTo(static_cast<int>(b));
        BlockInfo& info = m_blockInfo[b];
        measureBlock(layout->getBlocks()[b], info);
        info.reachFirst = info.reachLast = static_cast<int>(b);
        m_longestLine = std::max(m_longestLine, info.longestPlain);
        m_longestLineExtended = std::max(m_longestLineExtended, info.longestExtended);
        const int last = std::min(measureSpan(layout->getBlocks()[b]).second, measures - 1);
        if (last > refreshed) {
            refreshMeasures(*score, refreshed + 1, last);
            refreshed = last;
        }
    }
    refreshMeasures(*score, refreshed + 1, measures - 1);
    m_barFactMeasures = {0, measures - 1};
    dropOldUpTo(INT_MAX);
    m_symbolPool.rewind();

    if (!appendPage())
        return 0;
    int previousPage = 0;
    if (!buildHeaderLines(*score, *layout, previousPage))
        return 0;
    buildBlocks();
    m_markGrid->rebuild(*this, score->getMeasureCount(), score->getPartCount());
    const int built = buildBlockLines(*score, *layout, previousPage);
    m_lastBuiltBlocks = static_cast<int>(layout->getBlocks().size());
    if (built)
        keepFrame(*score, *layout);
    return built;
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

void GlLayout::measureBlock(const ScLayoutBlock& block, BlockInfo& info) const
{
    info.longestPlain = 0;
    info.longestExtended = 0;
    for (const ScLayoutLine& line : block.lines()) {
        int plain = 0;
        int extended = 0;
        line.getCellCounts(plain, extended, true);
        info.longestPlain = std::max(info.longestPlain, plain);
        info.longestExtended = std::max(info.longestExtended, extended);
    }
}

int GlLayout::buildBlockLines(Score& score, const ScLayout& layout, int& previousPage)
{
    const auto& blocks = layout.getBlocks();
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const ScLayoutBlock& block = blocks[b];
        BuildingBlock building(*this, static_cast<int>(b));
        // Lyric and chord-name lines are placed against the notes of the
        // other parts, so they are built after every other line of the block.
        std::vector<std::pair<GlL_Music*, const ScLayoutLine*>> deferred;
        for (std::size_t i = 0; i < block.lines().size(); ++i) {
            const ScLayoutLine& record = block.lines()[i];
            if (record.getPage() != previousPage && !appendPage())
                return 0;
            previousPage = record.getPage();
            if (!buildBlockLine(score, block, static_cast<int>(b), i, *m_pages.back(), deferred))
                return 0;
        }
        for (const auto& [line, record] : deferred)
            line->build(score, *record, 1);
    }
    return 1;
}

int GlLayout::buildBlockLine(Score& score, const ScLayoutBlock& block, int index, std::size_t i, GlPage& page,
    std::vector<std::pair<GlL_Music*, const ScLayoutLine*>>& deferred)
{
    const ScLayoutLine& record = block.lines()[i];
    if (i == 0)
        m_blockInfo[static_cast<std::size_t>(index)].firstPage = page.getNumber();
    if (record.isBlank()) {
        std::unique_ptr<GlLine> line = createLine(GlLine::kBlankLine);
        if (!line)
            return 0;
        line->setBlock(index);
        page.appendLine(std::move(line))->build(score, record, 0);
        return 1;
    }
    std::unique_ptr<GlLine> created = createLine(GlLine::kMusicLine);
    if (!created)
        return 0;
    auto* line = static_cast<GlL_Music*>(created.get());
    line->setBlock(index);
    line->setFirstLineOfPart(block.isFirstLineOfPart(static_cast<int>(i), false) ? 1 : 0);
    page.appendLine(std::move(created));
    if (isLyricOrChordKind(score, record.getPartNumber()))
        deferred.emplace_back(line, &record);
    else
        line->build(score, record, 0);
    return 1;
}

std::unique_ptr<GlBlock> GlLayout::makeBlock(int parts)
{
    if (m_spareBlocks.empty())
        return std::make_unique<GlBlock>(parts);
    std::unique_ptr<GlBlock> block = std::move(m_spareBlocks.back());
    m_spareBlocks.pop_back();
    block->reuse(parts);
    return block;
}

std::unique_ptr<GlBar> GlLayout::makeBar(int measure, int endStep, int cellWidth)
{
    if (m_spareBars.empty())
        return std::make_unique<GlBar>(measure, endStep, cellWidth);
    std::unique_ptr<GlBar> bar = std::move(m_spareBars.back());
    m_spareBars.pop_back();
    bar->reuse(measure, endStep, cellWidth);
    return bar;
}

void GlLayout::retireBlock(std::unique_ptr<GlBlock>& block)
{
    if (!block)
        return;
    block->takeBars(m_spareBars);
    m_spareBlocks.push_back(std::move(block));
}

void GlLayout::buildBlocks()
{
    for (auto& block : m_blocks)
        retireBlock(block);
    m_blocks.clear();
    if (const ScLayout* layout = CurrentScore::layout())
        m_blocks.resize(layout->getBlocks().size());
    if (const Score* score = CurrentScore::score(); score && !m_blocks.empty())
        buildBlockRange(0, static_cast<int>(m_blocks.size()) - 1, 0, score->getMeasureCount() - 1);
    indexBlocks();
}

void GlLayout::buildBlockRange(int first, int last, int firstMeasure, int lastMeasure)
{
    const ScLayout* layout = CurrentScore::layout();
    const Score* score = CurrentScore::score();
    if (!layout || !score)
        return;
    const auto& records = layout->getBlocks();
    const int parts = layout->getPartCount();
    // Which measures of each part the later blocks of the range, built
    // first, already hold. A block after the range shares no measure with
    // it: a line whose measure's bar lies in another block reaches it, and
    // the range takes in every block its blocks reach.
    auto& laterHolds = m_heldByLaterBlock;
    if (laterHolds.size() < static_cast<std::size_t>(std::max(parts, 0)))
        laterHolds.resize(static_cast<std::size_t>(parts));
    for (auto& held : laterHolds) {
        held.resize(static_cast<std::size_t>(std::max(score->getMeasureCount(), 0)), 0);
        for (int m = std::max(firstMeasure, 0); m <= lastMeasure && m < static_cast<int>(held.size()); ++m)
            held[static_cast<std::size_t>(m)] = 0;
    }
    const auto heldLater = [&](std::size_t b, int part, int measure) {
        if (measure < 0) {
            for (std::size_t later = b + 1; later < m_blocks.size(); ++later)
                if (m_blocks[later] && m_blocks[later]->findBar(part, measure))
                    return true;
            return false;
        }
        const auto& held = laterHolds[static_cast<std::size_t>(part)];
        return static_cast<std::size_t>(measure) < held.size() && held[static_cast<std::size_t>(measure)] != 0;
    };
    for (std::size_t b = static_cast<std::size_t>(last) + 1; b-- > static_cast<std::size_t>(first);) {
        std::unique_ptr<GlBlock> block = makeBlock(parts);
        block->setIndex(static_cast<int>(b));
        for (const ScLayoutLine& line : records[b].lines()) {
            if (line.isBlank())
                continue;
            const int part = line.getPartNumber();
            if (part >= parts)
                continue;
            const int firstMeasure = line.getFirstId().getMeasureNo();
            int lastMeasure = line.getLastId().getMeasureNo();
            // A measure that runs on into a later block belongs to that block.
            if (heldLater(b, part, lastMeasure))
                --lastMeasure;
            for (int m = firstMeasure; m <= lastMeasure; ++m) {
                if (block->findBar(part, m))
                    continue;
                const ScPart* partMeasure = score->getPart(m, part);
                const BarFacts facts = partMeasure ? barFactsOf(*partMeasure, m, part) : BarFacts{};
                const double exactEndStep = facts.endStep;
                const int endStep = partMeasure ? static_cast<int>(exactEndStep + 0.5) : 0;
                const int width = facts.cellWidth;
                std::unique_ptr<GlBar> bar = makeBar(m, endStep, width);
                bar->setExactEndStep(exactEndStep);
                bar->setMinStartStep(facts.minStartStep);
                bar->setBlock(static_cast<int>(b));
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
    // The facts are read once: a later build refreshes its measures.
    m_barFactMeasures = {0, -1};
    // Blocks and bars left over are more than the score needs now.
    m_spareBars.clear();
    m_spareBlocks.clear();
}

void GlLayout::refreshMeasures(Score& score, int firstMeasure, int lastMeasure)
{
    // A part-measure's symbols are read in one go, while they are at hand,
    // for the play lengths and for what its bar takes.
    const int measures = std::max(score.getMeasureCount(), 0);
    const int parts = std::max(score.getPartCount(), 0);
    if (m_barFacts.size() < static_cast<std::size_t>(parts))
        m_barFacts.resize(static_cast<std::size_t>(parts));
    for (auto& facts : m_barFacts)
        facts.resize(static_cast<std::size_t>(measures));
    score.refreshNotes(firstMeasure, lastMeasure,
        [&](int measure, int part, const ScPart&, const ScPart::Extent& extent) {
            m_barFacts[static_cast<std::size_t>(part)][static_cast<std::size_t>(measure)] =
                BarFacts{extent.endStep, extent.cellWidth, extent.minStartStep};
        });
}

GlLayout::BarFacts GlLayout::barFactsOf(const ScPart& partMeasure, int measure, int part) const
{
    if (measure >= m_barFactMeasures.first && measure <= m_barFactMeasures.second && part >= 0
        && static_cast<std::size_t>(part) < m_barFacts.size()
        && static_cast<std::size_t>(measure) < m_barFacts[static_cast<std::size_t>(part)].size())
        return m_barFacts[static_cast<std::size_t>(part)][static_cast<std::size_t>(measure)];
    return BarFacts{partMeasure.getEndStep(), partMeasure.getCellWidth(), std::nullopt};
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
    for (const auto& block : m_blocks)
        if (block)
            indexBlock(*block, 0, INT_MAX);
}

void GlLayout::indexBlock(GlBlock& block, int firstMeasure, int lastMeasure)
{
    for (int part = 0; part < block.getPartCount(); ++part) {
        const GlBlockPart& bars = block.part(part);
        if (bars.getCount() == 0)
            continue;
        // Measures before 0 are left to the search.
        const int begin = std::max({bars.getAt(0)->getMeasure(), firstMeasure, 0});
        const int end = std::min(bars.getAt(bars.getCount() - 1)->getMeasure(), lastMeasure);
        if (end < begin)
            continue;
        if (static_cast<std::size_t>(part) >= m_blockOfMeasure.size())
            m_blockOfMeasure.resize(static_cast<std::size_t>(part) + 1);
        auto& measures = m_blockOfMeasure[static_cast<std::size_t>(part)];
        if (static_cast<std::size_t>(end) >= measures.size())
            measures.resize(static_cast<std::size_t>(end) + 1, nullptr);
        // An earlier block that spans the measure keeps it.
        for (int m = begin; m <= end; ++m)
            if (!measures[static_cast<std::size_t>(m)])
                measures[static_cast<std::size_t>(m)] = &block;
    }
}

int GlLayout::relayout()
{
    const int built = build();
    if (Score* score = CurrentScore::score())
        syncTemplateLines(*score, 0, static_cast<int>(m_pages.size()) - 1);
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

void GlLayout::noteReach(int block)
{
    const int building = gl_reach::building;
    if (building < 0 || block < 0 || static_cast<std::size_t>(std::max(block, building)) >= m_blockInfo.size())
        return;
    BlockInfo& own = m_blockInfo[static_cast<std::size_t>(building)];
    BlockInfo& other = m_blockInfo[static_cast<std::size_t>(block)];
    own.reachFirst = std::min(own.reachFirst, block);
    own.reachLast = std::max(own.reachLast, block);
    other.reachFirst = std::min(other.reachFirst, building);
    other.reachLast = std::max(other.reachLast, building);
    if (gl_reach::isKept(block))
        m_reachedOutside = true;
}

GlLayout::Frame GlLayout::currentFrame(const Score& score, const ScLayout& layout) const
{
    Frame frame;
    frame.score = &score;
    frame.measures = score.getMeasureCount();
    frame.parts = score.getPartCount();
    frame.cells = score.getBPrinterLayout().m_cells;
    frame.lines = score.getBPrinterLayout().m_lines;
    frame.staff = showStaff();
    frame.abbreviations = showAbbreviations();
    frame.fine = m_fineLayout;
    static_assert(sizeof(LayoutMetrics) == sizeof(frame.metrics));
    std::memcpy(frame.metrics.data(), &metrics(), sizeof(LayoutMetrics));
    for (int p = 0; p < frame.parts; ++p) {
        const ScPartType* type = score.getPartType(p);
        frame.partTypes.push_back(type ? type->m_kind : -1);
        frame.partTypes.push_back(type ? type->m_clef : -1);
        frame.partTypes.push_back(score.countLyricParts(p));
        frame.partTypes.push_back(score.isFirstMusicPart(p) && score.hasChordPart() ? 1 : 0);
    }
    frame.partTypes.push_back(score.getFirstMusicPart());
    frame.headerLines = layout.getHeaderLines();
    frame.topLines = layout.getPageTopLines();
    return frame;
}

void GlLayout::keepFrame(Score& score, const ScLayout& layout)
{
    m_frame = currentFrame(score, layout);
    m_builtBlocks = layout.getBlocks();
    m_builtLinesVersion = layout.linesVersion();
    m_hasFrame = !isStaffPrintMode() && m_blocks.size() == layout.getBlocks().size();
    // What the edits noted before is laid out now, by this layout.
    score.changedParts().takeLayoutNote();
    score.changedParts().setLayoutOwner(this);
}

bool GlLayout::changedBlocks(Score& score, const ScLayout& layout, int& first, int& last)
{
    const ChangedParts::LayoutNote note = score.changedParts().takeLayoutNote();
    // Another layout of the score took its symbols' links to placed ones;
    // while the score is converted for playing, placing every symbol runs
    // the converter's hooks.
    if (!m_hasFrame || note.overflow || isStaffPrintMode() || score.changedParts().layoutOwner() != this
        || score.getConverter())
        return false;
    const auto& blocks = layout.getBlocks();
    if (blocks.size() != m_builtBlocks.size() || blocks.size() != m_blocks.size()
        || blocks.size() != m_blockInfo.size() || blocks.empty() || !(currentFrame(score, layout) == m_frame))
        return false;
    first = INT_MAX;
    last = -1;
    const auto mark = [&](int b) {
        first = std::min(first, b);
        last = std::max(last, b);
    };
    const int count = static_cast<int>(blocks.size());
    // The line layout names the blocks whose lines may have changed since
    // the lines laid out; when it cannot tell, every block is compared.
    const auto since = layout.blocksChangedSince(m_builtLinesVersion);
    for (int b = since ? std::max(since->first, 0) : 0, end = since ? std::min(since->last, count - 1) : count - 1;
         b <= end; ++b)
        if (!sameLines(blocks[static_cast<std::size_t>(b)], m_builtBlocks[static_cast<std::size_t>(b)]))
            mark(b);
    // The blocks whose lines hold symbols of a part-measure: the one holding
    // its bar, and those before and after it whose lines of the part reach
    // into the measure (the line change that starts a block's first measure
    // ends the line before).
    const auto holds = [&](int b, int measure, int part) {
        for (const ScLayoutLine& line : m_builtBlocks[static_cast<std::size_t>(b)].lines())
            if (!line.isBlank() && line.getPartNumber() == part && line.getFirstId().getMeasureNo() <= measure
                && measure <= line.getLastId().getMeasureNo())
                return true;
        return false;
    };
    for (const auto& [measure, part] : note.places) {
        const GlBlock* block = findBlockOfMeasure(measure, part);
        if (measure < 0 || !block)
            return false;
        mark(block->getIndex());
        for (int b = block->getIndex() - 1; b >= 0 && holds(b, measure, part); --b)
            mark(b);
        for (int b = block->getIndex() + 1; b < count && holds(b, measure, part); ++b)
            mark(b);
    }
    if (last < 0)
        return true;
    // Take in every block tied to one taken in, until none is left.
    for (int a = first, b = last; ; a = first, b = last) {
        for (int k = a; k <= b; ++k) {
            first = std::min(first, m_blockInfo[static_cast<std::size_t>(k)].reachFirst);
            last = std::max(last, m_blockInfo[static_cast<std::size_t>(k)].reachLast);
        }
        if (first == a && last == b)
            break;
    }
    // A measure that a measure-repeat sign stands for reads the widths of
    // the measures up to the next bar line, which may lie in a later block.
    const auto [firstMeasure, lastMeasure] = std::pair{measureSpan(blocks[static_cast<std::size_t>(first)]).first,
        measureSpan(blocks[static_cast<std::size_t>(last)]).second};
    for (int m = std::max(firstMeasure, 0); m <= lastMeasure && m < score.getMeasureCount(); ++m)
        for (int p = 0; p < score.getPartCount(); ++p)
            if (const ScPart* part = score.getPart(m, p); part && (part->getFlags() & 6U) != 0)
                return false;
    // Rebuilding more than half of the blocks gains nothing.
    if (2 * (last - first + 1) > static_cast<int>(blocks.size()))
        return false;
    // The staff lines of every music line run to the longest line's width:
    // when that changes, every line changes.
    int extended = m_headerLongest;
    for (int b = 0; b < count; ++b) {
        BlockInfo info = m_blockInfo[static_cast<std::size_t>(b)];
        if (b >= first && b <= last)
            measureBlock(blocks[static_cast<std::size_t>(b)], info);
        extended = std::max(extended, info.longestExtended);
    }
    const int cells = std::max(m_cellsPerLine, 1);
    return extended / cells == m_longestLineExtended / cells;
}

int GlLayout::relayoutChanges()
{
    Score* score = CurrentScore::score();
    const ScLayout* layout = CurrentScore::layout();
    int first = -1;
    int last = -1;
    if (!score || !layout || m_pages.empty() || !changedBlocks(*score, *layout, first, last))
        return relayout();
    if (last < 0) {
        // Nothing the layout shows changed; lines may still have moved.
        m_lastBuiltBlocks = 0;
        m_builtLinesVersion = layout->linesVersion();
        syncTemplateLines(*score, 0, -1);
        finishPlacing(0, -1);
        return 1;
    }
    const int built = rebuildBlocks(*score, *layout, first, last);
    if (!built || m_reachedOutside) {
        m_reachedOutside = false;
        return relayout();
    }
    // The lines built agree with the line layout's now.
    m_builtLinesVersion = layout->linesVersion();
    syncTemplateLines(*score, m_refilledPages.first, m_refilledPages.second);
    finishPlacing(first, last);
    return built;
}

int GlLayout::rebuildBlocks(Score& score, const ScLayout& layout, int first, int last)
{
    const auto& records = layout.getBlocks();
    const int count = static_cast<int>(records.size());
    const auto firstBlock = static_cast<std::size_t>(first);
    const auto lastBlock = static_cast<std::size_t>(last);
    const int firstMeasure = measureSpan(records[firstBlock]).first;
    int lastMeasure = measureSpan(records[lastBlock]).second;
    for (std::size_t b = firstBlock; b <= lastBlock; ++b)
        if (const auto [from, to] = measureSpan(records[b]); from <= to)
            lastMeasure = std::max(lastMeasure, to);
    if (lastMeasure + 2 >= score.getMeasureCount())
        lastMeasure = score.getMeasureCount() - 1;
    refreshMeasures(score, firstMeasure, lastMeasure);
    m_barFactMeasures = {std::max(firstMeasure, 0), lastMeasure};

    // From the first kept block after the rebuilt ones that stands where it
    // stood, nothing moves: only the pages from the rebuilt blocks' first
    // one to that block's are filled again.
    int stable = count;
    for (int b = last + 1; b < count && stable == count; ++b) {
        const auto& now = records[static_cast<std::size_t>(b)].lines();
        const auto& before = m_builtBlocks[static_cast<std::size_t>(b)].lines();
        if (!now.empty() && !before.empty() && now.front().getPage() == before.front().getPage()
            && now.front().getLineInPage() == before.front().getLineInPage())
            stable = b;
    }
    const int firstPage = m_blockInfo[firstBlock].firstPage;
    const int lastPage = stable < count ? records[static_cast<std::size_t>(stable)].lines().front().getPage()
                                        : static_cast<int>(m_pages.size()) - 1;
    if (firstPage < 0 || firstPage > lastPage || lastPage >= static_cast<int>(m_pages.size()))
        return 0;
    m_refilledPages = {firstPage, lastPage};
    std::vector<std::unique_ptr<GlLine>> taken;
    for (int p = firstPage; p <= lastPage; ++p)
        for (auto& line : m_pages[static_cast<std::size_t>(p)]->takeLines()) {
            countLineKind(line->getKind(), -1);
            taken.push_back(std::move(line));
        }
    // The lines before the rebuilt blocks go back where they were; those of
    // the rebuilt blocks go with their placed symbols, then their blocks with
    // the bars and marks.
    std::size_t next = 0;
    for (; next < taken.size() && taken[next]->getBlock() < first; ++next)
        taken[next]->getPage()->appendLine(std::move(taken[next]));
    for (; next < taken.size() && taken[next]->getBlock() <= last; ++next)
        taken[next].reset();
    for (std::size_t b = firstBlock; b <= lastBlock; ++b)
        retireBlock(m_blocks[b]);

    buildBlockRange(first, last, firstMeasure, lastMeasure);
    indexBlockRange(first, last, firstMeasure, lastMeasure);
    m_markGrid->resetMeasures(*this, firstMeasure, lastMeasure);

    RebuildSpan span(first, last);
    m_reachedOutside = false;
    // The line changes ending the lines of the block before start the next
    // piece of the bars they fall in, as they did when that block was built.
    if (first > 0)
        for (GlLine* line : linesOfBlock(first - 1, firstPage))
            for (const auto& placed : line->symbols().symbols()) {
                const int kind = placed->getKind();
                if (kind != eDChangeLine && kind != eDChangeBlock)
                    continue;
                const GlBar* bar = findBar(placed->getId().getPartIndex(), placed->getId().getMeasureNo());
                if (bar && !gl_reach::isKept(bar->getBlock()))
                    placed->replayLineChange(*this, *line);
            }
    for (std::size_t b = firstBlock; b <= lastBlock; ++b) {
        const ScLayoutBlock& block = records[b];
        BlockInfo& info = m_blockInfo[b];
        measureBlock(block, info);
        info.reachFirst = info.reachLast = static_cast<int>(b);
        BuildingBlock building(*this, static_cast<int>(b));
        std::vector<std::pair<GlL_Music*, const ScLayoutLine*>> deferred;
        for (std::size_t i = 0; i < block.lines().size(); ++i) {
            const auto page = static_cast<std::size_t>(block.lines()[i].getPage());
            if (page >= m_pages.size() || !buildBlockLine(score, block, static_cast<int>(b), i, *m_pages[page], deferred))
                return 0;
        }
        for (const auto& [line, record] : deferred)
            line->build(score, *record, 1);
        m_builtBlocks[b] = block;
    }
    // The kept blocks up to the one that stands still move to their new
    // places; from that one on the lines go back where they were.
    for (; next < taken.size(); ++next) {
        GlLine& line = *taken[next];
        const int b = line.getBlock();
        if (b < 0 || b >= stable) {
            line.getPage()->appendLine(std::move(taken[next]));
            continue;
        }
        const ScLayoutBlock& block = records[static_cast<std::size_t>(b)];
        // The block's lines follow each other in the taken lines.
        const std::size_t lines = block.lines().size();
        if (next + lines > taken.size())
            return 0;
        m_blockInfo[static_cast<std::size_t>(b)].firstPage = block.lines().front().getPage();
        for (std::size_t i = 0; i < lines; ++i, ++next) {
            if (taken[next]->getBlock() != b)
                return 0;
            m_pages[static_cast<std::size_t>(block.lines()[i].getPage())]->appendLine(std::move(taken[next]));
        }
        --next;
        m_builtBlocks[static_cast<std::size_t>(b)] = block;
    }
    m_lastBuiltBlocks = last - first + 1;
    return 1;
}

std::vector<GlLine*> GlLayout::linesOfBlock(int block, int lastPage) const
{
    std::vector<GlLine*> lines;
    for (int p = std::min(lastPage, static_cast<int>(m_pages.size()) - 1); p >= 0; --p) {
        const auto& onPage = m_pages[static_cast<std::size_t>(p)]->lines();
        for (auto it = onPage.rbegin(); it != onPage.rend(); ++it) {
            if ((*it)->getBlock() == block)
                lines.insert(lines.begin(), it->get());
            else if ((*it)->getBlock() < block)
                return lines;
        }
    }
    return lines;
}

void GlLayout::indexBlockRange(int first, int last, int firstMeasure, int lastMeasure)
{
    // The entries of the rebuilt measures are made again from the rebuilt
    // blocks and their neighbours, an earlier block keeping a measure.
    const int from = std::max(first - 1, 0);
    const int to = std::min(last + 1, static_cast<int>(m_blocks.size()) - 1);
    for (auto& measures : m_blockOfMeasure)
        for (int m = std::max(firstMeasure, 0); m <= lastMeasure && m < static_cast<int>(measures.size()); ++m)
            measures[static_cast<std::size_t>(m)] = nullptr;
    for (int b = from; b <= to; ++b)
        if (GlBlock* block = m_blocks[static_cast<std::size_t>(b)].get())
            indexBlock(*block, firstMeasure, lastMeasure);
}

void GlLayout::syncTemplateLines(Score& score, int firstPage, int lastPage)
{
    const int pages = static_cast<int>(m_pages.size());
    // A layout that kept the lists of every page before changed only the
    // pages it filled again; the score's template follows those pages alone.
    const bool onlyChanged = m_pageLineKinds.size() == m_pages.size();
    m_pageLineKinds.resize(m_pages.size());
    for (int p = onlyChanged ? std::max(firstPage, 0) : 0; p < (onlyChanged ? std::min(lastPage + 1, pages) : pages);
         ++p) {
        PageLineKinds& kept = m_pageLineKinds[static_cast<std::size_t>(p)];
        const GlPage& page = *m_pages[static_cast<std::size_t>(p)];
        kept.lines.clear();
        kept.lineCount = page.getLineCount();
        for (int i = 0; i < kept.lineCount; ++i)
            if (const GlLine* line = page.getLine(i))
                kept.lines.push_back({i, line->getKind(), line->getPartNumber()});
    }
    if (onlyChanged)
        score.syncTempLineNames(*this, firstPage, lastPage);
    else
        score.syncTempLineNames();
}

void GlLayout::finishPlacing(int firstBlock, int lastBlock)
{
    m_longestLine = m_headerLongest;
    m_longestLineExtended = m_headerLongest;
    for (const BlockInfo& info : m_blockInfo) {
        m_longestLine = std::max(m_longestLine, info.longestPlain);
        m_longestLineExtended = std::max(m_longestLineExtended, info.longestExtended);
    }
    if (firstBlock > lastBlock) {
        computeExtents();
        return;
    }
    placeLines(m_refilledPages.first, m_refilledPages.second);
    // The lines of the blocks kept that moved join their staves anew: a page
    // may now fall between the staves a connection joins.
    for (int p = m_refilledPages.first; p <= m_refilledPages.second; ++p)
        for (const auto& line : m_pages[static_cast<std::size_t>(p)]->lines())
            if (line->getKind() == GlLine::kMusicLine)
                static_cast<GlL_Music&>(*line).addConnection();
    computeExtents();
}

void GlLayout::placeLines()
{
    placeLines(0, static_cast<int>(m_pages.size()) - 1);
}

void GlLayout::placeLines(int firstPage, int lastPage)
{
    const bool staffPrint = isStaffPrintMode();
    const bool staff = staffPrint || showStaff();
    const bool abbreviations = !staffPrint && showAbbreviations();
    int number = 0;
    int y = 0;
    if (firstPage > 0)
        if (const GlLine* last = m_pages[static_cast<std::size_t>(firstPage) - 1]->getLastLine()) {
            number = last->getNumber() + 1;
            y = last->bottom();
        }
    for (std::size_t p = static_cast<std::size_t>(std::max(firstPage, 0)); p < m_pages.size(); ++p) {
        GlPage& page = *m_pages[p];
        // A page after the refilled ones that starts where it started ends
        // the placing: its lines and those after it have not moved.
        if (static_cast<int>(p) > lastPage && page.getLineCount() > 0)
            if (const GlLine* top = page.getLine(0); top && top->getNumber() == number && top->lineY() == y)
                break;
        page.placeAll(number, y, staff, abbreviations);
    }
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

std::span<const ViewLayout::PageLineKind> GlLayout::getPageLineKinds(int page) const
{
    const GlPage* p = getPage(page);
    if (!p || static_cast<std::size_t>(page) >= m_pageLineKinds.size())
        return {};
    const PageLineKinds& kept = m_pageLineKinds[static_cast<std::size_t>(page)];
    return kept.lineCount == p->getLineCount() ? std::span<const PageLineKind>(kept.lines)
                                               : std::span<const PageLineKind>();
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
    if (!block)
        return nullptr;
    gl_reach::reach(block->getIndex());
    return block->findBar(part, measure);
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
