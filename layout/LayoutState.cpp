/*
 * Keeps the layout's shared state in file-local variables: a plain pointer to the current layout
 * and four service slots. The slots are handed out by reference, so whatever a caller installs or
 * removes is what later callers see. reset clears all of this together with the metrics, the
 * colours and the translate state, and leftovers tells what is still held.
 */
#include "layout/LayoutState.h"

#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/draw/ViewColors.h"

#include "layout/LayoutStrings.h"
#include "model/ModelServices.h"
#include "translate/TranslateState.h"

namespace {

GlLayout* s_current = nullptr;
seams::ServiceSlot<LayoutConverter> s_converter;
seams::ServiceSlot<FileProgress> s_progress;
seams::ServiceSlot<PrinterPages> s_printer;
seams::ServiceSlot<LayoutNotices> s_notices;

} // namespace

namespace layout_services {

seams::ServiceSlot<LayoutConverter>& converter()
{
    return s_converter;
}

seams::ServiceSlot<FileProgress>& progress()
{
    return s_progress;
}

seams::ServiceSlot<PrinterPages>& printer()
{
    return s_printer;
}

seams::ServiceSlot<LayoutNotices>& notices()
{
    return s_notices;
}

} // namespace layout_services

namespace layout_state {

GlLayout* currentLayout()
{
    return s_current;
}

// Stores the bare pointer without taking ownership. Whoever destroys the layout must set null or
// another layout here first, otherwise currentLayout hands out a dangling pointer.
void setCurrentLayout(GlLayout* layout)
{
    s_current = layout;
}

void reset()
{
    resetMetrics();
    view_colors::reset();
    s_current = nullptr;
    s_converter.reset();
    s_progress.reset();
    s_printer.reset();
    s_notices.reset();
    TranslateState::reset();
}

// Metrics and colours that differ from their defaults are not reported.
std::vector<std::string> leftovers()
{
    std::vector<std::string> held;
    if (s_current)
        held.emplace_back("a current layout root");
    if (s_converter.installed())
        held.emplace_back("layout converter");
    if (s_progress.installed())
        held.emplace_back("layout progress");
    if (s_printer.installed())
        held.emplace_back("layout printer");
    if (s_notices.installed())
        held.emplace_back("layout notices");
    for (std::string& name : TranslateState::leftovers())
        held.push_back(std::move(name));
    return held;
}

void registerStrings()
{
    registerTranslateStrings();
    layout_strings::registerStrings();
}

} // namespace layout_state
