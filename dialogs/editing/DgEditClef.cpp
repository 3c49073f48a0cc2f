/*
 * Gives parts their opening clef, one after another in the same dialog. The caller fills parts,
 * names and clefs, which run in parallel: the position in the part box is the index into them.
 * Choosing a part shows its stored clef through showPart. Set stores the new clef in clefs before
 * it calls setClef, so coming back to that part shows the new value.
 */
#include "dialogs/editing/DgEditClef.h"

#include "dialogs/kit/DialogForm.h"
#include "model/score/ConstantTables.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>

using namespace dialog_kit;

DgEditClef::DgEditClef(QWidget* parent) : DgDialog(parent)
{
    DialogForm form(this, text("音部記号の変更(曲の始め）", "Clef Change"));
    m_parts = form.combo(1719, text("パート名", "Part Name"));
    form.beginGroup(text("音部記号", "Clef"));
    m_choice = form.radios({{1099, text("ト音記号", "G Clef")}, {1121, text("ヘ音記号", "F Clef")},
        {1122, text("その他の音部記号", "Other Clef")}});
    m_other = form.combo(10052, text("その他の音部記号の種類", "Kind of Other Clef"));
    // Box position 0 is clef kFirstOtherClef, so clef 5 sits at position 3; the other methods add
    // or subtract this offset.
    for (int clef = kFirstOtherClef; clef <= kLastOtherClef; ++clef)
        m_other->addItem(fromUtf8(pick(kClefNames[static_cast<std::size_t>(clef)])));
    form.endGroup();
    QPushButton* set = form.button(1713, text("設定", "Setting"));
    auto [close, cancel] = form.closeButtons(text("閉じる", "Close"), text("閉じる", "Close"));
    // The template's only closing button is Close (2), the default.
    close->hide();
    cancel->setDefault(true);
    connect(m_choice, &QButtonGroup::idClicked, this, &DgEditClef::onChoice);
    // activated comes only from the user's choice, so filling the box and setting its index in
    // onInitDialog does not run showPart.
    connect(m_parts, &QComboBox::activated, this, &DgEditClef::showPart);
    connect(set, &QPushButton::clicked, this, &DgEditClef::onSet);
}

void DgEditClef::onInitDialog()
{
    for (const std::string& partName : names)
        m_parts->addItem(fromUtf8(partName));
    const auto listed = std::find(parts.begin(), parts.end(), currentPart);
    // A caret part that is not listed falls back to the first entry.
    m_parts->setCurrentIndex(listed != parts.end() ? static_cast<int>(listed - parts.begin()) : 0);
    if (QAbstractButton* radio = m_choice->button(std::clamp(clefChoice, 0, 2)))
        radio->setChecked(true);
    m_other->setEnabled(clefChoice == 2);
    const int position = m_parts->currentIndex();
    if (position >= 0 && static_cast<std::size_t>(position) < clefs.size()) {
        const int clef = clefs[static_cast<std::size_t>(position)];
        m_other->setEnabled(clef >= kFirstOtherClef);
        if (clef >= kFirstOtherClef)
            m_other->setCurrentIndex(std::min(clef, kLastOtherClef) - kFirstOtherClef);
    }
}

void DgEditClef::showPart(int position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= clefs.size())
        return;
    const int clef = clefs[static_cast<std::size_t>(position)];
    // Clefs 0 and 1 are their own choice and all higher ones fold into choice 2: clef 7 gives
    // choice 2 and box position 5.
    clefChoice = std::min(clef, 2);
    m_choice->button(clefChoice)->setChecked(true);
    m_other->setEnabled(clefChoice == 2);
    if (clefChoice == 2)
        m_other->setCurrentIndex(std::min(clef, kLastOtherClef) - kFirstOtherClef);
}

void DgEditClef::onChoice(int choice)
{
    clefChoice = choice;
    m_other->setEnabled(choice == 2);
}

void DgEditClef::onSet()
{
    clefChoice = m_choice->checkedId();
    const int position = m_parts->currentIndex();
    // checkedId() is -1 when no radio is checked; nothing is stored or applied then.
    if (position < 0 || static_cast<std::size_t>(position) >= parts.size() || clefChoice < 0)
        return;
    currentPart = parts[static_cast<std::size_t>(position)];
    // Choice 2 with box position 4 gives clef 6. A box without a selection has index -1, which
    // counts as position 0, so clef 2.
    const int clef = clefChoice < 2 ? clefChoice : std::max(m_other->currentIndex(), 0) + kFirstOtherClef;
    clefs[static_cast<std::size_t>(position)] = clef;
    // Calling an empty std::function would throw, so without a callback only clefs is updated.
    if (setClef)
        setClef(currentPart, clef);
}
