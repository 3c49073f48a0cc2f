#pragma once

// One option word of a line layout, stored with it and otherwise unused.
class ScOption {
public:
    virtual ~ScOption() = default;

    int m_value = 0;
};
