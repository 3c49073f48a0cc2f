/*
 * Turns the selections of the chord palette into a run of symbol codes and enters them at the
 * score's caret. The constructor reads the chord writing method once, enables the matching row of
 * radios and builds the lists. onInput gathers the selections into a Choice, codes() checks and
 * translates it, and the result goes to the caret or its refusal to a message box. List positions
 * serve as the values, so the order of the caption tables and the arithmetic in codes() must
 * change together.
 */
#include "dialogs/palettes/DgNoteCho.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/kit/PaletteText.h"
#include "platform/msgbox/MsgBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <span>

using namespace dialog_kit;

namespace chord_palette {

namespace {

constexpr TextPair kChooseChord = {"和音を選択してください。", "Choose chord."};
// Columns of the chord sign: 10 for an interval, 9 for a lower note, and 2 more for a chord start,
// so 12 and 11.
constexpr int kIntervalColumn = 10;
constexpr int kLowerNoteColumn = 9;
constexpr int kStartStep = 2;

} // namespace

// Builds the codes in the order accidental, octave, chord, finger, leaving out the optional ones
// at 0. With the interval method, a third (2), sharp (1), fourth octave (5), finger 3 and the
// start box give keysign column 0, octave column 4, note row 2 column 12 and finger column 3.
Outcome codes(const Choice& choice)
{
    const bool intervals = choice.chordWritingMethod == 0;
    // The two methods number chords differently: 0 is C for a lower note but no interval, and 7 is
    // the octave but no note. The -1 of a button group with nothing checked fails both tests.
    const bool chosen = intervals ? choice.chord >= 1 && choice.chord <= 7 : choice.chord >= 0 && choice.chord <= 6;
    if (!chosen)
        return {{}, kChooseChord};
    Outcome outcome;
    if (choice.accidental > 0)
        outcome.codes.push_back(makeSymbolCode(eDKeysign, 0, choice.accidental - 1));
    if (choice.octave > 0)
        outcome.codes.push_back(makeSymbolCode(eDOctave, 0, choice.octave - 1));
    const int base = intervals ? kIntervalColumn : kLowerNoteColumn;
    outcome.codes.push_back(makeSymbolCode(eDNote, choice.chord, base + (choice.start ? kStartStep : 0)));
    // The finger number is the column itself, while accidentals and octaves start at column 0 and
    // so lose one.
    if (choice.finger > 0)
        outcome.codes.push_back(makeSymbolCode(eDFinger, 0, choice.finger));
    return outcome;
}

} // namespace chord_palette

namespace {

struct Radio {
    int id;
    TextPair caption;
};

constexpr Radio kIntervals[] = {{1193, {"2度", "Second"}}, {1209, {"3度", "Third"}}, {1210, {"4度", "Fourth"}},
    {1219, {"5度", "Fifth"}}, {1226, {"6度", "Sixth"}}, {1245, {"7度", "Seventh"}}, {1253, {"8度", "Octave"}}};
constexpr Radio kNotes[] = {{1088, {"ﾄﾞ", "C"}}, {1110, {"ﾚ", "D"}}, {1131, {"ﾐ", "E"}}, {1145, {"ﾌｧ", "F"}},
    {1157, {"ｿ", "G"}}, {1169, {"ﾗ", "A"}}, {1236, {"ｼ", "B"}}};

constexpr TextPair kAccidentalItems[] = {{"（なし）", "none"}, {"ｼｬｰﾌﾟ", "sharp"}, {"ﾌﾗｯﾄ", "flat"},
    {"ﾅﾁｭﾗﾙ", "natural"}, {"ﾀﾞﾌﾞﾙｼｬｰﾌﾟ", "double sharp"}, {"ﾀﾞﾌﾞﾙﾌﾗｯﾄ", "double flat"}};
constexpr TextPair kOctaveItems[] = {{"（なし）", "none"}, {"第0音列", "below first"}, {"第1音列", "first"},
    {"第2音列", "second"}, {"第3音列", "third"}, {"第4音列", "fourth"}, {"第5音列", "fifth"}, {"第6音列", "sixth"},
    {"第7音列", "seventh"}, {"第8音列", "eighth"}};
constexpr TextPair kFingerItems[] = {{"（なし）", "none"}, {"指1", "1"}, {"指2", "2"}, {"指3", "3"}, {"指4", "4"},
    {"指5", "5"}};

// Numbers the buttons from first in table order, so checkedId() gives the chord value: intervals
// start at 1, notes at 0. A group of its own for each row keeps the two rows from unchecking each
// other. No button is checked at the start.
QButtonGroup* addRadios(QWidget* parent, QGridLayout* grid, int row, std::span<const Radio> radios, int first,
    Mnemonics& mnemonics)
{
    auto* group = new QButtonGroup(parent);
    int column = 1;
    int value = first;
    for (const Radio& radio : radios) {
        auto* button = new QRadioButton(fromUtf8(pickText(radio.caption)), parent);
        // The name is set before the mnemonic is added, so it takes the plain caption.
        name(button, radio.id, button->text());
        button->setText(mnemonics.add(button->text()));
        group->addButton(button, value++);
        grid->addWidget(button, row, column++);
    }
    return group;
}

QComboBox* addList(QWidget* parent, QFormLayout* form, int id, const TextPair& label, std::span<const TextPair> items,
    Mnemonics& mnemonics)
{
    auto* list = new QComboBox(parent);
    for (const TextPair& item : items)
        list->addItem(fromUtf8(pickText(item)));
    list->setCurrentIndex(0);
    form->addRow(buddyLabel(mnemonics, fromUtf8(pickText(label)), list, id), list);
    return list;
}

} // namespace

DgNoteCho::DgNoteCho(CaretSource caret, std::function<void()> focusOwner, QWidget* parent)
    : DgModelessPalette(std::move(caret), std::move(focusOwner), parent)
{
    setWindowTitle(text("和音", "Chord Type"));
    setAccessibleName(windowTitle());
    // Without a caret the method stays 0, the interval method. It is not read again, so the
    // enabled row and the test in codes() agree as long as the window lives.
    if (auto entry = this->caret())
        m_method = entry->chordWritingMethod();
    Mnemonics mnemonics;
    mnemonics.reserve(QLatin1Char('I'));
    mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* intervalLabel = new QLabel(text("音程法", "Intervals Type"), this);
    intervalLabel->setObjectName(QStringLiteral("1589"));
    grid->addWidget(intervalLabel, 0, 0);
    m_intervals = addRadios(this, grid, 0, kIntervals, 1, mnemonics);
    auto* noteLabel = new QLabel(text("音符法", "Lower Note Type"), this);
    noteLabel->setObjectName(QStringLiteral("1585"));
    grid->addWidget(noteLabel, 1, 0);
    m_notes = addRadios(this, grid, 1, kNotes, 0, mnemonics);
    layout->addLayout(grid);
    // Only the group of the score's chord writing method can be chosen.
    const bool intervals = m_method == 0;
    intervalLabel->setEnabled(intervals);
    for (QAbstractButton* radio : m_intervals->buttons())
        radio->setEnabled(intervals);
    noteLabel->setEnabled(!intervals);
    for (QAbstractButton* radio : m_notes->buttons())
        radio->setEnabled(!intervals);

    auto* before = new QGroupBox(text("入力時和音につける記号", "Symbol before Chord"), this);
    before->setAccessibleName(before->title());
    auto* form = new QFormLayout(before);
    m_accidental = addList(before, form, 1461, {"臨時記号", "Accidentals"}, kAccidentalItems, mnemonics);
    m_octave = addList(before, form, 1314, {"音列", "Octave"}, kOctaveItems, mnemonics);
    m_finger = addList(before, form, 1320, {"指記号", "Fingering"}, kFingerItems, mnemonics);
    layout->addWidget(before);
    m_start = new QCheckBox(mnemonics.add(text("和音開始", "Chord Start")), this);
    name(m_start, 1266, plainLabel(m_start->text()));
    layout->addWidget(m_start);

    auto* buttons = new QDialogButtonBox(this);
    auto* input = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    labelReservedButton(input, 1, text("入力", "Input"), QLatin1Char('I'));
    input->setDefault(true);
    connect(input, &QPushButton::clicked, this, &DgNoteCho::onInput);
    layout->addWidget(buttons);
    addCloseButton(layout);
}

void DgNoteCho::onInput()
{
    chord_palette::Choice choice;
    choice.chordWritingMethod = m_method;
    choice.chord = m_method == 0 ? m_intervals->checkedId() : m_notes->checkedId();
    choice.accidental = m_accidental->currentIndex();
    choice.octave = m_octave->currentIndex();
    choice.finger = m_finger->currentIndex();
    choice.start = m_start->isChecked();
    const chord_palette::Outcome outcome = chord_palette::codes(choice);
    // A refusal leaves the caret and the choices as they are, and the focus is not passed to the
    // score.
    if (outcome.refusal) {
        platform::MsgBox::show(pickText(*outcome.refusal));
        return;
    }
    if (auto entry = caret()) {
        entry->saveCaretPosition();
        entry->inputSymbols(outcome.codes);
    }
    giveFocusBack();
}
