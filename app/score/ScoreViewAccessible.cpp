#include "app/score/ScoreViewAccessible.h"

#include "app/score/CDotwenView.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace {

class ScoreViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ScoreViewAccessible(CDotwenView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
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
        endOffset = endOffset < 0 ? static_cast<int>(all.size()) : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(view()->accessibleText().size()); }
    QRect characterRect(int offset) const override
    {
        if (offset != cursorPosition())
            return {};
        const QRect caret = view()->caretRect();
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
};

QAccessibleInterface* scoreViewFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("CDotwenView") && object && object->isWidgetType())
        return new ScoreViewAccessible(static_cast<CDotwenView*>(object));
    return nullptr;
}

} // namespace

void installScoreViewAccessibility()
{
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
    while (end < shorter - start && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return {static_cast<int>(start), before.mid(start, before.size() - start - end),
            after.mid(start, after.size() - start - end)};
}
