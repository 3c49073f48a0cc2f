// The part-name dialog on its own: the parts it lists, the chord box that
// shows a part's chord direction and the fields a piano hand keeps greyed.
#include "dialogs/editing/DgEditPartName.h"
#include "model/score/ScPartType.h"

#include "DialogTestSupport.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

class PartNameDialog : public DialogTest {
protected:
    UiLanguage english{platform::UiLanguage::English};
    FixtureDictionary dictionary;
};

TEST_F(PartNameDialog, ListsNoTextLinesAndShowsEachPartsChordDirection)
{
    ScoreBuilder builder({kStaffPart, kLyricPart, kStaffPart, kPianoRightHand, kPianoLeftHand, kChordNamePart});
    Score& score = builder.score();
    // Chord direction 0: chords written from the lower note; 1 from the upper.
    const int directions[] = {0, 0, 1, 1, 0, 0};
    for (int part = 0; part < 6; ++part)
        score.getPartType(part)->m_chord_direction = directions[part];

    struct Case {
        int caretPart;
        bool chordChecked;
        bool chordEnabled;
        bool fieldsEnabled;
    };
    const Case cases[] = {
        {0, true, true, true},
        {2, false, true, true},
        {3, false, false, false},
        {4, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caretPart);
        DgEditPartName dialog;
        dialog.loadParts(score, c.caretPart);
        EXPECT_EQ(dialog.shownParts, (std::vector<int>{0, 2, 3, 4}));
        EXPECT_EQ(dialog.editedPart, c.caretPart);
        EXPECT_EQ(dialog.chordBox()->isChecked(), c.chordChecked);
        EXPECT_EQ(dialog.chordBox()->isEnabled(), c.chordEnabled);
        EXPECT_EQ(dialog.field(DgEditPartName::BrailleName)->isEnabled(), c.fieldsEnabled);
    }
}
