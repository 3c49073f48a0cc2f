/*
 * Checks the choice of a braille input method, first through the free functions and then through
 * the dialog built on the same codes. The functions turn a position in the list into a stored code
 * and back, name a code in the current language, and check the six letters a user assigns. The
 * dialog is given a code and keys before it is shown, and is asked for both again after OK.
 * Refusals leave it open and go to the recording prompter.
 */
#include "dialogs/tables/BrailleInputMethod.h"
#include "dialogs/keyboards/Dg6Dots.h"
#include "dialogs/tables/DialogTexts.h"

#include "DialogTestSupport.h"
#include "support/ScopedEnvironment.h"

#include <QButtonGroup>
#include <QLineEdit>

TEST(BrailleInputMethod, PositionsAndCodesFollowTheOrderOfTheChoices)
{
    // The index is the position on the list and the value is the stored code. Position 1 holds
    // code 6, so the lookup by position gives 6 and the lookup by code 6 gives 1.
    const int codes[] = {0, 6, 1, 2, 7, 3, 4, 5, 8};
    for (int position = 0; position < kBrailleInputMethodCount; ++position) {
        EXPECT_EQ(brailleInputMethodAt(position), codes[position]);
        EXPECT_EQ(brailleInputMethodPosition(codes[position]), position);
    }
    EXPECT_EQ(brailleInputMethodPosition(9), -1);
    EXPECT_EQ(brailleInputMethodPosition(-1), -1);
}

TEST(BrailleInputMethod, NamesAreThoseOfTheKeysInUse)
{
    struct Case {
        int code;
        const char* japanese;
        const char* english;
    };
    const Case cases[] = {
        {0, "両手パーキンス法", "Parkins"},
        {1, "カニタイプ", "kani-type"},
        {3, "直線カニタイプ2", "straight kani-type2"},
        {6, "両手パーキンス法2", "Parkins2"},
        {7, "直線カニタイプ", "straight kani-type"},
        {8, "その他", "other"},
    };
    // LC_ALL and LC_MESSAGES outrank LANG in a locale lookup, so both are removed; otherwise a
    // machine that sets them would hide the LANG values below. The name is expected to follow LANG
    // from one call to the next.
    ScopedEnvironment environment;
    environment.unset("LC_ALL");
    environment.unset("LC_MESSAGES");
    for (const Case& c : cases) {
        environment.set("LANG", "ja_JP.UTF-8");
        EXPECT_EQ(brailleInputMethodName(c.code), c.japanese);
        environment.set("LANG", "en_US.UTF-8");
        EXPECT_EQ(brailleInputMethodName(c.code), c.english);
    }
    EXPECT_EQ(brailleInputMethodName(12), "");
}

TEST(BrailleInputMethod, UserKeysAreSixDifferentFreeLetters)
{
    struct Case {
        const char* typed;
        int refusal;
        const char* keys;
    };
    // Accepted keys come back in capitals with blanks dropped. The last two rows also show the
    // order of the checks: three full-width letters make six bytes, pass the count and fall to the
    // duplicate check before the letter check, while four make eight bytes and fail on the count
    // first.
    const Case cases[] = {
        {"fdsjkl", 0, "FDSJKL"},
        {"f d s j k l", 0, "FDSJKL"},
        {"fdsjk", dialog_texts::kKeyCountWrong, ""},
        {"fdsjklm", dialog_texts::kKeyCountWrong, ""},
        {"fdsjkf", dialog_texts::kKeysDuplicated, ""},
        {"fdsjkb", dialog_texts::kKeysReserved, ""},
        {"fdsjk1", dialog_texts::kKeysNotLetters, ""},
        // Full-width letters count two bytes each.
        {"ｆｄｓ", dialog_texts::kKeysDuplicated, ""},
        {"ｆｄｓｊ", dialog_texts::kKeyCountWrong, ""},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a refused case also proves that no partly checked keys are
        // handed back.
        std::string keys;
        EXPECT_EQ(checkBrailleInputKeys(c.typed, keys), c.refusal) << c.typed;
        EXPECT_EQ(keys, c.keys) << c.typed;
    }
}

class Dg6DotsTest : public DialogTest {
protected:
    UiLanguage english{platform::UiLanguage::English};
};

TEST_F(Dg6DotsTest, OpensOnTheStoredMethodAndAnswersTheChosenCode)
{
    Dg6Dots dialog;
    // Code 6 is button 1093 and code 7 is button 10101: button numbers follow neither the codes
    // nor the positions. The key field is open only for code 8, the user's own keys.
    dialog.setInputMethod(6, "QWERTY");
    dialog.show();
    EXPECT_TRUE(control<QAbstractButton>(dialog, 1093)->isChecked());
    EXPECT_FALSE(dialog.keysEdit()->isEnabled());
    control<QAbstractButton>(dialog, 10101)->click();
    press(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.getInputMethod(), 7);
    // A fixed layout hands back the keys it was preset with.
    EXPECT_EQ(dialog.userKeys(), "QWERTY");
}

TEST_F(Dg6DotsTest, OtherKeysAreCheckedBeforeTheDialogCloses)
{
    Dg6Dots dialog;
    dialog.setInputMethod(0, "ASDGHJ");
    dialog.show();
    control<QAbstractButton>(dialog, 1162)->click();
    EXPECT_TRUE(dialog.keysEdit()->isEnabled());
    EXPECT_EQ(dialog.keysEdit()->text(), "ASDGHJ");
    // Five of the letters are free, but b is reserved, so OK must report it and keep the dialog
    // open.
    dialog.keysEdit()->setText("fdsjkb");
    press(dialog, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompter->lastText(), "\"\"BTWXRP\"\" are already assiged. Please  use other keys.");
    // Back to "other": the refused text gives way to the stored keys.
    control<QAbstractButton>(dialog, 1092)->click();
    control<QAbstractButton>(dialog, 1162)->click();
    EXPECT_EQ(dialog.keysEdit()->text(), "ASDGHJ");
    dialog.keysEdit()->setText("f d s j k l");
    press(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.getInputMethod(), 8);
    EXPECT_EQ(dialog.userKeys(), "FDSJKL");
}

TEST_F(Dg6DotsTest, AStoredCodeOutsideTheTableChoosesNothingAndOkWaitsForAChoice)
{
    Dg6Dots dialog;
    // Code 12 has no position, so no button is checked. OK then only beeps, and the answer stays 0
    // rather than passing 12 back.
    dialog.setInputMethod(12, "");
    dialog.show();
    EXPECT_EQ(dialog.methodGroup()->checkedId(), -1);
    press(dialog, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompter->beeps.size(), 1u);
    EXPECT_EQ(dialog.getInputMethod(), 0);
}

TEST_F(Dg6DotsTest, TheReservedKeysMessageNamesTheLettersInBothLanguages)
{
    EXPECT_EQ(dialog_texts::reservedKeysMessage(), "\"\"BTWXRP\"\" are already assiged. Please  use other keys.");
    // This overrides the fixture's English. Its destructor clears the fixed language instead of
    // restoring English, so English texts have to be checked before this line.
    UiLanguage japanese(platform::UiLanguage::Japanese);
    EXPECT_EQ(dialog_texts::reservedKeysMessage(), "BTWXRPのキーには点字の点を割り当てないでください。用途が決まっています。");
}
