#pragma once

// The part of a leaf that the translation-information window sees: the level
// of its report, the report line and the long description.

#include <cstdint>
#include <string>

class Leaf {
public:
    Leaf() = default;
    Leaf(const Leaf&) = default;
    Leaf& operator=(const Leaf&) = default;
    virtual ~Leaf() = default;

    // Builds the description (nothing here).
    virtual void describe() {}
    virtual const std::string& getDescription() const { return description; }
    virtual void setLevel(int value) { level = static_cast<std::int8_t>(value); }
    virtual int getLevel() const { return level; }
    virtual void setText(const std::string& value) { text = value; }
    virtual const std::string& getText() const { return text; }

protected:
    std::int8_t level = 1; // 1 when made; a failing check raises it (2, 3, 8, 9)
    std::string text;
    std::string description;
};
