#pragma once

// What the channel, track and event filter windows share: a row of check
// boxes, each standing for a set of bits of the document's filter; a plain
// click reads every box into the filter, a click with Ctrl makes the filter
// that box's bits alone; buttons that set, toggle or flip bits; and after
// every change the document's filter and an update of all its views; "All"
// and "Invert", and with a summary the keys A, I and Q.

#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/core/MidiViewHub.h"
#include "midiedit/tools/CMothDialog.h"
#include "midiedit/tools/ToolSupport.h"
#include "platform/speech/Zorod.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

#include <string>
#include <utility>
#include <vector>

// What sets one filter window apart: its spoken title, the filter of its
// "All" button, where the document keeps the filter, the update hint of a
// change, and what Q speaks (none: the window has no keys of its own).
template <class Set>
struct FilterKind {
    int titleTextId;
    const Set& all;
    const Set& (MidiSongDocument::*stored)() const;
    void (MidiSongDocument::*store)(const Set&);
    int updateHint;
    std::string (*summary)(const Set&) = nullptr;
};

template <class Set>
class FilterDialog : public CMothDialog {
public:
    FilterDialog(int templateId, std::string caption, std::string windowName, int toolNumber,
        const FilterKind<Set>& kind)
        : CMothDialog(templateId, std::move(caption), std::move(windowName), toolNumber), m_kind(kind)
    {
    }

    void onAll()
    {
        filter = m_kind.all;
        apply(true);
    }
    void onInvert()
    {
        filter = ~filter;
        apply(true);
    }

    // The box (by its place) was clicked, with Ctrl held or not.
    void clickBox(int index, bool ctrl)
    {
        if (index < 0 || index >= static_cast<int>(m_masks.size()))
            return;
        if (ctrl) {
            filter = m_masks[static_cast<std::size_t>(index)];
            apply(true);
        } else {
            readBoxes();
            apply(false);
        }
    }
    // The filter as the document has it.
    Set filter{};

protected:
    int titleTextId() const override { return m_kind.titleTextId; }
    void onDestroy() override { forgetBoxes(); }
    // A, I and Q: all, invert, and the summary spoken (always in Japanese).
    KeyRoute onToolKey(QKeyEvent& event) override
    {
        if (!m_kind.summary)
            return KeyRoute::Base;
        switch (event.key()) {
        case Qt::Key_A:
            onAll();
            return KeyRoute::Consumed;
        case Qt::Key_I:
            onInvert();
            return KeyRoute::Consumed;
        case Qt::Key_Q:
            platform::Zorod::talk(m_kind.summary(filter));
            return KeyRoute::Consumed;
        default:
            return KeyRoute::Base;
        }
    }
    // After the document has the filter, before the views update.
    virtual void filterStored() {}

    void addBox(QWidget& parent, QGridLayout& grid, int row, int column, const QString& label, int id, Set mask)
    {
        auto* box = new QCheckBox(label, &parent);
        tool_support::name(*box, label, id);
        const int index = static_cast<int>(m_boxes.size());
        m_boxes.push_back(box);
        m_masks.push_back(mask);
        grid.addWidget(box, row, column);
        QObject::connect(box, &QCheckBox::clicked, &parent, [this, index] {
            clickBox(index, (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0);
        });
    }
    // A button that runs `action` when clicked.
    template <class Action>
    QPushButton* addButton(QWidget& parent, const QString& label, int id, Action action)
    {
        QPushButton* button = tool_support::pushButton(parent, label, id);
        QObject::connect(button, &QPushButton::clicked, &parent, std::move(action));
        return button;
    }
    void startBoxes()
    {
        m_boxes.clear();
        m_masks.clear();
        if (document)
            filter = (document->*m_kind.stored)();
    }
    // A box shows its bits as checked when any of them is set.
    void showBoxes()
    {
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            if (m_boxes[i])
                m_boxes[i]->setChecked(hits(filter, m_masks[i]));
        }
    }
    void readBoxes()
    {
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            if (!m_boxes[i])
                continue;
            if (m_boxes[i]->isChecked())
                filter |= m_masks[i];
            else
                filter &= ~m_masks[i];
        }
    }
    // After a change: the boxes (unless a plain click set them), the document and the views.
    void apply(bool showAgain)
    {
        if (showAgain)
            showBoxes();
        if (!document)
            return;
        (document->*m_kind.store)(filter);
        filterStored();
        document->views().updateAllViews(nullptr, m_kind.updateHint);
    }
    void forgetBoxes() { m_boxes.assign(m_boxes.size(), nullptr); }
    // Sets the bits when the filter lacks any of them, clears them otherwise.
    void toggleBits(const Set& bits)
    {
        if ((filter & bits) == bits)
            filter &= ~bits;
        else
            filter |= bits;
        apply(true);
    }
    static bool hits(const Set& set, const Set& mask) { return !((set & mask) == Set{}); }
    static bool contains(const Set& set, const Set& bits) { return (set & bits) == bits; }

    std::vector<QCheckBox*> m_boxes;
    std::vector<Set> m_masks;

private:
    const FilterKind<Set>& m_kind;
};
