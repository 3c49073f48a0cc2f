#include "layout/LayoutState.h"

#include "layout/LayoutRoomServices.h"
#include "layout/draw/LayoutMetrics.h"
#include "layout/draw/ViewColors.h"

#include "model/files/FileProgress.h"

namespace {

GlLayout* s_current = nullptr;
seams::ServiceSlot<LayoutConverter> s_converter;
seams::ServiceSlot<FileProgress> s_progress;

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

} // namespace layout_services

namespace layout_state {

GlLayout* currentLayout()
{
    return s_current;
}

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
}

} // namespace layout_state
