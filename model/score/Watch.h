#pragma once

// The debug trace. Callers pass fixed trace texts at the steps of opening a
// document, the new-score wizard and the translator; nothing is written.

#include <string>

class Watch {
public:
    virtual ~Watch() = default;
    static Watch& instance();
    void watchLog(const std::string& text) const;

private:
    Watch() = default;
};

// Two spaces per level; none when bit 30 of the level is set.
std::string indentText(int level);
// Builds an indented debug line and hands it to the trace.
void dumpLine(const std::string& text, int level);
