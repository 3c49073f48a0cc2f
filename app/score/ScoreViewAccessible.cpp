/*
 * Answers Qt's accessibility queries for the score view by asking the view each time: text, caret
 * offset and caret rectangle are fetched per call and nothing is cached here. Qt reaches the
 * interface through scoreViewFactory, which picks it by class name once
 * installScoreViewAccessibility has run. accessibleTextChange stands apart from this and compares
 * two texts passed to it.
 */
#include "app/score/ScoreViewAccessible.h"

#include "app/score/CDotwenView.h"
#include "midiedit/frames/ChildFrameAccessible.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace {

class ScoreViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ScoreViewAccessible(CDotwenView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The text interface is a second base with its own address inside the object, so the
        // pointer must be cast to that base before it becomes a void pointer.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.editable = true;
        s.focusable = true;
        return s;
    }

    // The viewport is where the text is drawn, not an object of its own: left
    // out, it cannot claim the view's focus (its focus proxy) a second time.
    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAccessibleInterface*> all = children();
        return index >= 0 && index < all.size() ? all[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return static_cast<int>(children().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Value)
            return view()->accessibleText();
        return QAccessibleWidget::text(which);
    }

    // QAccessibleTextInterface
    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    // The view reports no selection, and requests to select text or move the caret are ignored.
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return view()->accessibleCaretOffset(); }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = view()->accessibleText();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        // A negative end means the end of the text. With 10 characters, (3, -1) gives offsets 3 to
        // 9, and (12, 15) is clamped to 10 and 10, an empty string.
        endOffset = endOffset < 0 ? static_cast<int>(all.size()) : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(view()->accessibleText().size()); }
    QRect characterRect(int offset) const override
    {
        // The caret's rectangle is the one position asked of the view; other offsets get an empty
        // rectangle.
        if (offset != cursorPosition())
            return {};
        const QRect caret = view()->caretRect();
        // The caret rectangle is in viewport coordinates, while accessibility clients expect
        // screen coordinates.
        return QRect(view()->viewport()->mapToGlobal(caret.topLeft()), caret.size());
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }

private:
    CDotwenView* view() const { return static_cast<CDotwenView*>(widget()); }
    QList<QAccessibleInterface*> children() const
    {
        QList<QAccessibleInterface*> result;
        // The base class versions are named explicitly: the overrides above are built on this
        // list, so calling them here would recurse without end. The index runs over the unfiltered
        // children, and the result is renumbered without the viewport.
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
            if (QAccessibleInterface* c = QAccessibleWidget::child(i); c && c->object() != view()->viewport())
                result.append(c);
        return result;
    }
};

QAccessibleInterface* scoreViewFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("CDotwenView"))
        return new ScoreViewAccessible(static_cast<CDotwenView*>(object));
    if (className == QLatin1String("CTenjiFrame"))
        return new ChildFrameAccessible(static_cast<QWidget*>(object));
    // Null tells Qt that this factory does not handle the class, so it goes on to look elsewhere.
    return nullptr;
}

} // namespace

void installScoreViewAccessibility()
{
    // The static initialiser runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(scoreViewFactory);
        return true;
    }();
    (void)installed;
}

AccessibleTextChange accessibleTextChange(const QString& before, const QString& after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    qsizetype end = 0;
    // The common end may not reach back into the common start. For "aa" changed to "aaa" the start
    // is 2 and no characters are left for the end, so the result is position 2, nothing removed
    // and "a" inserted. Without the limit the same letters would count twice and the lengths below
    // would be wrong.
    while (end < shorter - start && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return {static_cast<int>(start), before.mid(start, before.size() - start - end),
            after.mid(start, after.size() - start - end)};
}
