#pragma once

// What the channel, track and event filter windows share: a row of check
// boxes, each standing for a set of bits of the document's filter; a plain
// click reads every box into the filter, a click with Ctrl makes the filter
// that box's bits alone; buttons that set, toggle or flip bits; and after
// every change the document's filter and an update of all its views.

#include "midiedit/core/MidiSongDocument.h"
#include "midiedit/core/MidiViewHub.h"
#include "midiedit/tools/CMothDialog.h"
#include "midiedit/tools/ToolSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

#include <string>
#include <vector>

template <class Set>
class FilterDialog : public CMothDialog {
public:
    using CMothDialog::CMothDialog;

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
    // The document's filter, and storing it with the views' update.
    virtual Set documentFilter() const = 0;
    virtual void storeFilter() = 0;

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
    QPushButton* addButton(QWidget& parent, const QString& label, int id)
    {
        auto* button = new QPushButton(label, &parent);
        tool_support::name(*button, label, id);
        tool_support::plainButton(*button);
        return button;
    }
    void startBoxes()
    {
        m_boxes.clear();
        m_masks.clear();
        if (document)
            filter = documentFilter();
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
        if (document)
            storeFilter();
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
};
