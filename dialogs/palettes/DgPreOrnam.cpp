/*
 * Lets the user pick an ornament and ends with its symbol code in m_code; it enters nothing
 * itself. The radios hold the variant of each ornament and the chord type. Pressing an ornament's
 * button runs choose, which reads them through choices(), has ornament::code work out row and
 * column, and accepts the dialog. The caret is asked only for the chord writing method, while the
 * window is built, to settle which chord types can be chosen.
 */
#include "dialogs/palettes/DgPreOrnam.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/kit/PaletteText.h"
#include "dialogs/palettes/PaletteTable.h"
#include "dialogs/kit/SignPicture.h"
#include "model/dictionary/SymbolDictionary.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <span>

using namespace dialog_kit;

namespace ornament {

namespace {

// Eight rows per chord type: four for the turn and one for each of the four other ornaments.
constexpr int kChordTypeStep = 8;
// The first row of each ornament under the general chord type.
constexpr std::array<int, kGroupCount> kBaseRow = {4, 0, 6, 5, 7};

} // namespace

// Works out the row as base row plus turn variant plus chord type step; the column is the radio
// value of that ornament's own group. For a turn, lower (2) and on note (1) add 3, and chord type
// 1 adds 8, which is 11 above the turn's base row.
SymbolCode code(Group group, const Choices& choices, int chordType)
{
    const int step = chordType * kChordTypeStep;
    int row = kBaseRow[group];
    if (group == kTurn)
        row += choices.turnDirection + choices.turnPlace;
    // The arpeggio keeps one row whatever the chord type.
    if (group != kArpeggio)
        row += step;
    return makeSymbolCode(eDOrnament, row, choices.column[group]);
}

} // namespace ornament

namespace {

struct Choice {
    int id;
    TextPair caption;
    int value;
};

struct OrnamentGroup {
    ornament::Group group;
    int button;
    TextPair caption;
    std::span<const Choice> columns;
};

constexpr Choice kTrillColumns[] = {{1085, {"なし", "None"}, 0}, {1129, {"シャープ", "Sharp"}, 1}, {1155, {"フラット", "Flat"}, 2}};
constexpr Choice kTurnColumns[] = {{1257, {"なし", "None"}, 0}, {1167, {"シャープ", "Sharp"}, 1},
    {1243, {"フラット", "Flat"}, 2}, {1251, {"シャープ・フラット", "Sharp Flat"}, 3}};
// The directions count 0 and 2 and the places 0 and 1, so that each sum from 0 to 3 stands for one
// pair.
constexpr Choice kTurnDirections[] = {{1234, {"上行", "Upper"}, 0}, {1143, {"下行", "Lower"}, 2}};
constexpr Choice kTurnPlaces[] = {{1107, {"音符間", "Between Note"}, 0}, {1577, {"音符上", "On Note"}, 1}};
constexpr Choice kLowerMordentColumns[] = {{1265, {"なし", "None"}, 0}, {1185, {"シャープ", "Sharp"}, 1}, {1205, {"ナチュラル", "Natural"}, 2}};
constexpr Choice kUpperMordentColumns[] = {{1297, {"なし", "None"}, 0}, {1299, {"フラット", "Flat"}, 1}, {1214, {"ナチュラル", "Natural"}, 2}};
constexpr Choice kArpeggioColumns[] = {{1280, {"上行", "Upper"}, 0}, {1196, {"下行", "Lower"}, 1}};

constexpr OrnamentGroup kGroups[] = {
    {ornament::kTrill, 1573, {"トリル", "Trill"}, kTrillColumns},
    {ornament::kTurn, 1411, {"ターン", "Turn"}, kTurnColumns},
    {ornament::kLowerMordent, 1424, {"モルデント", "Mordent"}, kLowerMordentColumns},
    {ornament::kUpperMordent, 1436, {"プラルトリラー", "Pralltriller"}, kUpperMordentColumns},
    {ornament::kArpeggio, 1426, {"アルペッジョ", "Arpeggio"}, kArpeggioColumns},
};

constexpr std::array<int, 3> kChordTypeIds = {1619, 1621, 1623};
constexpr int kPictureSize = 32;

QString caption(const TextPair& pair)
{
    return fromUtf8(pickText(pair));
}

// Gives each button its table value as id, so checkedId() returns a row or column part directly.
// The first choice starts checked, so the table must not be empty. The group separates sets that
// share a box, as the turn's three do; by parent alone they would uncheck each other.
QButtonGroup* addRadios(QWidget* box, QBoxLayout* layout, std::span<const Choice> choices, Mnemonics& mnemonics)
{
    auto* group = new QButtonGroup(box);
    for (const Choice& choice : choices) {
        auto* radio = new QRadioButton(caption(choice.caption), box);
        name(radio, choice.id, radio->text());
        radio->setText(mnemonics.add(radio->text()));
        group->addButton(radio, choice.value);
        layout->addWidget(radio);
    }
    group->buttons().front()->setChecked(true);
    return group;
}

} // namespace

DgPreOrnam::DgPreOrnam(SignEntry& caret, QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("トリル･ターン･モルデント･アルペッジョ", "Ornaments"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    mnemonics.reserve(QLatin1Char('C'));
    auto* layout = new QVBoxLayout(this);

    auto* types = new QGroupBox(caption(palette_table::kChordTypeTitle), this);
    types->setAccessibleName(types->title());
    auto* typeRow = new QHBoxLayout(types);
    m_chordTypes = new QButtonGroup(this);
    const palette_table::ChordTypeState state = palette_table::chordTypeState(caret.chordWritingMethod());
    for (int type = 0; type < 3; ++type) {
        const auto index = static_cast<std::size_t>(type);
        auto* radio = new QRadioButton(caption(palette_table::kChordTypeNames[index]), types);
        name(radio, kChordTypeIds[index], radio->text());
        radio->setText(mnemonics.add(radio->text()));
        radio->setEnabled(state.enabled[index]);
        radio->setChecked(type == state.checked);
        m_chordTypes->addButton(radio, type);
        typeRow->addWidget(radio);
    }
    layout->addWidget(types);

    for (const OrnamentGroup& group : kGroups) {
        auto* box = new QGroupBox(caption(group.caption), this);
        box->setAccessibleName(box->title());
        auto* row = new QHBoxLayout(box);
        auto* button = new QPushButton(box);
        const QString label = caption(group.caption);
        // The picture shows the ornament with the default choices and chord type 0 and does not
        // follow the radios.
        const SymbolCode sign = ornament::code(group.group, {}, 0);
        if (sign_picture::hasPicture(sign)) {
            button->setIcon(sign_picture::icon(sign));
            button->setIconSize(QSize(kPictureSize, kPictureSize));
        } else {
            button->setText(label);
        }
        // The label is given here too because a button with a picture has no text set.
        name(button, group.button, label);
        button->setToolTip(label);
        // An auto-default button with the focus would be pressed by Enter; without that the key
        // goes on to keyPressEvent.
        button->setAutoDefault(false);
        row->addWidget(button);
        if (group.group == ornament::kTurn) {
            m_turnDirection = addRadios(box, row, kTurnDirections, mnemonics);
            m_turnPlace = addRadios(box, row, kTurnPlaces, mnemonics);
        }
        m_columns[group.group] = addRadios(box, row, group.columns, mnemonics);
        connect(button, &QPushButton::clicked, this, [this, which = group.group] { choose(which); });
        layout->addWidget(box);
    }
    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    labelReservedButton(cancel, 2, text("ｷｬﾝｾﾙ", "Cancel"), QLatin1Char('C'));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

ornament::Choices DgPreOrnam::choices() const
{
    ornament::Choices choices;
    // checkedId() is -1 when nothing is checked; 0 then stands for the first choice instead of
    // moving the row or column below its range.
    choices.turnDirection = std::max(0, m_turnDirection->checkedId());
    choices.turnPlace = std::max(0, m_turnPlace->checkedId());
    for (std::size_t group = 0; group < m_columns.size(); ++group)
        choices.column[group] = std::max(0, m_columns[group]->checkedId());
    return choices;
}

void DgPreOrnam::choose(ornament::Group group)
{
    // The code is stored before accept() so that it is in place when the dialog ends.
    m_code = ornament::code(group, choices(), std::max(0, m_chordTypes->checkedId()));
    accept();
}

void DgPreOrnam::keyPressEvent(QKeyEvent* event)
{
    // Enter ends the palette only with a sign the dictionary knows.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const SymbolDictionary& dictionary = SymbolDictionary::instance();
        if (m_code != kNoSymbolCode &&
            dictionary.isDefined(symbolCodeKind(m_code), symbolCodeRow(m_code), symbolCodeColumn(m_code)))
            accept();
        // Enter stops here even when it is refused, so the base class cannot act on it; other
        // keys, Escape among them, go on to it.
        return;
    }
    DgDialog::keyPressEvent(event);
}
