#pragma once

// The staff-print (ink print) layout of a score.

#include <cstdint>

class ScSPrinterLayout {
public:
    static constexpr int kClassId = 21;

    virtual ~ScSPrinterLayout() = default;

    std::int32_t m_print_mode = 1;         // 1 staff notation print, 0 screen hard copy
    std::int32_t m_word2 = 0;              // stored and copied only
    std::int32_t m_auto_systems = 1;       // systems per page decided automatically
    std::int32_t m_auto_measures = 1;      // measures per line decided automatically
    std::int32_t m_systems_per_page = 4;
    std::int32_t m_measures_per_line = 4;
};
