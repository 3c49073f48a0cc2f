#pragma once

// The toolbar pictures, drawn when the program starts instead of shipped as
// bitmaps: each button shows the first sign of its command's name in the two
// toolbar sizes.

#include <QIcon>
#include <QString>

namespace ToolbarIcons {

QIcon icon(const QString& commandName);

} // namespace ToolbarIcons
