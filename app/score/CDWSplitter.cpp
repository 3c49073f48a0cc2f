/*
 * Sizes the two score panes from the parent frame's height and remembers in lowerPaneShown which
 * split to apply again.
 */
#include "app/score/CDWSplitter.h"

CDWSplitter::CDWSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent)
{
    setChildrenCollapsible(true);
    setAccessibleName(QStringLiteral("Score panes"));
}

int CDWSplitter::clientHeight() const
{
    const QWidget* frame = parentWidget();
    return frame ? frame->contentsRect().height() : height();
}

std::pair<int, int> CDWSplitter::paneHeights(int h, bool lowerShown)
{
    if (!lowerShown)
        return {h, 0};
    // Integer division rounds both heights down: 101 gives 60 and 40, and the splitter itself
    // distributes the pixel left over.
    return {h * 3 / 5, (h * 2) / 5};
}

void CDWSplitter::collapseLowerPane()
{
    const auto [upper, lower] = paneHeights(clientHeight(), false);
    setSizes({upper, lower});
    lowerPaneShown = 0;
}

void CDWSplitter::showLowerPane()
{
    const auto [upper, lower] = paneHeights(clientHeight(), true);
    setSizes({upper, lower});
    lowerPaneShown = 1;
}

void CDWSplitter::applyState()
{
    if (lowerPaneShown)
        showLowerPane();
    else
        collapseLowerPane();
}
