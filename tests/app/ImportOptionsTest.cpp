// The MusicXML import options, chosen as a user would, reach the converter of
// the next import (and that one only) with the score's language and chord
// writing method.
#include "AppFixture.h"

#include "app/documents/CDotwenDoc.h"
#include "app/score/ScoreFileDialogs.h"
#include "dialogs/settings/DgFileImport.h"
#include "model/score/Score.h"

#include "support/RecordingConverters.h"
#include "support/TestFiles.h"
#include "support/ui/ModalScript.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>

#include <fstream>

// Opens the options dialog twice from a script, first cancelled and then accepted, and then
// imports a file through a recording converter. The accepted sign groups wait in the document's
// importGroups until openFile uses them up, so the options have to come before the import.
TEST_F(AppFixture, ImportOptionsReachTheConverterOfTheNextImport)
{
    ASSERT_TRUE(start());
    CDotwenDoc& document = *app->scoreDocument;
    QtScoreFileDialogs dialogs(nullptr);
    ModalScript script;
    script.then<DgFileImport>([](DgFileImport& dialog) { dialog.reject(); });
    script.then<DgFileImport>([](DgFileImport& dialog) {
        // A click toggles a box, so the starting state is checked first: kSlur begins checked and
        // the click below switches it off.
        EXPECT_TRUE(dialog.groupBox(KyOption::kSlur)->isChecked());
        EXPECT_FALSE(dialog.groupBox(KyOption::kDoubling)->isChecked());
        EXPECT_FALSE(dialog.groupBox(KyOption::kMeasureRepeat)->isEnabled());
        dialog.groupBox(KyOption::kSlur)->click();
        dialog.groupBox(KyOption::kLyric)->click();
        dialog.languageBox()->setCurrentIndex(1);
        dialog.chordGroup()->button(2)->click();
        dialog.findChild<QAbstractButton*>("1")->click();
    });
    EXPECT_EQ(dialogs.importOptions(document), ScoreFileDialogs::kImportBack);
    // Going back stores nothing, so an import now would have no chosen groups.
    EXPECT_FALSE(document.importGroups);
    EXPECT_EQ(dialogs.importOptions(document), ScoreFileDialogs::kImportOk);
    EXPECT_EQ(script.remaining(), 0);
    ASSERT_TRUE(document.importGroups);
    EXPECT_EQ(*document.importGroups, (ImportSignGroups{0, 1, 1, 1, 0, 0, 1, 0}));

    RecordingMusicXml converter;
    const std::filesystem::path xml = files.file("piece.xml");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened.
    std::ofstream(xml) << "<score-partwise/>";
    ASSERT_TRUE(document.openFile(kFileXml, xml.string())) << prompter->lastText();
    // The groups must arrive before the import call, and their digits are the eight values checked
    // above.
    EXPECT_EQ(converter.calls,
        (std::vector<std::string>{"make import", "groups 01110010", "import " + xml.string()}));
    EXPECT_EQ(document.score->getLanguage(), 1);
    EXPECT_EQ(document.score->getChordWritingMethod(), 2);
    EXPECT_FALSE(document.importGroups);
}
