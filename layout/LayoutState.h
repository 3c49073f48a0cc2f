#pragma once

// The process-wide state of the layout room: the current layout root (the one
// of the live score view), the metrics and zoom, the display colours and the
// service slots. resetLayoutState puts all of it back to the state at start,
// so that every test starts clean.

class GlLayout;

namespace layout_state {

GlLayout* currentLayout();
void setCurrentLayout(GlLayout* layout);

// Metrics and zoom to their defaults, the default colours, no current layout,
// empty service slots.
void reset();

} // namespace layout_state
