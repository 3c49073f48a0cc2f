#pragma once

// The process-wide state of the layout room: the current layout root (the one
// of the live score view), the metrics and zoom, the display colours and the
// service slots. resetLayoutState puts all of it back to the state at start,
// so that every test starts clean.

#include <string>
#include <vector>

class GlLayout;

namespace layout_state {

GlLayout* currentLayout();
void setCurrentLayout(GlLayout* layout);

// Metrics and zoom to their defaults, the default colours, no current layout,
// empty service slots; then the rooms below.
void reset();
// What a caller still holds here or below (a current layout, an installed service ...).
std::vector<std::string> leftovers();
// Registers the string tables of this room and the rooms below it.
void registerStrings();

} // namespace layout_state
