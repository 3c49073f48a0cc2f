/*
 * Keeps the converter's two process-wide service slots and joins them with the layout room below,
 * so that one call at this level resets, checks or registers strings for both.
 */
#include "musicxml/MusicXmlState.h"

#include "layout/LayoutState.h"
#include "musicxml/MusicXmlServices.h"
#include "musicxml/MusicXmlStrings.h"

namespace {

seams::ServiceSlot<ToolResults> s_results;
seams::ServiceSlot<ToolProgress> s_progress;

} // namespace

namespace musicxml_services {

seams::ServiceSlot<ToolResults>& results()
{
    return s_results;
}

seams::ServiceSlot<ToolProgress>& progress()
{
    return s_progress;
}

} // namespace musicxml_services

namespace musicxml_state {

void reset()
{
    s_results.reset();
    s_progress.reset();
    layout_state::reset();
}

// Names each slot that is still filled, then adds the names the layout room reports; an empty list
// means nothing is still installed.
std::vector<std::string> leftovers()
{
    std::vector<std::string> held;
    if (s_results.installed())
        held.emplace_back("MusicXML tool results");
    if (s_progress.installed())
        held.emplace_back("MusicXML tool progress");
    for (std::string& name : layout_state::leftovers())
        held.push_back(std::move(name));
    return held;
}

void registerStrings()
{
    layout_state::registerStrings();
    musicxml_strings::registerStrings();
}

} // namespace musicxml_state
