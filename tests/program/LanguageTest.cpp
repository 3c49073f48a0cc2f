// The program speaks one language: what Qt draws of its own (the buttons of a
// message box, the file dialog's title and buttons) follows the interface's
// language as the program's texts do.

#include "ProgramFixture.h"

#include "app/score/CDotwenFileDialog.h"
#include "platform/msgbox/MsgBoxBackend.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/QtMsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QTimer>

namespace {

bool hasJapanese(const QString& text)
{
    for (const QChar c : text)
        if ((c.unicode() >= 0x3040 && c.unicode() <= 0x30ff) || (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff))
            return true;
    return false;
}

class LanguageTest : public ProgramFixture,
                     public testing::WithParamInterface<platform::UiLanguage> {
protected:
    void SetUp() override
    {
        platform::StringTable::setLanguage(GetParam());
        ASSERT_TRUE(start(writeScore("language.tdo")));
    }
    bool japanese() const { return GetParam() == platform::UiLanguage::Japanese; }
    // A text of Qt's own is in the interface's language.
    void expectInLanguage(const QString& text, const char* what) const
    {
        EXPECT_FALSE(text.isEmpty()) << what;
        EXPECT_EQ(hasJapanese(text), japanese()) << what << ": " << text.toStdString();
    }
};

TEST_P(LanguageTest, QtsOwnButtonsAndTitlesAreInTheInterfacesLanguage)
{
    // A question as the program asks it, its three buttons read as it shows.
    std::vector<QString> buttons;
    QTimer::singleShot(0, [&buttons] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* button : box->buttons())
            buttons.push_back(button->text());
        box->reject();
    });
    platform::QtMsgBox messages(false);
    platform::MsgBoxRequest request;
    request.caption = "Dotwen";
    request.text = "?";
    request.buttons = platform::MbButtons::YesNoCancel;
    messages.ask(request);
    ASSERT_EQ(buttons.size(), 3u);
    for (const QString& text : buttons)
        expectInLanguage(text, "message box button");

    // The Save dialog: its title and its buttons.
    CDotwenFileDialog save(false, "tdm", "score.tdm", CDotwenFileDialog::scoreFilter());
    expectInLanguage(save.windowTitle(), "Save dialog's title");
    const QDialogButtonBox* box = save.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    for (const QAbstractButton* button : box->buttons())
        expectInLanguage(button->text(), "Save dialog's button");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageTest,
    testing::Values(platform::UiLanguage::English, platform::UiLanguage::Japanese),
    [](const testing::TestParamInfo<platform::UiLanguage>& info) {
        return info.param == platform::UiLanguage::Japanese ? "Japanese" : "English";
    });

} // namespace
