/*
 * Fits a requested embosser model, paper and page size to a table built from constant rows, and
 * works out the plotter's page measures. The table is built on the first lookup and holds labels
 * in one language, so it must be emptied to change language. setLayout() runs normalize() against
 * the table before it stores anything, so the metrics are computed from the adjusted size.
 * Settings and table are shared by the whole process, while each layout keeps its own values.
 */
#include "model/lines/ScBPrinterLayout.h"

#include "model/score/SharedUtilities.h"

#include "model/ModelStrings.h"
#include "platform/strings/StringTable.h"

#include <algorithm>

namespace {

struct PaperRow {
    int model;
    int paperKind;
    std::string_view name;
    int cells;
    int lines;
};

struct ModelText {
    std::string_view ja;
    std::string_view en;
};

// Embosser models and their papers, in table order.
constexpr ModelText kModelTexts[] = {
    {"Juliet", "Juliet"}, {"TZ100", "TZ100"}, {"ESA721", "ESA721"}, {"ESA-721Ver95", "ESA-721Ver95"},
    {"TEN-100", "TEN-100"}, {"未定", "none"},
};
constexpr PaperRow kPaperRows[] = {
    {0, 1, "B5 : ", 28, 24}, {0, 3, "B5W：", 32, 34},
    {1, 1, "B5 : ", 32, 22}, {1, 2, "A4 : ", 35, 24},
    {2, 1, "B5 : ", 32, 22},
    {3, 1, "B5 : ", 32, 22}, {3, 1, "B5 : ", 32, 18}, {3, 2, "A4 : ", 40, 24},
    {4, 1, "B5 : ", 32, 22}, {4, 1, "B5 : ", 32, 18}, {4, 1, "B5 : ", 32, 24}, {4, 1, "B5 : ", 32, 35},
    {5, 0, "", 40, 22},
};

std::vector<BPrinterModel>& table()
{
    static std::vector<BPrinterModel> models;
    return models;
}

// The model number doubles as the index, so it must have passed isModel(). The reference lasts
// until the table is rebuilt or emptied.
const std::vector<BraillePaperSize>& papersOf(int model)
{
    const auto models = bPrinterPaperTable();
    return models[static_cast<std::size_t>(model)].papers;
}

// kNoModel counts as a model here, since it has a table record of its own.
bool isModel(int model)
{
    return model >= 0 && model <= ScBPrinterLayout::kNoModel;
}

}  // namespace

BraillePaperSize::BraillePaperSize(int kind, std::string_view name, int cellsPerLine, int linesPerPage)
    : paperKind(kind), cells(cellsPerLine), lines(linesPerPage)
{
    using namespace model_strings;
    label = name.empty() ? platform::StringTable::load(kPaperUnspecified) : std::string(name);
    label += formatMessage(platform::StringTable::load(kPaperSize), {std::to_string(cells), std::to_string(lines)});
}

void initBPrinterPaperTable()
{
    std::vector<BPrinterModel> models;
    // Going up from 0 without gaps keeps each record at the index papersOf() uses.
    for (int m = 0; m <= ScBPrinterLayout::kNoModel; ++m) {
        BPrinterModel record{m, kModelTexts[m].ja, kModelTexts[m].en, {}};
        for (const PaperRow& row : kPaperRows)
            if (row.model == m)
                record.papers.emplace_back(row.paperKind, row.name, row.cells, row.lines);
        models.push_back(std::move(record));
    }
    table() = std::move(models);
}

std::span<const BPrinterModel> bPrinterPaperTable()
{
    // An empty table means not built yet; resetBPrinterState() relies on this.
    if (table().empty())
        initBPrinterPaperTable();
    return table();
}

BPrinterSettings& currentBPrinterSettings()
{
    static BPrinterSettings settings;
    return settings;
}

void resetBPrinterState()
{
    currentBPrinterSettings() = BPrinterSettings{};
    table().clear();
}

ScBPrinterLayout::ScBPrinterLayout()
{
    const BPrinterSettings& s = currentBPrinterSettings();
    setLayout(s.model, s.paper, s.cells, s.lines);
}

ScBPrinterLayout::ScBPrinterLayout(const ScBPrinterLayout& other) : UndoObj(other)
{
    copyFrom(other);
    // Checks the copied values against the table again; for models other than the plotter the
    // copied metrics stay as they are.
    setLayout(m_model, m_paper, m_cells, m_lines);
}

void ScBPrinterLayout::copyFrom(const ScBPrinterLayout& o)
{
    m_model = o.m_model;
    m_cells = o.m_cells;
    m_lines = o.m_lines;
    m_paper = o.m_paper;
    m_dot_radius = o.m_dot_radius;
    m_chord_angle = o.m_chord_angle;
    m_dot_pitch_across = o.m_dot_pitch_across;
    m_cell_gap = o.m_cell_gap;
    m_dot_pitch_down = o.m_dot_pitch_down;
    m_line_gap = o.m_line_gap;
    m_page_width = o.m_page_width;
    m_page_height = o.m_page_height;
}

void ScBPrinterLayout::normalize(int& model, int& paper, int& cells, int& lines)
{
    // A model number outside the table (a damaged file) means no embosser chosen.
    if (!isModel(model))
        model = kNoModel;
    // Without a model each size is judged alone: 70 cells by 30 lines becomes 32 by 30.
    if (model == kNoModel) {
        paper = 0;
        if (cells < 1 || cells > 60)
            cells = 32;
        if (lines < 1 || lines > 40)
            lines = 22;
        return;
    }
    const auto& papers = papersOf(model);
    const auto exact = std::find_if(papers.begin(), papers.end(), [&](const BraillePaperSize& p) {
        return p.paperKind == paper && p.cells == cells && p.lines == lines;
    });
    if (exact != papers.end())
        return;
    const auto samePaper =
        std::find_if(papers.begin(), papers.end(), [&](const BraillePaperSize& p) { return p.paperKind == paper; });
    // For model 3, paper 1 at 40 by 24 becomes that paper's first row, 32 by 22; paper 3, which it
    // lacks, falls back to the model's first row. front() needs at least one paper row for each
    // model.
    const BraillePaperSize& row = samePaper != papers.end() ? *samePaper : papers.front();
    paper = row.paperKind;
    cells = row.cells;
    lines = row.lines;
}

bool ScBPrinterLayout::isKnown(int model, int paper)
{
    if (!isModel(model))
        return false;
    const auto& papers = papersOf(model);
    return std::any_of(papers.begin(), papers.end(), [&](const BraillePaperSize& p) { return p.paperKind == paper; });
}

void ScBPrinterLayout::findModel(int cells, int lines, int& model, int& paper)
{
    // The first match in table order wins: 32 by 22 fits several models but gives model 1, paper
    // 1.
    for (const BPrinterModel& m : bPrinterPaperTable())
        for (const BraillePaperSize& p : m.papers)
            if (p.cells == cells && p.lines == lines) {
                model = m.model;
                paper = p.paperKind;
                return;
            }
    model = kNoModel;
    paper = 0;
}

void ScBPrinterLayout::setLayout(int model, int paper, int cells, int lines)
{
    normalize(model, paper, cells, lines);
    m_model = model;
    m_cells = cells;
    m_lines = lines;
    m_paper = paper;
    // Other models leave the plotter metrics untouched.
    if (m_model != kPlotterModel)
        return;
    m_chord_angle = 60;
    if (m_paper == 1 || m_paper == 2) {
        m_dot_radius = 0.4F;
        m_dot_pitch_across = 2.0448F;
        m_cell_gap = 3.1392F;
        m_dot_pitch_down = 2.2752F;
        m_line_gap = 5.712F;
    }
    const auto c = static_cast<float>(m_cells);
    const auto l = static_cast<float>(m_lines);
    // Gaps lie between cells, hence one fewer than the cells. With 32 cells: 97.3152 + 65.4336 +
    // 0.8 + 1 = 164.5488.
    float width = (c - 1) * m_cell_gap;
    width += c * m_dot_pitch_across;
    width += 2 * m_dot_radius;
    width += 1;
    float height = (l - 1) * m_line_gap;
    // Each line spans two dot pitches. With 22 lines the height comes to 221.8608.
    height += 2 * m_dot_pitch_down * l;
    height += 2 * m_dot_radius;
    height += 1;
    // The casts drop the fraction, so 32 by 22 gives 164 by 221.
    m_page_width = static_cast<std::uint16_t>(width);
    m_page_height = static_cast<std::uint16_t>(height);
}
