#pragma once

// The embosser layout of a score (model, paper, cells per line, lines per
// page and the plotter metrics) and the table of embosser models and papers
// that the whole program uses.

#include "model/undo/UndoObj.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One paper of an embosser model.
struct BraillePaperSize {
    BraillePaperSize(int paperKind, std::string_view name, int cells, int lines);

    int paperKind;      // 0 unspecified, 1 B5, 2 A4, 3 B5W
    std::string label;  // shown in the paper list
    int cells;
    int lines;
};

// One embosser model with its papers.
struct BPrinterModel {
    int model;
    std::string_view listTextJa;  // text in the model list of the printer settings
    std::string_view listTextEn;
    std::vector<BraillePaperSize> papers;
};

// Builds the table (labels in the user-interface language); the application
// calls it once at start-up, and lookups build it when it was not built yet.
void initBPrinterPaperTable();
std::span<const BPrinterModel> bPrinterPaperTable();

// The application's embosser settings, which a new layout starts from.
struct BPrinterSettings {
    int model = 3;
    int paper = 1;
    int cells = 32;
    int lines = 22;
};
BPrinterSettings& currentBPrinterSettings();

// The settings back to their defaults and the paper table emptied, to be built
// again (in the language of that time) when next asked for.
void resetBPrinterState();

class ScBPrinterLayout : public UndoObj {
public:
    static constexpr int kClassId = 19;
    static constexpr int kNoModel = 5;
    static constexpr int kPlotterModel = 1;

    // The current embosser settings, normalised.
    ScBPrinterLayout();
    // Copies every field, then sets the layout again (recomputing the plotter metrics).
    ScBPrinterLayout(const ScBPrinterLayout& other);
    ScBPrinterLayout& operator=(const ScBPrinterLayout&) = delete;
    std::unique_ptr<UndoObj> clone() const override { return std::make_unique<ScBPrinterLayout>(*this); }

    void copyFrom(const ScBPrinterLayout& other);
    static void normalize(int& model, int& paper, int& cells, int& lines);
    // True when the model is in the table and the paper is one of its papers.
    static bool isKnown(int model, int paper);
    static void findModel(int cells, int lines, int& model, int& paper);
    void setLayout(int model, int paper, int cells, int lines);

    std::int32_t m_model = kNoModel;
    std::int32_t m_cells = 0;
    std::int32_t m_lines = 0;
    std::int32_t m_paper = 1;
    float m_dot_radius = 0;
    std::int32_t m_chord_angle = 0;
    float m_dot_pitch_across = 0;
    float m_cell_gap = 0;
    float m_dot_pitch_down = 0;
    float m_line_gap = 0;
    std::uint16_t m_page_width = 0;
    std::uint16_t m_page_height = 0;
};
