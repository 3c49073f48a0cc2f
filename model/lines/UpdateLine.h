#pragma once

// One line that the editing engine has to refresh after an edit.
struct UpdateLine {
    static constexpr int kNoLine = -999;

    int m_kind = 0;
    int m_line = kNoLine;
    int m_measure = 0;
    int m_part = 0;
    int m_value = 0;

    bool operator==(const UpdateLine& other) const = default;
};
