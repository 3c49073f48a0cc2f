/*
 * Builds indented trace lines and passes them to a single shared object that discards them.
 */
#include "model/score/Watch.h"

Watch& Watch::instance()
{
    static Watch watch;
    return watch;
}

void Watch::watchLog(const std::string&) const {}

std::string indentText(int level)
{
    // Negative levels must stop here, before the cast would turn them into a huge count.
    if ((level & (1 << 30)) != 0 || level <= 0)
        return {};
    return std::string(static_cast<std::size_t>(level) * 2, ' ');
}

void dumpLine(const std::string& text, int level)
{
    Watch::instance().watchLog(indentText(level) + text + "\n");
}
