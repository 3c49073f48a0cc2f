/*
 * Builds the widgets a palette description asks for and turns a click into symbol codes, which
 * either stay in the dialog for the caller or go to the caret. The constructor creates buttons,
 * list, check boxes and chord types in that order, and only then applies the part's string-sign
 * state, which needs the buttons and check boxes to exist. A button click goes through onButton
 * and a list choice through onInput; both read the check boxes and chord type at that moment and
 * hand the codes to finish. There the palette's entry mode decides what is kept or entered and
 * whether the dialog closes.
 */
#include "dialogs/palettes/DgSymbolPalette.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/kit/PaletteText.h"
#include "dialogs/kit/SignPicture.h"
#include "platform/msgbox/MsgBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace dialog_kit;
using namespace palette_table;

namespace {

// The bracket palette stands each opening sign beside its closing one.
constexpr int kBracketTemplate = 392;
constexpr int kButtonsPerRow = 8;
constexpr int kPictureSize = 32;
// A part with string signs names the fifth-finger button after the open string.
constexpr std::string_view kOpenStringCaption = "開放弦";
constexpr std::string_view kFifthFingerCaption = "指5";

QString caption(const TextPair& pair)
{
    return fromUtf8(pickText(pair));
}

} // namespace

// The description is held by reference, and the button handlers refer to its entries, so it must
// outlive the dialog. The same holds for the caret.
DgSymbolPalette::DgSymbolPalette(const Description& palette, SignEntry& caret, QWidget* parent)
    : DgDialog(parent), m_palette(palette), m_caret(caret)
{
    setWindowTitle(caption(palette.caption));
    setAccessibleName(windowTitle());
    m_mnemonics.reserve(QLatin1Char('I'));
    m_mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);
    addButtons(layout);
    addList(layout);
    addChecks(layout);
    addChordTypes(layout);
    applyStringPart();

    auto* buttons = new QDialogButtonBox(this);
    if (m_list) {
        auto* input = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
        labelReservedButton(input, 1, caption(kInputCaption), QLatin1Char('I'));
        input->setDefault(true);
        connect(input, &QPushButton::clicked, this, &DgSymbolPalette::onInput);
    }
    auto* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    labelReservedButton(cancel, 2, caption(palette.cancelCaption), QLatin1Char('C'));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QPushButton* DgSymbolPalette::button(int id) const
{
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second;
}

void DgSymbolPalette::addButtons(QVBoxLayout* layout)
{
    if (m_palette.buttons.empty())
        return;
    auto* grid = new QGridLayout;
    const int perRow = m_palette.templateId == kBracketTemplate ? 2 : kButtonsPerRow;
    int index = 0;
    for (const Button& sign : m_palette.buttons) {
        auto* button = new QPushButton(this);
        const QString name = caption(sign.caption);
        // The face of the button is looked up from the base sign, with no check box set and no
        // chord-type offset. It does not follow later changes of those.
        const std::vector<SymbolCode> codes = buttonCodes(m_palette, sign, {}, 0);
        if (!codes.empty() && sign_picture::hasPicture(codes.front())) {
            button->setIcon(sign_picture::icon(codes.front()));
            button->setIconSize(QSize(kPictureSize, kPictureSize));
        } else {
            button->setText(name);
        }
        dialog_kit::name(button, sign.id, name);
        button->setToolTip(name);
        // A push button in a dialog is auto-default, so it would take over Enter as soon as it had
        // the focus. Turning that off leaves Enter to the default button.
        button->setAutoDefault(false);
        if (index == 0 && m_palette.templateId != kBracketTemplate)
            button->setDefault(true);
        connect(button, &QPushButton::clicked, this, [this, &sign] { onButton(sign); });
        // With eight to a row, index 9 lands in row 1, column 1; with the bracket palette's two,
        // index 3 does.
        grid->addWidget(button, index / perRow, index % perRow);
        m_buttons[sign.id] = button;
        ++index;
    }
    layout->addLayout(grid);
}

void DgSymbolPalette::addList(QVBoxLayout* layout)
{
    const List* list = m_palette.list;
    if (!list)
        return;
    m_list = new QComboBox(this);
    for (const std::string& item : list->items())
        m_list->addItem(fromUtf8(item));
    // A combo box selects its first item when it is filled. Clearing that makes the user choose,
    // and gives onInput its negative position for "nothing selected".
    m_list->setCurrentIndex(-1);
    auto* row = new QHBoxLayout;
    row->addWidget(buddyLabel(m_mnemonics, caption(list->label), m_list, list->id));
    row->addWidget(m_list, 1);
    layout->addLayout(row);
    if (list->radios.empty())
        return;
    auto* box = new QGroupBox(caption(list->radioTitle), this);
    box->setAccessibleName(box->title());
    auto* radios = new QVBoxLayout(box);
    m_radios = new QButtonGroup(this);
    for (const Radio& radio : list->radios) {
        auto* button = new QRadioButton(caption(radio.caption), box);
        name(button, radio.id, button->text());
        button->setText(m_mnemonics.add(button->text()));
        // The radio's value serves as its group id, so onInput can pass checkedId() on as the
        // value itself.
        m_radios->addButton(button, radio.value);
        radios->addWidget(button);
    }
    m_radios->buttons().front()->setChecked(true);
    layout->addWidget(box);
}

void DgSymbolPalette::addChecks(QVBoxLayout* layout)
{
    for (std::size_t i = 0; i < m_palette.checks.size(); ++i) {
        const Check& check = m_palette.checks[i];
        // Id 0 marks an unused slot; its m_checks entry stays null, which the loops over m_checks
        // test for.
        if (check.id == 0)
            continue;
        auto* box = new QCheckBox(caption(check.caption), this);
        name(box, check.id, box->text());
        box->setText(m_mnemonics.add(box->text()));
        // The starting state is set before the signal is connected, so a box that starts checked
        // does not run onCheckToggled.
        box->setChecked(check.startsChecked);
        connect(box, &QCheckBox::toggled, this, [this, i](bool checked) { onCheckToggled(static_cast<int>(i), checked); });
        layout->addWidget(box);
        m_checks[i] = box;
    }
}

void DgSymbolPalette::addChordTypes(QVBoxLayout* layout)
{
    if (m_palette.chordTypeIds[0] == 0)
        return;
    auto* box = new QGroupBox(caption(kChordTypeTitle), this);
    box->setAccessibleName(box->title());
    auto* radios = new QHBoxLayout(box);
    m_chordTypes = new QButtonGroup(this);
    const ChordTypeState state = chordTypeState(m_caret.chordWritingMethod());
    for (int type = 0; type < 3; ++type) {
        auto* radio = new QRadioButton(caption(kChordTypeNames[static_cast<std::size_t>(type)]), box);
        name(radio, m_palette.chordTypeIds[static_cast<std::size_t>(type)], radio->text());
        radio->setText(m_mnemonics.add(radio->text()));
        radio->setEnabled(state.enabled[static_cast<std::size_t>(type)]);
        radio->setChecked(type == state.checked);
        m_chordTypes->addButton(radio, type);
        radios->addWidget(radio);
    }
    layout->addWidget(box);
}

// Enables the string-only buttons and check boxes to suit the part at the caret, and renames the
// fifth-finger button. A button that shows a picture has no text, so there only its tooltip and
// accessible name change.
void DgSymbolPalette::applyStringPart()
{
    const bool strings = m_caret.caretPartHasStringSigns();
    for (const Button& sign : m_palette.buttons) {
        QPushButton* button = m_buttons[sign.id];
        if (sign.flags & kStringGroup)
            button->setEnabled(strings);
        if (sign.flags & kOpenString) {
            const QString name = fromUtf8(strings ? kOpenStringCaption : kFifthFingerCaption);
            button->setAccessibleName(name);
            button->setToolTip(name);
            if (!button->text().isEmpty())
                button->setText(name);
        }
    }
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        if (m_checks[i] && m_palette.checks[i].stringGroup)
            m_checks[i]->setEnabled(strings);
}

void DgSymbolPalette::onCheckToggled(int index, bool checked)
{
    // The target id may belong to a button or to the other check box, so both are searched. Two
    // boxes that name each other, as in the position palette, exclude one another this way.
    const int target = m_palette.checks[static_cast<std::size_t>(index)].disables;
    if (target == 0)
        return;
    if (QPushButton* button = this->button(target))
        button->setEnabled(!checked);
    for (QCheckBox* check : m_checks)
        if (check && check->objectName() == QString::number(target))
            check->setEnabled(!checked);
}

std::array<bool, 2> DgSymbolPalette::checkStates() const
{
    std::array<bool, 2> states{};
    // A disabled box counts as unchecked even if its mark is still set, so a choice the user can
    // no longer reach does not alter the sign.
    for (std::size_t i = 0; i < m_checks.size(); ++i)
        states[i] = m_checks[i] && m_checks[i]->isEnabled() && m_checks[i]->isChecked();
    return states;
}

int DgSymbolPalette::chordOffset() const
{
    return m_chordTypes ? chordTypeOffset(m_chordTypes->checkedId()) : 0;
}

void DgSymbolPalette::onButton(const Button& button)
{
    finish(buttonCodes(m_palette, button, checkStates(), chordOffset()), (button.flags & kPair) != 0);
}

void DgSymbolPalette::onInput()
{
    // Connected only when the palette has a list, so the pointer is not null here.
    const List& list = *m_palette.list;
    ListChoice choice;
    choice.position = m_list->currentIndex();
    if (choice.position < 0) {
        platform::MsgBox::show(pickText(list.noSelection));
        return;
    }
    choice.checked = checkStates();
    choice.chordOffset = chordOffset();
    choice.radioValue = m_radios ? m_radios->checkedId() : 0;
    finish(list.codes(choice), false);
}

void DgSymbolPalette::finish(const std::vector<SymbolCode>& codes, bool pair)
{
    // A button without a sign yields no codes, and the palette then simply stays open.
    if (codes.empty())
        return;
    switch (m_palette.entry) {
    case Entry::Returning:
        m_code = codes.front();
        accept();
        return;
    case Entry::Column:
        m_column = symbolCodeColumn(codes.front());
        accept();
        return;
    case Entry::Direct:
        // A pair button takes no dot 3 from the check box, so codes holds exactly the opening and
        // the closing sign here. The second is entered only if the first was accepted.
        if (pair) {
            // The pair goes in sign by sign; the caret then stands on the
            // closing sign's last cell, where what belongs between them goes.
            if (m_caret.inputSymbol(codes[0]) && m_caret.inputSymbol(codes[1])) {
                m_caret.moveCaretByCells(-1);
                accept();
            }
            return;
        }
        // Two codes here are a sign with dot 3 after it, and they go in with one call. The dialog
        // closes only when the caret accepts them.
        if (codes.size() == 1 ? m_caret.inputSymbol(codes[0]) : m_caret.inputSymbols(codes))
            accept();
        return;
    case Entry::Sequence:
        if (m_caret.inputSymbols(codes))
            accept();
        return;
    }
}
