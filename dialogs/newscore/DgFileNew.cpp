/*
 * Lets the user build the list of parts row by row and copies the page into public fields when OK
 * is accepted. Each add handler works out a row's values, puts them into the parallel tables and
 * the visible list together through appendRow, speaks the label and counts the entry; deleteLast
 * undoes the last entry. Item i of the list and index i of every table describe the same part, and
 * table entries from rowCount on are leftovers to be ignored. The layout, blank-line and channel
 * fields are written by onOk, so values() reflects the controls for them only after that.
 */
#include "dialogs/newscore/DgFileNew.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/tables/DialogTexts.h"
#include "model/score/ConstantTables.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScPartType.h"
#include "model/score/SharedUtilities.h"
#include "platform/encoding/Cp932.h"
#include "text/Utf8.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/speech/Zorod.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace dialog_kit;

namespace {

// Item data role under which appendRow stores a row's picture number.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr std::string_view kAdded = "を追加しました";
constexpr std::string_view kDeleted = "を削除しました";
// Goes into the messages of refuseWhenFull as text, so it has to change together with kMaxRows.
constexpr std::string_view kMaxRowsText = "16";
// The clef list of the third add button starts at clef code 2.
constexpr int kFirstOtherClef = 2;
// Inclusive: codes 2 to 13 give a list of twelve clefs.
constexpr int kLastOtherClef = 13;

// The add buttons of staves and their three option boxes: chords from the
// lower note, finger signs, string signs.
struct StaffButton {
    // Both the number the button is looked up by and the key addStaff uses to find this record
    // again.
    int id;
    int clef; // -1: from the clef list
    std::string_view japanese;
    std::string_view english;
    // The sense is reversed when stored: a ticked box gives chordFromUpper 0.
    int chordLowerBox;
    int fingerBox;
    int stringBox;
};
constexpr std::array<StaffButton, 3> kStaffButtons = {{
    {1228, 0, "五線をト音で追加", "Add Part of G Clef", 10051, 1277, 1279},
    {1238, 1, "五線をヘ音で追加", "Add Part of F Clef", 1278, 1280, 1282},
    {1239, -1, "その他の音部記号で追加", "Add Part of Other Clef", 10057, 1281, 1283},
}};

// Returns the text that formatPartLabel writes into its first argument. All parameters are plain
// ints, and the number stands between the chord direction and the finger flag, unlike the order of
// Row, so a swapped argument would compile unnoticed.
std::string partLabel(int kind, int clef, int chordDirection, int number, int finger, int strings)
{
    std::string label;
    formatPartLabel(label, kind, clef, chordDirection, number, finger, strings);
    return label;
}

// The label less its first six bytes in the Shift-JIS form (the word "piano"
// that both hands share), cut between characters.
std::string withoutPianoWord(const std::string& label)
{
    // Counts in Shift-JIS bytes but cuts the UTF-8 string: three kana are 3 x 2 = 6 counted bytes,
    // while `at` moves on by 3 x 3 = 9. A label shorter than six bytes yields an empty string.
    std::size_t bytes = 0;
    std::size_t at = 0;
    while (at < label.size() && bytes < 6) {
        const std::size_t length = utf8::charLength(std::string_view(label).substr(at));
        bytes += platform::cp932Length(std::string_view(label).substr(at, length));
        at += length;
    }
    return label.substr(at);
}

// Spaces for the list only; the add handlers speak the bare label, and deleteLast trims the spaces
// off again.
std::string padded(const std::string& label)
{
    return "    " + label + "    ";
}

void talk(const std::string& text)
{
    platform::Zorod::talk(text);
}

} // namespace

// Builds all controls once; the state that depends on the mode or the score is set in
// onInitDialog. Lookups such as radio(1135) or button(10001) need the widget to exist already, so
// they come after the loop that makes it.
DgFileNew::DgFileNew(QWidget* parent) : DgDialog(parent)
{
    setWindowTitle(text("楽譜の初期設定(3)", "Initialization(3)"));
    setAccessibleName(windowTitle());
    Mnemonics mnemonics;
    auto* layout = new QHBoxLayout(this);

    auto* partsBox = new QGroupBox(text("楽譜の構成", "Parts Layout"), this);
    auto* partsLayout = new QVBoxLayout(partsBox);
    m_list = new QListWidget(partsBox);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: white; }"));
    partsLayout->addWidget(buddyLabel(mnemonics, text("楽譜の構成", "Parts Layout"), m_list, 1537));
    partsLayout->addWidget(m_list);
    layout->addWidget(partsBox);

    auto* controls = new QVBoxLayout;
    layout->addLayout(controls);
    for (const StaffButton& def : kStaffButtons) {
        auto* box = new QGroupBox(this);
        auto* boxLayout = new QGridLayout(box);
        auto* add = new QPushButton(box);
        labelButton(mnemonics, add, def.id, text(def.japanese, def.english));
        // Keeps Enter on the page's default button, OK; a focused auto-default button would take
        // it over and add a part instead.
        add->setAutoDefault(false);
        boxLayout->addWidget(add, 0, 0);
        // True for just one record of the table, so m_otherClef is set exactly once.
        if (def.clef < 0) {
            m_otherClef = new QComboBox(box);
            for (int clef = kFirstOtherClef; clef <= kLastOtherClef; ++clef)
                m_otherClef->addItem(fromUtf8(pick(kClefNames[static_cast<std::size_t>(clef)])));
            // No clef is preselected; addStaff asks for a choice while the index is -1.
            m_otherClef->setCurrentIndex(-1);
            boxLayout->addWidget(buddyLabel(mnemonics, text("音部記号", "Clef"), m_otherClef, 10052), 0, 1);
            boxLayout->addWidget(m_otherClef, 0, 2);
        }
        const std::array<std::pair<int, QString>, 3> boxes = {{
            {def.chordLowerBox, text("和音は低音側から書く", "Chord is from lower")},
            {def.fingerBox, text("指記号あり", "Finger ON")},
            {def.stringBox, text("弦記号あり", "Strings ON")},
        }};
        int column = 0;
        for (const auto& [id, label] : boxes) {
            auto* check = new QCheckBox(box);
            labelButton(mnemonics, check, id, label);
            // Three boxes share each text: the screen reader also hears whose they are.
            check->setAccessibleName(plainLabel(add->text()) + QStringLiteral(": ") + plainLabel(label));
            check->setChecked(true);
            boxLayout->addWidget(check, 1, column++);
        }
        const int id = def.id;
        connect(add, &QPushButton::clicked, this, [this, id] { addStaff(id); });
        controls->addWidget(box);
    }

    auto* pianoBox = new QGroupBox(this);
    auto* pianoLayout = new QGridLayout(pianoBox);
    auto* piano = new QPushButton(pianoBox);
    labelButton(mnemonics, piano, 1072, text("ピアノ譜", "Add Piano Part"));
    piano->setAutoDefault(false);
    pianoLayout->addWidget(piano, 0, 0);
    struct HandRadio {
        int id;
        std::string_view japanese;
        std::string_view english;
        std::string_view japaneseHand;
        std::string_view englishHand;
    };
    const std::array<HandRadio, 4> hands = {{
        {1135, "ト音", "G Clef", "右手", "Right hand"},
        {1171, "ヘ音", "F Clef", "右手", "Right hand"},
        {1203, "ト音", "G Clef", "左手", "Left hand"},
        {1212, "ヘ音", "F Clef", "左手", "Left hand"},
    }};
    // The four radio buttons share one parent box, so without a group for each hand Qt would let
    // only one of the four be checked.
    for (std::size_t pair = 0; pair < 2; ++pair) {
        auto* group = new QButtonGroup(pianoBox);
        for (std::size_t i = 0; i < 2; ++i) {
            const HandRadio& def = hands[pair * 2 + i];
            auto* radio = new QRadioButton(pianoBox);
            labelButton(mnemonics, radio, def.id, text(def.japanese, def.english));
            radio->setAccessibleName(text(def.japaneseHand, def.englishHand) + QStringLiteral(": ") +
                                     text(def.japanese, def.english));
            group->addButton(radio);
            pianoLayout->addWidget(radio, static_cast<int>(pair) + 1, static_cast<int>(i));
        }
    }
    // Starts with the right hand in G clef and the left hand in F clef.
    radio(1135)->setChecked(true);
    radio(1212)->setChecked(true);
    connect(piano, &QPushButton::clicked, this, &DgFileNew::addPiano);
    controls->addWidget(pianoBox);

    auto* lineButtons = new QHBoxLayout;
    const std::array<std::tuple<int, std::string_view, std::string_view>, 3> more = {{
        {10001, "歌詞", "Add Lyric Line"},
        {10000, "コード", "Add Chord Line"},
        {1247, "下から１つずつ削除", "Delete Last Part"},
    }};
    for (const auto& [id, japaneseText, englishText] : more) {
        auto* add = new QPushButton(this);
        labelButton(mnemonics, add, id, text(japaneseText, englishText));
        add->setAutoDefault(false);
        lineButtons->addWidget(add);
    }
    connect(button(10001), &QPushButton::clicked, this, &DgFileNew::addLyricLine);
    connect(button(10000), &QPushButton::clicked, this, &DgFileNew::addChordLine);
    connect(button(1247), &QPushButton::clicked, this, &DgFileNew::deleteLast);
    controls->addLayout(lineButtons);

    auto* layoutBox = new QGroupBox(text("形式", "Layout Type"), this);
    auto* layoutBoxLayout = new QHBoxLayout(layoutBox);
    m_layoutGroup = new QButtonGroup(this);
    const std::array<std::tuple<int, int, std::string_view, std::string_view>, 2> layouts = {{
        {1572, 1, "ﾗｲﾝ･ｵｰﾊﾞｰ･ﾗｲﾝ", "Line Over Line"},
        {1567, 0, "ﾊﾞｰ･ｵｰﾊﾞｰ･ﾊﾞｰ", "Bar Over Bar"},
    }};
    for (const auto& [id, value, japaneseText, englishText] : layouts) {
        auto* radioButton = new QRadioButton(layoutBox);
        labelButton(mnemonics, radioButton, id, text(japaneseText, englishText));
        // The group id is the value of the layout itself, 1 or 0, which onOk reads back through
        // checkedId().
        m_layoutGroup->addButton(radioButton, value);
        layoutBoxLayout->addWidget(radioButton);
    }
    radio(1572)->setChecked(true);
    controls->addWidget(layoutBox);

    const std::array<std::tuple<int, std::string_view, std::string_view>, 3> checks = {{
        {1267, "段間の空行は自動", "Insert Blank Line Between Block Automatically"},
        {1266, "段の間に空行を入れる", "Insert Blank Line Between Block certainly"},
        {1268, "10パート目に10チャンネルを利用する", "Use Channel 10 in Part 10 "},
    }};
    for (const auto& [id, japaneseText, englishText] : checks) {
        auto* check = new QCheckBox(this);
        labelButton(mnemonics, check, id, text(japaneseText, englishText));
        controls->addWidget(check);
    }
    // Tied to clicked, which setChecked does not emit. Filling the page from a score therefore
    // does not run onAutoBlankLine and overwrite the box 1266 just set.
    connect(checkBox(1267), &QCheckBox::clicked, this, &DgFileNew::onAutoBlankLine);

    auto* buttons = new QHBoxLayout;
    const std::array<std::tuple<int, std::string_view, std::string_view>, 3> ends = {{
        {1, "OK", "OK"},
        {2, "ｷｬﾝｾﾙ", "Cancel"},
        {1685, "戻る <<", "Back <<"},
    }};
    for (const auto& [id, japaneseText, englishText] : ends) {
        auto* end = new QPushButton(this);
        labelButton(mnemonics, end, id, text(japaneseText, englishText));
        end->setAutoDefault(false);
        buttons->addWidget(end);
    }
    button(1)->setDefault(true);
    connect(button(1), &QPushButton::clicked, this, &DgFileNew::onOk);
    connect(button(2), &QPushButton::clicked, this, &DgFileNew::reject);
    connect(button(1685), &QPushButton::clicked, this, &DgFileNew::onBack);
    controls->addLayout(buttons);
}

// Finds the widget by its object name, the id in decimal, at any depth below the dialog. An id
// without such a button gives null, and the callers here use the result unchecked.
QPushButton* DgFileNew::button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

QCheckBox* DgFileNew::checkBox(int id) const
{
    return findChild<QCheckBox*>(QString::number(id));
}

QRadioButton* DgFileNew::radio(int id) const
{
    return findChild<QRadioButton*>(QString::number(id));
}

// Takes the values of a freshly reset ScPartType as row 0. Only the tables and rowCount change; no
// list item is made, and onInitDialog sets rowCount back to 0.
void DgFileNew::setDefaultPart()
{
    ScPartType defaults;
    defaults.reset();
    partKinds[0] = defaults.m_kind;
    clefs[0] = defaults.m_clef;
    chordFromUpper[0] = defaults.m_chord_direction;
    fingerSigns[0] = defaults.m_finger;
    stringSigns[0] = defaults.m_strings;
    rowCount = 1;
}

// Gives 0 for a single staff, a single chord line or one piano pair, and 1 for everything else. A
// staff with a lyric line below has two rows that are no piano pair, so it gives 1. The result
// depends on the rows alone, not on the check boxes.
int DgFileNew::autoBlankLine() const
{
    if (rowCount == 1) {
        const int kind = partKinds[0];
        return isStaffPartKind(kind) || kind == kChordNamePart ? 0 : 1;
    }
    if (rowCount == 2 && partKinds[0] == kPianoRightHand && partKinds[1] == kPianoLeftHand)
        return 0;
    return 1;
}

// Stops at rowCount, because deleteLast leaves the old values in the tables behind it.
std::vector<PartDefinition> DgFileNew::partDefinitions() const
{
    std::vector<PartDefinition> parts;
    for (std::size_t i = 0; i < static_cast<std::size_t>(rowCount); ++i)
        parts.push_back({partKinds[i], clefs[i], chordFromUpper[i], fingerSigns[i], stringSigns[i]});
    return parts;
}

// The parts come from the current rows, the other four values from the fields that onOk fills.
FileNewValues DgFileNew::values() const
{
    FileNewValues values;
    values.parts = partDefinitions();
    values.layoutFormat = lineOverLine;
    values.autoBlankLines = blankLineAuto;
    values.blankLines = blankLineBetweenBlocks;
    values.channel10 = channel10ForPart10;
    return values;
}

// Empties the rows first, so that filling starts at index 0 and the list matches the tables.
void DgFileNew::onInitDialog()
{
    rowCount = 0;
    entryCount = 0;
    m_list->clear();
    // A new score starts with no rows and automatic blank lines; the manual box is disabled
    // because it has no say while the automatic one is ticked.
    if (mode == 0) {
        checkBox(1267)->setChecked(true);
        checkBox(1266)->setEnabled(false);
        return;
    }
    if (mode == 2)
        button(1685)->hide();
    if (CurrentScore::score())
        fillFromScore();
}

// Precondition: a score is open, which onInitDialog checks. Rows go in through appendRow like
// added ones, but silently, and keep the label stored in the score.
void DgFileNew::fillFromScore()
{
    const Score& score = *CurrentScore::score();
    // The tables hold sixteen rows; a score never has more parts.
    const int count = std::min(score.getPartCount(), kMaxRows);
    for (int part = 0; part < count; ++part) {
        const ScPartType& type = *score.getPartType(part);
        // The chord and lyric lines have pictures of their own; for other kinds the clef code is
        // the picture number.
        const int image = type.m_kind == kChordNamePart ? kChordLineImage
            : type.m_kind == kLyricPart                 ? kLyricLineImage
                                                        : type.m_clef;
        appendRow({type.m_kind, type.m_clef, type.m_chord_direction, type.m_finger, type.m_strings, image,
            type.m_label});
        // The left hand belongs to the entry its right hand has already counted: a staff and a
        // piano are 3 rows but 2 entries.
        if (type.m_kind != kPianoLeftHand)
            ++entryCount;
    }
    if (const ScLayout* current = CurrentScore::layout())
        (current->getLayoutMode() == 0 ? radio(1567) : radio(1572))->setChecked(true);
    const int blank = score.getBlankLinesBetweenBlocks();
    // The stored value 2 is no plain yes or no: it ticks the box only for a score that
    // isMultiPart() accepts. Other values tick it when they are not 0.
    checkBox(1266)->setChecked(blank == 2 ? score.isMultiPart() : blank != 0);
    checkBox(1267)->setChecked(score.getAutoBlankLines() != 0);
    checkBox(1266)->setEnabled(score.getAutoBlankLines() == 0);
    checkBox(1268)->setChecked(score.getChannel10Allowed() != 0);
}

// Writes at index rowCount without a range check, so callers must make sure of room first, by
// refuseWhenFull or by a clamped count.
void DgFileNew::appendRow(const Row& row)
{
    const auto i = static_cast<std::size_t>(rowCount);
    partKinds[i] = row.kind;
    clefs[i] = row.clef;
    chordFromUpper[i] = row.chordFromUpper;
    fingerSigns[i] = row.finger;
    stringSigns[i] = row.strings;
    // Constructed with the list as parent, the item appends itself to it and is owned by it.
    auto* item = new QListWidgetItem(fromUtf8(row.label), m_list);
    item->setData(kImageRole, row.image);
    ++rowCount;
}

// `limit` is the row count from which adding is refused, so a caller needing two rows passes one
// less than kMaxRows. Shows the message itself; on true the caller just returns.
bool DgFileNew::refuseWhenFull(int limit, int messageId)
{
    if (rowCount < limit)
        return false;
    platform::MsgBox::show(formatMessage(dialog_texts::load(messageId), {kMaxRowsText}));
    return true;
}

// Adds one staff row. The checks come before any change, so a refused click leaves the rows as
// they were.
void DgFileNew::addStaff(int buttonId)
{
    // The result can be dereferenced at once: the constructor connects only ids taken from this
    // same table.
    const StaffButton& def = *std::find_if(kStaffButtons.begin(), kStaffButtons.end(),
        [buttonId](const StaffButton& b) { return b.id == buttonId; });
    if (refuseWhenFull(kMaxRows, dialog_texts::kTooManyParts))
        return;
    int clef = def.clef;
    if (clef < 0) {
        if (m_otherClef->currentIndex() < 0) {
            platform::MsgBox::show(dialog_texts::load(dialog_texts::kChooseClef));
            return;
        }
        // Turns the list position into a clef code: index 0 is clef 2, index 11 is clef 13.
        clef = m_otherClef->currentIndex() + kFirstOtherClef;
    }
    // The box asks for chords from the lower note while the row stores the opposite direction,
    // hence 0 when ticked; the two boxes below are stored as they are.
    const int upper = checkBox(def.chordLowerBox)->isChecked() ? 0 : 1;
    const int finger = checkBox(def.fingerBox)->isChecked() ? 1 : 0;
    const int strings = checkBox(def.stringBox)->isChecked() ? 1 : 0;
    // The new entry's number is one past the entries so far: after a staff and a piano (3 rows, 2
    // entries) it is 3.
    const std::string label = partLabel(kStaffPart, clef, upper, entryCount + 1, finger, strings);
    appendRow({kStaffPart, clef, upper, finger, strings, clef, label});
    talk(label + std::string(kAdded));
    ++entryCount;
}

// Adds the right hand and directly below it the left. autoBlankLine and deleteLast recognise a
// piano by this order, so the two rows must stay together.
void DgFileNew::addPiano()
{
    // A piano needs two free rows: with 14 rows it still fits, with 15 it is refused.
    if (refuseWhenFull(kMaxRows - 1, dialog_texts::kTooManyParts))
        return;
    // Pianos are numbered among themselves. Each one has two rows but one entry, so rows minus
    // entries is the number of pianos so far: a staff and a piano give 3 - 2 + 1 = 2 for the next.
    // Must be worked out before the rows are appended.
    const int number = rowCount - entryCount + 1;
    const int rightClef = radio(1135)->isChecked() ? 0 : 1;
    const int leftClef = radio(1203)->isChecked() ? 0 : 1;
    // The right hand writes chords from the upper note (1), the left from the lower (0); both have
    // finger signs on and string signs off.
    const std::string right = partLabel(kPianoRightHand, rightClef, 1, number, 1, 0);
    const std::string left = partLabel(kPianoLeftHand, leftClef, 0, number, 1, 0);
    appendRow({kPianoRightHand, rightClef, 1, 1, 0, rightClef, right});
    appendRow({kPianoLeftHand, leftClef, 0, 1, 0, leftClef, left});
    // Spoken as one phrase, with the word common to both labels said once.
    talk(right + " " + withoutPianoWord(left) + std::string(kAdded));
    ++entryCount;
}

void DgFileNew::addChordLine()
{
    if (refuseWhenFull(kMaxRows, dialog_texts::kMaxParts))
        return;
    // One chord line per score. The search ends at rowCount, since a deleted chord line still
    // stands in the table behind it and would block a new one.
    if (std::find(partKinds.begin(), partKinds.begin() + rowCount, static_cast<int>(kChordNamePart)) !=
        partKinds.begin() + rowCount) {
        platform::MsgBox::show(dialog_texts::load(dialog_texts::kOneChordLine));
        return;
    }
    const std::string label = partLabel(kChordNamePart, 0, 1, entryCount + 1, 1, 1);
    appendRow({kChordNamePart, 0, 0, 1, 1, kChordLineImage, padded(label)});
    talk(label + std::string(kAdded));
    ++entryCount;
}

// Adds a lyric line, which must follow the music it belongs to or another lyric line.
void DgFileNew::addLyricLine()
{
    if (refuseWhenFull(kMaxRows, dialog_texts::kTooManyParts))
        return;
    // With no rows yet, -1 matches none of the allowed kinds, so a lyric line cannot come first.
    // Below a chord line it is refused as well.
    const int above = rowCount > 0 ? partKinds[static_cast<std::size_t>(rowCount - 1)] : -1;
    if (!isStaffPartKind(above) && above != kPianoLeftHand && above != kLyricPart) {
        platform::MsgBox::show(dialog_texts::load(dialog_texts::kLyricPlacement));
        return;
    }
    const std::string label = partLabel(kLyricPart, 0, 1, entryCount + 1, 1, 1);
    appendRow({kLyricPart, 0, 0, 1, 1, kLyricLineImage, padded(label)});
    talk(label + std::string(kAdded));
    ++entryCount;
}

// Removes the last entry, which is two rows for a piano and one otherwise. The labels are read
// before the items are deleted, because they are spoken afterwards.
void DgFileNew::deleteLast()
{
    if (rowCount == 0)
        return;
    auto labelOf = [this](int row) {
        QString label = m_list->item(row)->text();
        return toUtf8(label.trimmed());
    };
    // The second condition keeps rowCount - 2 from becoming negative when a left hand is the only
    // row.
    if (partKinds[static_cast<std::size_t>(rowCount - 1)] == kPianoLeftHand && rowCount >= 2) {
        const std::string left = labelOf(rowCount - 1);
        const std::string right = labelOf(rowCount - 2);
        // takeItem only detaches the item and passes ownership to the caller, hence the delete.
        // Going from the bottom up keeps the second index valid.
        delete m_list->takeItem(rowCount - 1);
        delete m_list->takeItem(rowCount - 2);
        rowCount -= 2;
        talk(left + " " + withoutPianoWord(right) + std::string(kDeleted));
    } else {
        const std::string label = labelOf(rowCount - 1);
        delete m_list->takeItem(rowCount - 1);
        rowCount -= 1;
        talk(label + std::string(kDeleted));
    }
    // One less for a piano too, as it was counted once; never below 0.
    entryCount = std::max(entryCount - 1, 0);
}

// Switching the automatic off frees the manual box and presets it with what the automatic would
// have chosen: unticked for a single staff, ticked for two staves.
void DgFileNew::onAutoBlankLine()
{
    const bool automatic = checkBox(1267)->isChecked();
    checkBox(1266)->setEnabled(!automatic);
    if (!automatic)
        checkBox(1266)->setChecked(autoBlankLine() != 0);
}

// Checks the rows, then stores the controls in the fields. A refusal returns before any field is
// written and keeps the page open.
void DgFileNew::onOk()
{
    // Has to come before the next check, because all_of is true for an empty range and would bring
    // up the message about text-only parts.
    if (rowCount == 0) {
        platform::MsgBox::show(dialog_texts::load(dialog_texts::kNoParts));
        return;
    }
    const bool onlyText = std::all_of(partKinds.begin(), partKinds.begin() + rowCount, isLyricOrChordNameKind);
    if (onlyText) {
        platform::MsgBox::show(dialog_texts::load(dialog_texts::kOnlyTextParts));
        return;
    }
    // Everything but id 0 counts as line over line.
    lineOverLine = m_layoutGroup->checkedId() == 0 ? 0 : 1;
    blankLineAuto = checkBox(1267)->isChecked() ? 1 : 0;
    // Relies on blankLineAuto from the line before. In automatic mode the manual box is ignored:
    // one piano gives 0 whatever the box shows.
    blankLineBetweenBlocks = blankLineAuto ? autoBlankLine() : (checkBox(1266)->isChecked() ? 1 : 0);
    channel10ForPart10 = checkBox(1268)->isChecked() ? 1 : 0;
    result = 1;
    accept();
}

// Closes by accept() like OK, so the caller tells the two apart by `result`. The layout,
// blank-line and channel fields keep their earlier values.
void DgFileNew::onBack()
{
    result = 0;
    accept();
}
