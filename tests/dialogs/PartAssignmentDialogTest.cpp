// The dialog that assigns parts to the lines of the line template: the list
// of parts with the header and blank line, the parts it adds and deletes and
// the three ways of applying a part to lines, all on its working copy.
#include "dialogs/editing/DgEditChangePart.h"
#include "dialogs/tables/SettingsTexts.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/PartKind.h"
#include "model/score/ScPartType.h"
#include "model/score/SharedUtilities.h"

#include "DialogTestSupport.h"
#include "support/FixtureDictionary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// These values stand in a line's m_part in place of a part index, which counts from 0. A line
// marked kTop keeps its mark whatever is applied or deleted.
constexpr int kTop = DgEditChangePart::kUntouchedLine;
constexpr int kHeader = DgEditChangePart::kHeaderLine;
constexpr int kBlank = DgEditChangePart::kBlankLine;

// Sets just the kind and the label; clef, signs and track stay at the defaults of ScPartType. The
// label is formatted with clef 0 and chord direction 0.
ScPartType partType(int kind, int number)
{
    ScPartType type;
    type.m_kind = kind;
    formatPartLabel(type.m_label, kind, 0, 0, number, 1, 0);
    return type;
}

// A template of the given part kinds and one line per entry of `parts`.
std::unique_ptr<ScTempLineName> lineTemplate(const std::vector<int>& kinds, const std::vector<int>& parts,
    int blankLine = 0)
{
    auto names = std::make_unique<ScTempLineName>();
    names->m_blankLineWord = blankLine;
    // Labels count from 1 while lines refer to parts from 0, so the part labelled 1 is the one
    // that lines name as 0.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        names->m_partTypes.push_back(std::make_unique<ScPartType>(partType(kinds[i], static_cast<int>(i) + 1)));
    for (std::size_t i = 0; i < parts.size(); ++i)
        names->m_lines.emplace_back(0, static_cast<int>(i), static_cast<int>(i), parts[i]);
    return names;
}

// Reduces the lines to their part values, so that one comparison also catches a change to a line
// that should have been left alone.
std::vector<int> linePartsOf(const ScTempLineName& names)
{
    std::vector<int> parts;
    for (const auto& line : names.m_lines)
        parts.push_back(line.m_part);
    return parts;
}

QStringList itemsOf(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items;
}

} // namespace

class PartAssignmentDialog : public DialogTest {
protected:
    UiLanguage english{platform::UiLanguage::English};
    FixtureDictionary dictionary;

    // Loads a prompt by its id, so the tests check which message was shown without repeating its
    // wording.
    std::string message(int id) const { return settings_texts::load(id); }
};

TEST_F(PartAssignmentDialog, ListPositionsMapToLinePartsBothWays)
{
    // Two parts: 0 header, 1-2 the parts, 3 the blank line.
    const std::pair<int, int> positions[] = {{0, kHeader}, {1, 0}, {2, 1}, {3, kBlank}};
    for (const auto& [position, part] : positions) {
        EXPECT_EQ(DgEditChangePart::partOfPosition(position, 2), part) << position;
        // A part sits one below its index because of the header, so part 1 is at position 2, and
        // the blank line follows the last part at 2 + 1 = 3.
        EXPECT_EQ(DgEditChangePart::positionOfPart(part, 2, true), position) << part;
    }
    // Without a blank line in the template its position does not exist, and no row may be selected
    // for it.
    EXPECT_EQ(DgEditChangePart::positionOfPart(kBlank, 2, false), std::nullopt);
    EXPECT_EQ(DgEditChangePart::positionOfPart(kTop, 2, true), std::nullopt);
    // With two parts the highest index is 1. Simply adding one to index 2 would give 3, the row of
    // the blank line.
    EXPECT_EQ(DgEditChangePart::positionOfPart(2, 2, true), std::nullopt);
}

TEST_F(PartAssignmentDialog, OpensWithTheCaretLinesPartChosenAndItsControlsAtTheirStart)
{
    struct Case {
        int caretPart;
        int blankLine;
        int selected;
    };
    // The last two cases select nothing: a blank line part in a template that has no such row, and
    // a page top, which the list does not offer.
    const Case cases[] = {{kHeader, 0, 0}, {1, 0, 2}, {kBlank, 1, 3}, {kBlank, 0, -1}, {kTop, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caretPart);
        DgEditChangePart dialog(*lineTemplate({kStaffPart, kStaffPart}, {kTop, 0, c.caretPart}, c.blankLine), 2);
        EXPECT_EQ(dialog.partList()->currentRow(), c.selected);
        QStringList expected = {"HEADER LINE", QString::fromStdString(partType(kStaffPart, 1).m_label),
            QString::fromStdString(partType(kStaffPart, 2).m_label)};
        if (c.blankLine)
            expected << "BLANK LINE";
        EXPECT_EQ(itemsOf(*dialog.partList()), expected);
    }
    DgEditChangePart dialog(*lineTemplate({kStaffPart}, {kTop, 0}), 1);
    EXPECT_EQ(dialog.clefBox()->count(), 14);
    EXPECT_EQ(dialog.clefBox()->currentIndex(), 0);
    for (int id : {10110, 10111, 10112})
        EXPECT_TRUE(dialog.checkBox(id)->isChecked()) << id;
    // The radio buttons are found by object name, which is their numeric id written as text.
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("1135")->isChecked());
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("1212")->isChecked());
    EXPECT_EQ(dialog.lineCountBox()->minimum(), 1);
    EXPECT_EQ(dialog.lineCountBox()->maximum(), 100);
    EXPECT_EQ(dialog.lineCountBox()->value(), 1);
}

TEST_F(PartAssignmentDialog, AddsPartTypesWithTheModelsDefaultsAndTheirOwnSettings)
{
    DgEditChangePart dialog(*lineTemplate({kStaffPart}, {kTop, 0}), 1);
    // The clef box and the three check boxes shape the staff added next: clef 5, chords from the
    // top, finger signs kept and string signs off.
    dialog.clefBox()->setCurrentIndex(5);
    dialog.checkBox(10110)->setChecked(false); // chords from the top
    dialog.checkBox(10112)->setChecked(false);
    press(dialog, 1228);
    // The piano has its own radio buttons, and with these two the right hand is expected to get
    // clef 1 and the left hand clef 0.
    dialog.findChild<QRadioButton*>("1171")->setChecked(true);
    dialog.findChild<QRadioButton*>("1203")->setChecked(true);
    press(dialog, 1072);
    press(dialog, 10001);
    press(dialog, 10000);

    struct Expected {
        int kind;
        int clef;
        int chordDirection;
        int finger;
        int strings;
    };
    // Lyric and chord name parts take no clef or chord direction from the controls, so a fresh
    // ScPartType supplies the values expected for them.
    const ScPartType defaults;
    const Expected expected[] = {
        {kStaffPart, 5, 1, 1, 0},
        {kPianoRightHand, 1, 1, 1, 0},
        {kPianoLeftHand, 0, 0, 1, 0},
        {kLyricPart, defaults.m_clef, defaults.m_chord_direction, 0, 0},
        {kChordNamePart, defaults.m_clef, defaults.m_chord_direction, 0, 0},
    };
    const auto& types = dialog.workingCopy().m_partTypes;
    // One part was there already and four presses add five, since the piano button adds two.
    ASSERT_EQ(types.size(), 6u);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const ScPartType& type = *types[i + 1];
        const Expected& e = expected[i];
        // The new parts follow the existing staff and labels count from 1, so i = 1 is types[2]
        // with number 3. Each hand of the piano takes a number of its own here.
        const int number = static_cast<int>(i) + 2;
        EXPECT_EQ(type.m_kind, e.kind);
        EXPECT_EQ(type.m_clef, e.clef);
        EXPECT_EQ(type.m_chord_direction, e.chordDirection);
        EXPECT_EQ(type.m_finger, e.finger);
        EXPECT_EQ(type.m_strings, e.strings);
        std::string label;
        formatPartLabel(label, e.kind, e.clef, e.chordDirection, number, e.finger, e.strings);
        EXPECT_EQ(type.m_label, label);
        ScPartInfo names;
        names.setDefaultNames(e.kind, number);
        EXPECT_TRUE(type.m_info.equals(names));
        EXPECT_EQ(type.m_track, defaults.m_track);
    }
    // The header and six parts make seven rows, so the last part is at position 6 and the blank
    // line will come at 7.
    EXPECT_EQ(dialog.partList()->count(), 7);
    EXPECT_EQ(dialog.partList()->item(6)->text(), QString::fromStdString(types[5]->m_label));

    press(dialog, 10002);
    EXPECT_EQ(dialog.workingCopy().m_blankLineWord, 1);
    EXPECT_EQ(dialog.partList()->item(7)->text(), "BLANK LINE");
    // A template has one blank line at most, so the second press is refused and the list stays at
    // eight rows.
    press(dialog, 10002);
    EXPECT_EQ(prompter->lastText(), message(settings_texts::kBlankLineLast));
    EXPECT_EQ(dialog.partList()->count(), 8);
    EXPECT_FALSE(dialog.applied());
}

TEST_F(PartAssignmentDialog, DeletingFromTheBottomSpeaksWhatWentAndItsLinesBecomeHeaderLines)
{
    auto names = lineTemplate({kStaffPart, kPianoRightHand, kPianoLeftHand}, {kTop, 0, 1, 2, 0, 1, 2}, 1);
    const std::string right = names->m_partTypes[1]->m_label;
    const std::string left = names->m_partTypes[2]->m_label;
    DgEditChangePart dialog(*names, 1);
    dialog.show();

    // Deletion works from the end of the list, and the blank line is below the parts, so it goes
    // first and no part is lost.
    press(dialog, 1247);
    EXPECT_EQ(speech->lastText(), "空行を削除しました");
    EXPECT_EQ(dialog.workingCopy().m_blankLineWord, 0);
    EXPECT_EQ(dialog.partList()->count(), 4);

    press(dialog, 1247); // the left hand takes its right hand with it
    EXPECT_EQ(speech->lastText(), left + " " + right + " を削除しました");
    EXPECT_EQ(dialog.workingCopy().m_partTypes.size(), 1u);
    // Lines of the deleted parts 1 and 2 fall back to the header, so none refers to a part that is
    // gone. Page top and part 0 lines are unchanged.
    EXPECT_EQ(linePartsOf(dialog.workingCopy()), (std::vector<int>{kTop, 0, kHeader, kHeader, 0, kHeader, kHeader}));
    EXPECT_EQ(dialog.partList()->count(), 2);

    press(dialog, 1247);
    // The header row cannot be deleted. This press does nothing and says nothing, so three spoken
    // texts remain for four presses.
    press(dialog, 1247); // nothing left to delete
    EXPECT_EQ(speech->texts().size(), 3u);
    EXPECT_TRUE(dialog.workingCopy().m_partTypes.empty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PartAssignmentDialog, AppliesTheChosenPartToTheCaretsLineTheLinesBelowOrACountOfLines)
{
    struct Case {
        const char* name;
        int caretLine;
        int position; // -1 none
        // Button 1 applies to the caret's line, 3 to that line and those below it, and 10124 to as
        // many lines as the count box says.
        int button;
        int count;
        std::vector<int> lines; // after, or unchanged when refused
        int refusal;            // 0 accepted
    };
    // Lines: top, header, part 0, part 1, a page top, part 0, part 1; two parts and the blank line.
    const std::vector<int> start = {kTop, kHeader, 0, 1, kTop, 0, 1};
    const Case cases[] = {
        {"this line", 2, 2, 1, 1, {kTop, kHeader, 1, 1, kTop, 0, 1}, 0},
        {"nothing chosen", 2, -1, 1, 1, start, settings_texts::kSelectPartForLine},
        {"all below skip page tops", 3, 0, 3, 1, {kTop, kHeader, 0, kHeader, kTop, kHeader, kHeader}, 0},
        {"blank to several lines", 5, 3, 3, 1, start, settings_texts::kOneBlankLine},
        {"blank to the last line", 6, 3, 3, 1, {kTop, kHeader, 0, 1, kTop, 0, kBlank}, 0},
        {"count passes page tops", 3, 1, 10124, 2, {kTop, kHeader, 0, 0, kTop, 0, 1}, 0},
        {"count past the end", 5, 2, 10124, 9, {kTop, kHeader, 0, 1, kTop, 1, 1}, 0},
        {"blank to a count of lines", 6, 3, 10124, 2, start, settings_texts::kOneBlankLine},
        {"blank to a count of one", 2, 3, 10124, 1, {kTop, kHeader, kBlank, 1, kTop, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompter is shared by the cases, so an earlier refusal would break the check for no
        // prompts in an accepted case.
        prompter->boxes.clear();
        DgEditChangePart dialog(*lineTemplate({kStaffPart, kStaffPart}, start, 1), c.caretLine);
        dialog.show();
        // Set after construction, as the dialog opens with the row of the caret's part selected.
        // Row -1 clears that selection.
        dialog.partList()->setCurrentRow(c.position);
        dialog.lineCountBox()->setValue(c.count);
        press(dialog, c.button);
        EXPECT_EQ(linePartsOf(dialog.workingCopy()), c.lines);
        if (c.refusal) {
            // A refusal must change no line, keep the dialog open and leave applied() false, so
            // that another choice can be made.
            EXPECT_EQ(prompter->lastText(), message(c.refusal));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_FALSE(dialog.applied());
        } else {
            EXPECT_TRUE(prompter->boxes.empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(dialog.applied());
        }
    }
}

TEST_F(PartAssignmentDialog, ClearAllClosesWithTheApplyFlagClearAndCancelKeepsNothing)
{
    auto names = lineTemplate({kStaffPart}, {kTop, 0});
    // Set beforehand, so that the test covers a template whose flag is already on. Clear all
    // closes with Accepted, and applied() being false is what sets it apart from an applied part.
    names->m_assignmentFlag = 1;
    DgEditChangePart clearing(*names, 1);
    clearing.show();
    press(clearing, 10156);
    EXPECT_EQ(clearing.result(), QDialog::Accepted);
    EXPECT_FALSE(clearing.applied());

    DgEditChangePart cancelled(*names, 1);
    cancelled.show();
    // Adds a part to the working copy first, so that cancelling has something to drop.
    press(cancelled, 1228);
    press(cancelled, 2);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(names->m_partTypes.size(), 1u); // the score's template is never touched
}

TEST_F(PartAssignmentDialog, DoubleClickAppliesToTheCaretsLine)
{
    DgEditChangePart dialog(*lineTemplate({kStaffPart, kStaffPart}, {kTop, 0}), 1);
    dialog.show();
    QListWidgetItem* second = dialog.partList()->item(2);
    dialog.partList()->setCurrentItem(second);
    emit dialog.partList()->itemDoubleClicked(second);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(linePartsOf(dialog.workingCopy()), (std::vector<int>{kTop, 1}));
}
