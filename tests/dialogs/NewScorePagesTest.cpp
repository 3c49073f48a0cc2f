/*
 * Drives the start, settings and parts pages for a new score through their real widgets, then
 * checks what each page leaves in its public members. Buttons are pressed by numeric id or through
 * the page's accessors, while prompts and spoken texts are read back from the recorders of the
 * test base. Inputs such as a mode, a stored language or a current score are put in place before a
 * page is shown, because the page fills its controls from them. After closing, a page's own answer
 * members have to be read along with the dialog code, since Accepted alone does not tell the
 * outcomes apart.
 */
#include "dialogs/newscore/DgEditStart.h"
#include "dialogs/newscore/DgFileNew.h"
#include "dialogs/newscore/DgFileStart.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPartType.h"
#include "model/score/SharedUtilities.h"
#include "platform/profile/Profile.h"

#include "DialogTestSupport.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Builds an expected row text with formatPartLabel, so the tests pin the values a page passes on
// and not the wording. For example, label(0, 1, 1, 2, 1, 0) is staff number 2 with clef 1, chords
// from the upper note, finger signs and no string signs.
std::string label(int kind, int clef, int chordDirection, int number, int finger, int strings)
{
    std::string text;
    formatPartLabel(text, kind, clef, chordDirection, number, finger, strings);
    return text;
}

} // namespace

class NewScorePages : public DialogTest {
protected:
    // As a fixture member it is constructed before the test body runs and lasts through it, which
    // the English prompts and button names expected below rely on. The spoken texts are expected
    // in Japanese even so.
    UiLanguage english{platform::UiLanguage::English};
};

TEST_F(NewScorePages, FirstPageAnswersTheButtonPressedAndClosingEndsTheProgram)
{
    const std::pair<int, int> buttons[] = {{1690, DgFileStart::kNew}, {1691, DgFileStart::kOpen},
        {1076, DgFileStart::kExit}};
    for (const auto& [id, choice] : buttons) {
        // Each pass needs a page of its own, because the press closes it and leaves its choice
        // set.
        DgFileStart page;
        EXPECT_EQ(page.choice, -1);
        page.show();
        press(page, id);
        EXPECT_EQ(page.choice, choice);
        // Even the exit button closes with Accepted, so a caller has to look at choice to learn
        // what was pressed.
        EXPECT_EQ(page.QDialog::result(), QDialog::Accepted);
    }
    DgFileStart page;
    page.show();
    // Qt sends Escape and the closing of the window through reject(), so this stands for both.
    page.reject();
    EXPECT_EQ(page.choice, DgFileStart::kExit);
}

TEST_F(NewScorePages, SettingsPageOpensOnFourFourWithoutKeyInTheStoredLanguage)
{
    // Stored before the page is created, because the language box is expected to open on this
    // value without being touched.
    platform::Profile::WriteProfileInt("Settings", "Language", 1);
    DgEditStart page;
    page.show();
    EXPECT_EQ(page.timeBox()->currentIndex(), 0);
    EXPECT_EQ(page.timeBox()->count(), 35);
    // Position 7 is the entry without accidentals, so a key index is a place in the list and not a
    // number of sharps or flats.
    EXPECT_EQ(page.keyBox()->currentIndex(), 7);
    EXPECT_EQ(page.keyBox()->currentText(), "調号なし ハ長調・イ短調");
    EXPECT_EQ(page.languageBox()->currentIndex(), 1);
    EXPECT_TRUE(page.tempoChoiceButton(0)->isChecked());
    EXPECT_TRUE(page.chordButton(0)->isChecked());
    EXPECT_TRUE(page.partButton(0)->isChecked());
    EXPECT_FALSE(page.tempoButton()->isEnabled());
    EXPECT_EQ(page.okButton()->accessibleName(), "OK");
    EXPECT_EQ(page.secondButton()->accessibleName(), "CANCEL");

    // Choosing part option 1 means another page follows, and the OK button changes its name to say
    // so.
    page.partButton(1)->click();
    EXPECT_EQ(page.okButton()->accessibleName(), "NEXT >>");
    page.tempoChoiceButton(1)->click();
    EXPECT_TRUE(page.tempoButton()->isEnabled());
}

TEST_F(NewScorePages, SettingsPageSecondButtonGoesBackInTheWizard)
{
    DgEditStart page;
    page.setWizardMode(1);
    page.show();
    EXPECT_EQ(page.secondButton()->accessibleName(), "戻る<<");
    page.keyBox()->setCurrentIndex(3);
    page.secondButton()->click();
    // The call is qualified because the page has a data member named result, which hides
    // QDialog::result().
    EXPECT_EQ(page.QDialog::result(), QDialog::Rejected);
    EXPECT_EQ(page.result, 0);
    // The key box was moved to 3, yet keyIndex is still -1: going back copies nothing from the
    // controls into the answer members.
    EXPECT_EQ(page.keyIndex, -1);
    EXPECT_EQ(page.timeIndex, -1);
}

TEST_F(NewScorePages, SettingsPageRefusesBrailleTextsWithoutBraille)
{
    struct Case {
        DgEditStart::TextBox box;
        const char* text;
        const char* message;
    };
    // Kanji and half-width kana are each refused in the Braille title, and kanji in the expression
    // term. Hiragana is accepted in a Braille title, as the next test shows with そなた.
    const Case cases[] = {
        {DgEditStart::BrailleTitle, "楽譜", "Cannot input 1 byte kana, kanji in Braille title."},
        {DgEditStart::BrailleTitle, "ｶﾅ", "Cannot input 1 byte kana, kanji in Braille title."},
        {DgEditStart::ExpressionTerm, "速く", "You can input only Alphabet, Kana in Express."},
    };
    for (const Case& c : cases) {
        DgEditStart page;
        page.show();
        page.textBox(c.box)->setPlainText(QString::fromUtf8(c.text));
        page.okButton()->click();
        // A refusal must leave the page open, so that the text can be corrected.
        EXPECT_TRUE(page.isVisible()) << c.text;
        EXPECT_EQ(prompter->lastText(), c.message);
    }
}

TEST_F(NewScorePages, SettingsPageAnswersWhatWasFilledIn)
{
    DgEditStart page;
    // Replaces the modal tempo dialog, which would otherwise wait for a user. Returning true
    // accepts the mark, and its third value, 120, is the one that arrives in speedA.
    page.tempoDialog = [](int settingsMode, TempoMark& tempo) {
        EXPECT_EQ(settingsMode, 0);
        tempo = {1, 1, 120, 0};
        return true;
    };
    page.show();
    page.keyBox()->setCurrentIndex(9);
    page.timeBox()->setCurrentIndex(19);
    page.languageBox()->setCurrentIndex(1);
    page.textBox(DgEditStart::Title)->setPlainText("Sonata\n第1楽章");
    page.textBox(DgEditStart::BrailleTitle)->setPlainText("そなた");
    page.textBox(DgEditStart::ExpressionTerm)->setPlainText("Allegro");
    page.chordButton(2)->click();
    page.partButton(1)->click();
    // This has to come before the tempo button: that button starts disabled, and Qt ignores
    // click() on a disabled button, so the replacement dialog would not run.
    page.tempoChoiceButton(1)->click();
    page.tempoButton()->click();
    page.okButton()->click();
    ASSERT_EQ(page.QDialog::result(), QDialog::Accepted);
    EXPECT_TRUE(prompter->boxes.empty());
    EXPECT_EQ(page.result, 1);
    EXPECT_EQ(page.keyIndex, 9);
    EXPECT_EQ(page.timeIndex, 19);
    EXPECT_EQ(page.language, 1);
    EXPECT_EQ(page.chordMethod, 2);
    EXPECT_EQ(page.partChoice, 1);
    // The line break typed as \n is answered as \r\n.
    EXPECT_EQ(page.m_texts[DgEditStart::Title], "Sonata\r\n第1楽章");
    EXPECT_EQ(page.m_texts[DgEditStart::BrailleTitle], "そなた");
    EXPECT_EQ(page.m_tempo.speedA, 120);

    // Without a tempo mark chosen, the values say "none".
    DgEditStart plain;
    // Filled in beforehand to prove that OK overwrites an old mark: the speed of 90 has to become
    // 0 and the note -1.
    plain.m_tempo = {2, 0, 90, 0};
    plain.show();
    plain.okButton()->click();
    EXPECT_EQ(plain.m_tempo.note, -1);
    EXPECT_EQ(plain.m_tempo.speedA, 0);
}

TEST_F(NewScorePages, SettingsOfAScoreShowItsPartsAsOneStaffOnlyForTheDefaultPart)
{
    FixtureDictionary dictionary;
    // Declared ahead of the builder, so it is constructed first and destroyed last, after the
    // builder's score is gone.
    const CurrentScore::Restorer restore;
    ScoreBuilder builder({kStaffPart});
    Score& score = builder.score();
    score.getTextList(0) = {"Air", "on G"};
    score.setChordWritingMethod(1);
    score.setLanguage(1);
    {
        DgEditStart page;
        // Mode 1 makes the page show the current score's settings, so it must be set before
        // show().
        page.settingsMode = 1;
        page.show();
        // The builder's part has no string signs: not the default part.
        EXPECT_TRUE(page.partButton(1)->isChecked());
        EXPECT_EQ(page.okButton()->accessibleName(), "NEXT >>");
        EXPECT_TRUE(page.chordButton(1)->isChecked());
        EXPECT_EQ(page.languageBox()->currentIndex(), 1);
        EXPECT_EQ(page.textBox(DgEditStart::Title)->toPlainText(), "Air\non G");
        EXPECT_TRUE(page.tempoChoiceButton(0)->isChecked());
    }
    // After reset() the part counts as the default one. The change is made between two pages, as a
    // new page has to read the score again.
    score.getPartType(0)->reset();
    DgEditStart page;
    page.settingsMode = 1;
    page.show();
    EXPECT_TRUE(page.partButton(0)->isChecked());
    EXPECT_EQ(page.okButton()->accessibleName(), "OK");
}

class PartsPage : public NewScorePages {
protected:
    // The base class is constructed first, so the page is already created under the English
    // setting.
    PartsPage() { page.show(); }

    void addStaves(int count)
    {
        for (int i = 0; i < count; ++i)
            press(page, 1228);
    }
    // Takes just the first rowCount entries, because rowCount and not the size of partKinds tells
    // how many rows are in use.
    std::vector<int> kinds() const
    {
        return {page.partKinds.begin(), page.partKinds.begin() + page.rowCount};
    }

    DgFileNew page;
};

TEST_F(PartsPage, OpensEmptyWithTheDefaults)
{
    EXPECT_EQ(page.rowCount, 0);
    EXPECT_EQ(page.partList()->count(), 0);
    EXPECT_TRUE(page.radio(1572)->isChecked());
    EXPECT_TRUE(page.radio(1135)->isChecked());
    EXPECT_TRUE(page.radio(1212)->isChecked());
    for (int id : {10051, 1277, 1279, 1278, 1280, 1282, 10057, 1281, 1283})
        EXPECT_TRUE(page.checkBox(id)->isChecked()) << id;
    EXPECT_TRUE(page.checkBox(1267)->isChecked());
    // The manual blank line box stays locked as long as the automatic one, 1267, is checked.
    EXPECT_FALSE(page.checkBox(1266)->isEnabled());
    EXPECT_FALSE(page.checkBox(1268)->isChecked());
    // No clef is chosen at first, which is why adding a staff through button 1239 is refused until
    // one is picked.
    EXPECT_EQ(page.clefBox()->currentIndex(), -1);
}

TEST_F(PartsPage, AddsStavesWithTheirOptionsAndSaysSo)
{
    page.checkBox(1278)->setChecked(false); // F clef: chords from the upper note
    page.checkBox(1282)->setChecked(false); // F clef: no string signs
    press(page, 1228);
    press(page, 1238);
    ASSERT_EQ(page.rowCount, 2);
    EXPECT_EQ(page.clefs[0], 0);
    // The staff from button 1228 keeps 0 although boxes 1278 and 1282 were cleared, since those
    // belong to the F clef staff alone.
    EXPECT_EQ(page.chordFromUpper[0], 0);
    EXPECT_EQ(page.clefs[1], 1);
    EXPECT_EQ(page.chordFromUpper[1], 1);
    EXPECT_EQ(page.stringSigns[1], 0);
    const std::string second = label(0, 1, 1, 2, 1, 0);
    EXPECT_EQ(page.partList()->item(1)->text().toStdString(), second);
    EXPECT_EQ(speech->lastText(), second + "を追加しました");

    press(page, 1239);
    EXPECT_EQ(prompter->lastText(), "Please select clef.");
    EXPECT_EQ(page.rowCount, 2);
    page.clefBox()->setCurrentIndex(3); // tenor C clef
    press(page, 1239);
    // The stored clef is not the position in the box: position 3 gives clef 5.
    EXPECT_EQ(page.clefs[2], 5);
    EXPECT_EQ(page.entryCount, 3);
}

TEST_F(PartsPage, SixteenRowsAreTheLimitAndAPianoNeedsTwo)
{
    addStaves(15);
    // A piano takes two rows and 15 + 2 would exceed 16, so it is refused whole and not added with
    // one hand. The chord line after it needs one row and still fits.
    press(page, 1072);
    EXPECT_EQ(prompter->lastText(), "Number of parts must be lower than 16");
    EXPECT_EQ(page.rowCount, 15);
    press(page, 10000);
    EXPECT_EQ(page.rowCount, 16);
    for (int id : {1228, 10001})
        press(page, id);
    EXPECT_EQ(prompter->lastText(), "Number of parts must be lower than 16");
    // Back to 15 rows, and the next staff makes 16. The chord line then meets the limit itself,
    // which has a different message from the one for staves.
    press(page, 1247); // the chord line goes
    press(page, 1228);
    press(page, 10000);
    EXPECT_EQ(prompter->lastText(), "max number of parts is 16 ");
    EXPECT_EQ(page.rowCount, 16);
}

TEST_F(PartsPage, LyricLinesFollowAStaffAPianoOrALyricLine)
{
    press(page, 10001);
    EXPECT_EQ(prompter->lastText(), "Part before Lyric must be Staff, Lyric, Piano.");
    EXPECT_EQ(page.rowCount, 0);
    press(page, 1072);
    press(page, 10001);
    press(page, 10001);
    press(page, 10000);
    // The same refusal was already prompted at the start, so the last text would prove nothing
    // here; counting the boxes does.
    const int before = static_cast<int>(prompter->boxes.size());
    press(page, 10001);
    EXPECT_EQ(static_cast<int>(prompter->boxes.size()), before + 1);
    // One press of the piano button gives two rows, kinds 2 and 3. The lyric lines are kind 5 and
    // the chord line kind 6.
    EXPECT_EQ(kinds(), (std::vector<int>{2, 3, 5, 5, 6}));
    EXPECT_EQ(page.partList()->item(2)->text().toStdString(), "    " + label(5, 0, 1, 2, 1, 1) + "    ");
    EXPECT_EQ(speech->lastText(), label(6, 0, 1, 4, 1, 1) + "を追加しました");
}

TEST_F(PartsPage, OneChordLineOnly)
{
    press(page, 1228);
    press(page, 10000);
    press(page, 10000);
    EXPECT_EQ(prompter->lastText(), "Only one code part can be included");
    EXPECT_EQ(kinds(), (std::vector<int>{0, 6}));
    // Deleting takes the last row, here the chord line, after which one may be added again.
    press(page, 1247);
    press(page, 10000);
    EXPECT_EQ(kinds(), (std::vector<int>{0, 6}));
}

TEST_F(PartsPage, DeletingALeftHandTakesThePianoAway)
{
    press(page, 1247); // nothing to delete
    EXPECT_TRUE(speech->texts().empty());
    press(page, 1228);
    press(page, 1072);
    EXPECT_EQ(page.entryCount, 2);
    // The last row is a left hand, so one press removes both hands: three rows become one, while
    // entryCount falls by just one.
    press(page, 1247);
    EXPECT_EQ(kinds(), (std::vector<int>{0}));
    EXPECT_EQ(page.partList()->count(), 1);
    EXPECT_EQ(page.entryCount, 1);
    // The left hand is spoken in full and the right hand without its leading "Piano", so " R-1" is
    // put back after cutting "Piano R-1". The piano is number 1 although a staff comes before it.
    EXPECT_EQ(speech->lastText(), label(3, 1, 0, 1, 1, 0) + " R-1" +
            label(2, 0, 1, 1, 1, 0).substr(std::string("Piano R-1").size()) + "を削除しました");
}

TEST_F(PartsPage, PianoSpeechDropsTheSharedWordByCharacters)
{
    // Takes over from the fixture's English. The fixture's page was created before this, so the
    // test needs a page of its own.
    UiLanguage japanese(platform::UiLanguage::Japanese);
    DgFileNew japanesePage;
    japanesePage.show();
    press(japanesePage, 1072);
    const std::string right = label(2, 0, 1, 1, 1, 0);
    const std::string left = label(3, 1, 0, 1, 1, 0);
    // Makes sure the cut below removes the shared word. It has 3 characters but 9 bytes in UTF-8,
    // so a cut by the wrong unit would split a character or leave part of the word.
    ASSERT_EQ(left.rfind("ピアノ", 0), 0u);
    EXPECT_EQ(speech->lastText(), right + " " + left.substr(std::string("ピアノ").size()) + "を追加しました");
}

TEST_F(PartsPage, BlankLinesBetweenBlocksFollowThePartsWhenAutomatic)
{
    struct Case {
        std::vector<int> buttons;
        int blank;
    };
    // The blank line comes with the second entry, not the second row: a piano alone has two rows
    // and gives 0, a piano and a staff give 1.
    const Case cases[] = {
        {{1228}, 0},
        {{10000}, 0},
        {{1072}, 0},
        {{1072, 1228}, 1},
        {{1228, 10001}, 1},
        {{1228, 1238}, 1},
    };
    for (const Case& c : cases) {
        DgFileNew parts;
        parts.show();
        for (int id : c.buttons)
            press(parts, id);
        EXPECT_EQ(parts.autoBlankLine(), c.blank) << c.buttons.size();
    }
    press(page, 1072);
    // Leaving automatic mode unlocks the manual box with the value worked out so far, which is off
    // for a single piano.
    page.checkBox(1267)->click();
    EXPECT_TRUE(page.checkBox(1266)->isEnabled());
    EXPECT_FALSE(page.checkBox(1266)->isChecked());
    press(page, 1228);
    // The staff was added in manual mode. Switching automatic on and off again works the value out
    // anew, and two entries now give a checked box.
    page.checkBox(1267)->click();
    page.checkBox(1267)->click();
    EXPECT_TRUE(page.checkBox(1266)->isChecked());
}

TEST_F(PartsPage, OkNeedsAPartWithNotes)
{
    press(page, 1);
    EXPECT_EQ(prompter->lastText(), "No parts set yet.\nAdd parts.");
    // A chord line alone carries no notes, so OK is refused again, and the row stays for the piano
    // to join.
    press(page, 10000);
    press(page, 1);
    EXPECT_TRUE(page.isVisible());
    EXPECT_FALSE(prompter->lastText().empty());
    press(page, 1072);
    page.radio(1567)->click();
    page.checkBox(1268)->click();
    press(page, 1);
    ASSERT_EQ(page.QDialog::result(), QDialog::Accepted);
    EXPECT_EQ(page.result, 1);
    EXPECT_EQ(page.lineOverLine, 0);
    EXPECT_EQ(page.blankLineAuto, 1);
    // Automatic mode is still on, and the chord line and the piano are two entries, so the answer
    // is 1.
    EXPECT_EQ(page.blankLineBetweenBlocks, 1);
    EXPECT_EQ(page.channel10ForPart10, 1);
    const std::vector<PartDefinition> parts = page.partDefinitions();
    ASSERT_EQ(parts.size(), 3u);
    // The chord line added first is still entry 0, so the hands are entries 1 and 2.
    EXPECT_EQ(parts[1].kind, kPianoRightHand);
    EXPECT_EQ(parts[1].chordDirection, 1);
    EXPECT_EQ(parts[2].clef, 1);
}

TEST_F(PartsPage, BackAnswersResultZero)
{
    press(page, 1685);
    // Unlike the settings page, which rejects, going back here closes with Accepted. Only result,
    // 0 against 1 for OK, tells the two apart.
    EXPECT_EQ(page.QDialog::result(), QDialog::Accepted);
    EXPECT_EQ(page.result, 0);
}

TEST_F(NewScorePages, TheDefaultPartIsOneStaffWithFingerAndStringSigns)
{
    DgFileNew page;
    // Fills the row without the page being shown or a button pressed.
    page.setDefaultPart();
    EXPECT_EQ(page.rowCount, 1);
    EXPECT_EQ(page.partKinds[0], kStaffPart);
    EXPECT_EQ(page.clefs[0], 0);
    EXPECT_EQ(page.chordFromUpper[0], 0);
    EXPECT_EQ(page.fingerSigns[0], 1);
    EXPECT_EQ(page.stringSigns[0], 1);
}

TEST_F(NewScorePages, StructureChangeShowsTheScoresParts)
{
    FixtureDictionary dictionary;
    const CurrentScore::Restorer restore;
    ScoreBuilder builder({kPianoRightHand, kPianoLeftHand, kLyricPart, kChordNamePart});
    builder.score().setAutoBlankLines(0);
    builder.score().setBlankLinesBetweenBlocks(2);
    DgFileNew page;
    // Mode 2 loads the parts of the current score when the page is shown, so the builder's score
    // must already be set up.
    page.mode = 2;
    page.show();
    EXPECT_FALSE(page.button(1685)->isVisible());
    EXPECT_EQ(page.rowCount, 4);
    // Four rows but three entries, because the two hands of the piano count as one.
    EXPECT_EQ(page.entryCount, 3);
    EXPECT_EQ(page.partList()->item(0)->text().toStdString(), builder.score().getPartType(0)->m_label);
    EXPECT_FALSE(page.checkBox(1267)->isChecked());
    EXPECT_TRUE(page.checkBox(1266)->isEnabled());
    EXPECT_TRUE(page.checkBox(1266)->isChecked()); // decided by the parts: more than one piano
}
