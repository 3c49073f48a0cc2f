/*
 * Edits a copy of a line template: the list of parts it offers and the part given to each of its
 * lines. The part buttons change the copy's part types or its blank line flag and then rebuild the
 * list, which also repairs lines whose part is gone. List rows are not part numbers, so each read
 * or selection passes through a pair of conversions. The apply buttons write the chosen part into
 * lines from the caret line on, set a flag and accept; clearing accepts with the flag at 0, so the
 * flag, not the dialog's result, tells whether an assignment was made.
 */
#include "dialogs/editing/DgEditChangePart.h"

#include "dialogs/kit/DialogKit.h"
#include "dialogs/tables/SettingsTexts.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/ConstantTables.h"
#include "model/score/PartKind.h"
#include "model/score/ScPartType.h"
#include "model/score/SharedUtilities.h"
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
#include <QSpinBox>
#include <QVBoxLayout>

#include <string_view>

using namespace dialog_kit;

namespace {

constexpr std::string_view kDeleted = "を削除しました";
// The clef list holds the clef names 0 to 13.
constexpr int kListedClefs = 14;
constexpr int kMaxLineCount = 100;
constexpr int kChordFromTop = 1;
constexpr int kChordFromBottom = 0;

void tell(int message)
{
    platform::MsgBox::show(settings_texts::load(message));
}

QPushButton* pushButton(Mnemonics& mnemonics, QWidget* parent, int id, const QString& label)
{
    auto* push = new QPushButton(parent);
    labelButton(mnemonics, push, id, label);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // whichever has the focus instead of the one default button.
    push->setAutoDefault(false);
    return push;
}

// A row of the add group: what the row adds, then its button. The button's
// own text is short, so it is named by the row's text.
QPushButton* addRow(Mnemonics& mnemonics, QGridLayout* grid, int row, int labelId, const QString& label,
    int buttonId, const QString& buttonText)
{
    QWidget* parent = grid->parentWidget();
    auto* caption = new QLabel(label, parent);
    caption->setObjectName(QString::number(labelId));
    auto* push = pushButton(mnemonics, parent, buttonId, buttonText);
    push->setAccessibleName(label);
    grid->addWidget(caption, row, 0);
    grid->addWidget(push, row, 3);
    return push;
}

} // namespace

DgEditChangePart::DgEditChangePart(const ScTempLineName& lineTemplate, int caretLine, QWidget* parent)
    : DgDialog(parent), m_copy(lineTemplate.copy()), m_caretLine(caretLine)
{
    // A caret line past the end counts as no line. From here on, a negative m_caretLine means
    // there is nothing to apply to.
    if (m_caretLine >= static_cast<int>(m_copy->m_lines.size()))
        m_caretLine = -1;
    buildControls();
    // Must run after buildControls, which creates the list, and before the caret line's part is
    // read, since it may turn that part into a header line.
    fillPartList();
    // These are the three apply buttons; without a caret line the part list can still be edited.
    for (int id : {1, 3, 10124})
        button(id)->setEnabled(m_caretLine >= 0);
    // Without a caret line, kUntouchedLine is used because it has no row, so the list starts with
    // nothing selected.
    const int caretPart = m_caretLine >= 0 ? m_copy->m_lines[static_cast<std::size_t>(m_caretLine)].m_part
                                           : kUntouchedLine;
    const std::optional<int> position = positionOfPart(caretPart, partCount(), lineTemplate.m_blankLineWord != 0);
    m_list->setCurrentRow(position.value_or(-1));
}

DgEditChangePart::~DgEditChangePart() = default;

void DgEditChangePart::buildControls()
{
    const QString title = text("行のパート割当て", "Apply Part to Line");
    setWindowTitle(title);
    setAccessibleName(title);
    Mnemonics mnemonics;
    auto* layout = new QVBoxLayout(this);

    // The first two groups are titled by the label of their first control.
    const QString listTitle = text("行に割当てたいパートを選択", "Part List");
    auto* listGroup = new QGroupBox(this);
    listGroup->setAccessibleName(listTitle);
    auto* listLayout = new QVBoxLayout(listGroup);
    m_list = new QListWidget(listGroup);
    listLayout->addWidget(buddyLabel(mnemonics, listTitle, m_list, 10108));
    listLayout->addWidget(m_list);
    auto* applyButtons = new QHBoxLayout;
    QPushButton* current = pushButton(mnemonics, listGroup, 1, text("この行のみ適用", "Apply Current Line"));
    // Enter applies the chosen part to the caret line alone, the narrowest of the three apply
    // actions.
    current->setDefault(true);
    applyButtons->addWidget(current);
    applyButtons->addWidget(
        pushButton(mnemonics, listGroup, 3, text("この行以下すべて適用", "Apply Current Line and All Below")));
    listLayout->addLayout(applyButtons);
    layout->addWidget(listGroup);

    const QString countTitle = text("この行を含めての行数指定", "Number of Lines to Apply");
    auto* countGroup = new QGroupBox(this);
    countGroup->setAccessibleName(countTitle);
    auto* countLayout = new QHBoxLayout(countGroup);
    m_lineCount = new QSpinBox(countGroup);
    m_lineCount->setRange(1, kMaxLineCount);
    m_lineCount->setValue(1);
    countLayout->addWidget(buddyLabel(mnemonics, countTitle, m_lineCount, 10125));
    countLayout->addWidget(m_lineCount);
    countLayout->addWidget(pushButton(mnemonics, countGroup, 10124, text("適用", "Apply")));
    layout->addWidget(countGroup);

    auto* addGroup = new QGroupBox(text("新しいパート構成を設定", "Add New Part to Part List and Apply"), this);
    addGroup->setAccessibleName(addGroup->title());
    auto* grid = new QGridLayout(addGroup);
    const QString staffLabel = text("五線を追加", "Add Single Part Line");
    m_clefs = new QComboBox(addGroup);
    // Clefs are added in order from 0, so the row of the box is the clef number that
    // addSingleStaff stores.
    for (int clef = 0; clef < kListedClefs; ++clef)
        m_clefs->addItem(fromUtf8(pick(kClefNames[static_cast<std::size_t>(clef)])));
    m_clefs->setCurrentIndex(0);
    auto* clefCaption = buddyLabel(mnemonics, staffLabel, m_clefs, 10052);
    clefCaption->setObjectName(QStringLiteral("1581"));
    m_clefs->setAccessibleName(staffLabel + QStringLiteral(": ") + text("音部記号", "Clef"));
    grid->addWidget(clefCaption, 0, 0);
    grid->addWidget(m_clefs, 0, 1, 1, 2);
    const std::array<std::tuple<int, std::string_view, std::string_view>, 3> staffChecks = {{
        {10110, "和音は低音側から書く", "Chord is Writen from lower note"},
        {10111, "指記号あり", "Finger No."},
        {10112, "弦記号あり", "String No."},
    }};
    int column = 0;
    for (const auto& [id, japaneseText, englishText] : staffChecks) {
        auto* check = new QCheckBox(addGroup);
        labelButton(mnemonics, check, id, text(japaneseText, englishText));
        check->setChecked(true);
        grid->addWidget(check, 1, column++);
    }
    QPushButton* staff = pushButton(mnemonics, addGroup, 1228, text("五線", "Single Part"));
    staff->setAccessibleName(staffLabel);
    grid->addWidget(staff, 0, 3);

    const QString pianoLabel = text("ピアノ譜を追加", "Add Piano Part");
    auto* pianoCaption = new QLabel(pianoLabel, addGroup);
    pianoCaption->setObjectName(QStringLiteral("1584"));
    grid->addWidget(pianoCaption, 2, 0);
    struct HandRadio {
        int id;
        std::string_view japanese;
        std::string_view english;
    };
    const std::array<HandRadio, 4> hands = {{
        {1135, "ト音", "G Clef"},
        {1171, "ヘ音", "F Clef"},
        {1203, "ト音", "G Clef"},
        {1212, "ヘ音", "F Clef"},
    }};
    m_rightHand = new QButtonGroup(this);
    m_leftHand = new QButtonGroup(this);
    // The first two entries belong to the right hand and the last two to the left; the remainder
    // by 2 is the id within the group, 0 for G and 1 for F. Entry 2 is thus the left hand's G
    // clef, in row 3, column 1. addPiano reads these ids back as clef numbers.
    for (std::size_t i = 0; i < hands.size(); ++i) {
        const bool right = i < 2;
        auto* radio = new QRadioButton(addGroup);
        labelButton(mnemonics, radio, hands[i].id, text(hands[i].japanese, hands[i].english));
        // Both hands share the texts: the screen reader also hears whose clef it is.
        radio->setAccessibleName((right ? text("右手", "Right hand") : text("左手", "Left hand")) +
            QStringLiteral(": ") + text(hands[i].japanese, hands[i].english));
        (right ? m_rightHand : m_leftHand)->addButton(radio, static_cast<int>(i % 2));
        grid->addWidget(radio, right ? 2 : 3, 1 + static_cast<int>(i % 2));
    }
    // The usual piano layout is preset, and it makes sure that each group has a checked id.
    m_rightHand->button(0)->setChecked(true);
    m_leftHand->button(1)->setChecked(true);
    QPushButton* piano = pushButton(mnemonics, addGroup, 1072, text("ピアノ", "Piano"));
    piano->setAccessibleName(pianoLabel);
    grid->addWidget(piano, 2, 3);

    QPushButton* lyric = addRow(mnemonics, grid, 4, 10005, text("歌詞の行を追加", "Add Lyric Line"), 10001,
        text("歌詞行", "Lyric"));
    QPushButton* chord = addRow(mnemonics, grid, 5, 1585, text("コード行を追加", "Add Chord Symbol Line"), 10000,
        text("コード行", "Chord Symbol"));
    QPushButton* blank =
        addRow(mnemonics, grid, 6, 1588, text("空行を追加", "Add Blank Line"), 10002, text("空行", "Blank Line"));
    QPushButton* remove = addRow(mnemonics, grid, 7, 1587, text("下から1つずつ削除", "Delete Last Part"), 1247,
        text("下から削除", "Delete Last Part from Part List"));
    layout->addWidget(addGroup);

    auto* ends = new QHBoxLayout;
    QPushButton* clear = pushButton(mnemonics, this, 10156, text("すべてクリア", "Clear All"));
    QPushButton* cancel = pushButton(mnemonics, this, 2, text("キャンセル", "Cancel"));
    ends->addWidget(clear);
    ends->addStretch();
    ends->addWidget(cancel);
    layout->addLayout(ends);

    connect(current, &QPushButton::clicked, this, &DgEditChangePart::applyCurrentLine);
    // A double click works even while the apply button is disabled, so applyCurrentLine has to
    // test the caret line itself.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &DgEditChangePart::applyCurrentLine);
    connect(button(3), &QPushButton::clicked, this, &DgEditChangePart::applyToEnd);
    connect(button(10124), &QPushButton::clicked, this, &DgEditChangePart::applyLineCount);
    connect(staff, &QPushButton::clicked, this, &DgEditChangePart::addSingleStaff);
    connect(piano, &QPushButton::clicked, this, &DgEditChangePart::addPiano);
    connect(lyric, &QPushButton::clicked, this, [this] { addTextLine(kLyricPart); });
    connect(chord, &QPushButton::clicked, this, [this] { addTextLine(kChordNamePart); });
    connect(blank, &QPushButton::clicked, this, &DgEditChangePart::addBlankLine);
    connect(remove, &QPushButton::clicked, this, &DgEditChangePart::deleteLast);
    connect(clear, &QPushButton::clicked, this, &DgEditChangePart::clearAll);
    connect(cancel, &QPushButton::clicked, this, &DgEditChangePart::reject);
}

QPushButton* DgEditChangePart::button(int id) const
{
    // The lookup goes by object name, the id in decimal. An id that was not built gives null, and
    // callers here use the result unchecked, so a changed id must be changed in both places.
    return findChild<QPushButton*>(QString::number(id));
}

QCheckBox* DgEditChangePart::checkBox(int id) const
{
    return findChild<QCheckBox*>(QString::number(id));
}

bool DgEditChangePart::applied() const
{
    // clearAll also closes with accept(), so the dialog's result alone does not show that parts
    // were assigned.
    return m_copy->m_assignmentFlag != 0;
}

// With 3 parts, row 0 is the header line, rows 1 to 3 are parts 0 to 2, and row 4 is the blank
// line. The count must be the one the list was filled with.
int DgEditChangePart::partOfPosition(int position, int partCount)
{
    if (position == 0)
        return kHeaderLine;
    if (position == partCount + 1)
        return kBlankLine;
    return position - 1;
}

// The inverse of partOfPosition, with an empty result for what has no row. With 3 parts, part 2
// gives row 3 and part 3 gives nothing; the blank line has a row only while blankLine is true.
std::optional<int> DgEditChangePart::positionOfPart(int part, int partCount, bool blankLine)
{
    switch (part) {
    case kHeaderLine: return 0;
    case kBlankLine: return blankLine ? std::optional<int>(partCount + 1) : std::nullopt;
    case kUntouchedLine: return std::nullopt;
    default: return part >= 0 && part < partCount ? std::optional<int>(part + 1) : std::nullopt;
    }
}

bool DgEditChangePart::hasBlankLine() const
{
    return m_copy->m_blankLineWord != 0;
}

int DgEditChangePart::partCount() const
{
    return static_cast<int>(m_copy->m_partTypes.size());
}

void DgEditChangePart::fillPartList()
{
    // The part chosen stays chosen when the list grows or shrinks around it.
    const int row = m_list->currentRow();
    // The old row is decoded with the old count, because the part types have already changed. If a
    // fourth part was just added, row 4 was the blank line, but the new count would read it as
    // part 3.
    const std::optional<int> chosen =
        row >= 0 ? std::optional<int>(partOfPosition(row, m_listedParts)) : std::nullopt;
    m_list->clear();
    m_listedParts = partCount();
    // The order of the rows, header, parts, blank line, is what partOfPosition and positionOfPart
    // rely on.
    m_list->addItem(fromUtf8(pick(kHeaderLineName)));
    for (const auto& type : m_copy->m_partTypes)
        m_list->addItem(fromUtf8(type->m_label));
    if (hasBlankLine())
        m_list->addItem(fromUtf8(pick(kBlankLineName)));
    // A line whose part was deleted becomes a header line.
    for (ScTempLine& line : m_copy->m_lines)
        if (line.m_part >= partCount())
            line.m_part = kHeaderLine;
    // A chosen part or blank line that no longer exists leaves the list without a selection, so
    // the user has to choose again before applying.
    const std::optional<int> position = chosen ? positionOfPart(*chosen, partCount(), hasBlankLine()) : std::nullopt;
    m_list->setCurrentRow(position.value_or(-1));
}

// Only extends the copy; the caller must call fillPartList afterwards. This lets addPiano add two
// parts and rebuild the list once.
void DgEditChangePart::appendPartType(int kind, int clef, int chordDirection, int finger, int strings)
{
    auto type = std::make_unique<ScPartType>();
    // Taken before the part is appended, so it is the new part's position counted from 1: the
    // third part gets number 3 in its label and default names.
    const int number = partCount() + 1;
    type->m_kind = kind;
    type->m_clef = clef;
    type->m_chord_direction = chordDirection;
    type->m_finger = finger;
    type->m_strings = strings;
    formatPartLabel(type->m_label, kind, clef, chordDirection, number, finger, strings);
    type->m_info.setDefaultNames(kind, number);
    m_copy->m_partTypes.push_back(std::move(type));
}

void DgEditChangePart::addSingleStaff()
{
    const int clef = m_clefs->currentIndex();
    if (clef < 0) {
        tell(settings_texts::kSelectClefFirst);
        return;
    }
    const int chord = checkBox(10110)->isChecked() ? kChordFromBottom : kChordFromTop;
    appendPartType(kStaffPart, clef, chord, checkBox(10111)->isChecked() ? 1 : 0,
        checkBox(10112)->isChecked() ? 1 : 0);
    fillPartList();
}

void DgEditChangePart::addPiano()
{
    // The right hand must come first, since deleteLast takes a left hand to be the second of a
    // pair. Each hand is a part with its own number: after two parts they become 3 and 4.
    appendPartType(kPianoRightHand, m_rightHand->checkedId() == 1 ? 1 : 0, kChordFromTop, 1, 0);
    appendPartType(kPianoLeftHand, m_leftHand->checkedId() == 1 ? 1 : 0, kChordFromBottom, 1, 0);
    fillPartList();
}

void DgEditChangePart::addTextLine(int kind)
{
    // A fresh part type supplies the clef and chord direction, for which the dialog has no
    // controls on text lines.
    const ScPartType defaults;
    appendPartType(kind, defaults.m_clef, defaults.m_chord_direction, 0, 0);
    fillPartList();
}

void DgEditChangePart::addBlankLine()
{
    // The template holds the blank line as a single flag, so there can be one at most, and it
    // stays below parts that are added later.
    if (hasBlankLine()) {
        tell(settings_texts::kBlankLineLast);
        return;
    }
    m_copy->m_blankLineWord = 1;
    fillPartList();
}

void DgEditChangePart::deleteLast()
{
    auto& types = m_copy->m_partTypes;
    if (types.empty())
        return;
    std::string spoken;
    // The blank line is the bottom row, so it goes first, and the parts wait for the next press.
    if (hasBlankLine()) {
        m_copy->m_blankLineWord = 0;
        spoken = kBlankLineName.ja; // spoken in Japanese whatever the language
    } else {
        // A left hand goes with the right hand before it.
        const bool leftHand = types.back()->m_kind == kPianoLeftHand;
        // The kind was read before the loop because back() changes with each removal. Labels are
        // gathered in the order of removal, so the left hand is spoken before the right. The test
        // for an empty list stops the loop if no part stands before the left hand.
        for (int removed = 0; removed < (leftHand ? 2 : 1) && !types.empty(); ++removed) {
            spoken += types.back()->m_label + " ";
            types.pop_back();
        }
    }
    platform::Zorod::talk(spoken + std::string(kDeleted));
    // Beyond the list itself, this moves lines that used a removed part to the header line.
    fillPartList();
    repaint();
}

std::optional<int> DgEditChangePart::chosenPart()
{
    // Nothing selected is reported here, so the apply functions just return on an empty result.
    const int position = m_list->currentRow();
    if (position < 0) {
        tell(settings_texts::kSelectPartForLine);
        return std::nullopt;
    }
    return partOfPosition(position, m_listedParts);
}

bool DgEditChangePart::blankLineChosen() const
{
    // With 3 parts listed, the blank line is row 4. The flag is tested too, as that row exists
    // only when it is set.
    return hasBlankLine() && m_list->currentRow() == m_listedParts + 1;
}

void DgEditChangePart::closeApplied()
{
    // Set before accept(), so that code reacting to the closing already sees applied() as true.
    m_copy->m_assignmentFlag = 1;
    accept();
}

void DgEditChangePart::applyCurrentLine()
{
    const std::optional<int> part = chosenPart();
    if (!part || m_caretLine < 0)
        return;
    m_copy->m_lines[static_cast<std::size_t>(m_caretLine)].m_part = *part;
    closeApplied();
}

void DgEditChangePart::applyToEnd()
{
    const std::optional<int> part = chosenPart();
    if (!part || m_caretLine < 0)
        return;
    auto& lines = m_copy->m_lines;
    if (blankLineChosen() && static_cast<int>(lines.size()) - m_caretLine > 1) {
        tell(settings_texts::kOneBlankLine);
        return;
    }
    // Lines marked kUntouchedLine keep their mark.
    for (std::size_t i = static_cast<std::size_t>(m_caretLine); i < lines.size(); ++i)
        if (lines[i].m_part != kUntouchedLine)
            lines[i].m_part = *part;
    closeApplied();
}

void DgEditChangePart::applyLineCount()
{
    const std::optional<int> part = chosenPart();
    if (!part || m_caretLine < 0)
        return;
    // Takes over text still being typed, so that value() returns the number now visible in the
    // field.
    m_lineCount->interpretText();
    int count = m_lineCount->value();
    if (blankLineChosen() && count > 1) {
        tell(settings_texts::kOneBlankLine);
        return;
    }
    auto& lines = m_copy->m_lines;
    for (std::size_t i = static_cast<std::size_t>(m_caretLine); i < lines.size() && count > 0; ++i) {
        if (lines[i].m_part == kUntouchedLine)
            continue;
        lines[i].m_part = *part;
        --count;
    }
    closeApplied();
}

void DgEditChangePart::clearAll()
{
    // Closes as accepted but with applied() false. The lines and part types in the copy are not
    // reset here, so the flag has to be looked at before they are used.
    m_copy->m_assignmentFlag = 0;
    accept();
}
