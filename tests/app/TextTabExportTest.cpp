// The text tablature command of the score window with the program's own
// dialogs, and the automatic layout dialog's braille printer button: what
// the user answers reaches the file, the settings and the score.
#include "AppFixture.h"

#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/shell/CMainFrame.h"
#include "dialogs/translation/DgAutoLayout.h"
#include "dialogs/settings/DgBPrint.h"
#include "dialogs/settings/DgFileExportTextTab.h"
#include "dialogs/DialogServices.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "platform/encoding/Cp932.h"
#include "translate/TranslateServices.h"

#include "support/ScoreBuilder.h"
#include "support/TypedMusicScore.h"
#include "support/ui/ModalScript.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>

namespace {

constexpr int kTextTab = 42949;

void press(QWidget& dialog, int id)
{
    QAbstractButton* button = dialog.findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

class TextTabExportTest : public AppFixture {
protected:
    // A guitar part of C D E F# in quarters: G major, 4/4.
    void startOnScore()
    {
        ScoreBuilder builder({kStaffPart});
        builder.header({makeSymbolCode(eDKey, 0, 0), makeSymbolCode(eDTime, 0, 8), codes::LineChange});
        builder.measure({TypedMusicScore::typedCells("5 1456 156 1246 12456 |")});
        // As typing leaves a score: the closing line change in a measure of its own.
        builder.measure({{codes::LineChange}});
        ASSERT_TRUE(saveBuiltScore(builder, files.file("tab.tdo")));
        view = startOnSavedScore(files.file("tab.tdo"));
        ASSERT_NE(view, nullptr);
        view->trans().translateScore(&score());
        ASSERT_FALSE(score().getPart(0, 0)->isChanged()) << prompter->lastText();
        dialogs = installDialogServices();
        prompter->boxes.clear();
    }
    Score& score() { return *app->scoreDocument->score; }

    CDotwenView* view = nullptr;
    std::unique_ptr<DialogServices> dialogs;
};

} // namespace

TEST_F(TextTabExportTest, TheOptionsThenTheFileDialogThenTheTablatureFromTheSong)
{
    startOnScore();
    const std::filesystem::path out = files.file("etude-tab.txt");
    ModalScript script;
    script.then<DgFileExportTextTab>([](DgFileExportTextTab& dialog) {
        dialog.combo(1317)->setCurrentIndex(1);  // "measure"
        press(dialog, 1);
    });
    script.then<QFileDialog>([out](QFileDialog& dialog) {
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("txt"));
        // The score's name without its extension, with the text extension.
        EXPECT_TRUE(dialog.selectedFiles().front().endsWith(QStringLiteral("/tab.txt")));
        dialog.selectFile(QString::fromStdString(out.string()));
        static_cast<QDialog&>(dialog).accept();
    });
    app->mainFrame()->runCommand(kTextTab);
    EXPECT_EQ(script.remaining(), 0);
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    // C4 on string 5 fret 3, D4 E4 F#4 on string 4 frets 0, 2, 4: the key
    // signature sharpens the F as it sounds in the song.
    EXPECT_EQ(platform::cp932ToUtf8(readFileBytes(out)), "拍子＝4分の4拍子\r\n調号＝シャープ1つ　ト長調・ホ短調\r\n"
                                                         "measure 1\r\n四分音符5弦3\r\n4弦0\r\n4弦2\r\n4弦4\r\n");
    EXPECT_EQ(score().getTextTabOption().measure, 1);
    EXPECT_EQ(setting("TextTabOption-measure"), "1");
}

TEST_F(TextTabExportTest, CancellingTheOptionsWritesNothing)
{
    startOnScore();
    ModalScript script;
    script.then<DgFileExportTextTab>([](DgFileExportTextTab& dialog) { press(dialog, 2); });
    app->mainFrame()->runCommand(kTextTab);
    EXPECT_EQ(script.remaining(), 0);
    EXPECT_EQ(setting("TextTabOption-measure"), "<absent>");
}

TEST_F(TextTabExportTest, TheAutomaticLayoutsPrinterButtonOpensTheBraillePrinterSettings)
{
    startOnScore();
    ModalScript script;
    script.then<DgAutoLayout>([](DgAutoLayout& dialog) {
        QMetaObject::invokeMethod(dialog.printerButton(), &QPushButton::click, Qt::QueuedConnection);
    });
    script.then<DgBPrint>([](DgBPrint& dialog) {
        dialog.modelBox()->setCurrentIndex(0);
        emit dialog.modelBox()->activated(0);
        dialog.paperBox()->setCurrentIndex(1);  // B5W, 32 cells, 34 lines
        press(dialog, 1);
    });
    script.then<DgAutoLayout>([](DgAutoLayout& dialog) { press(dialog, 2); });
    ConverterOptions options;
    EXPECT_FALSE(TranslateServices::dialogs.get()->runAutoLayout({{"Guitar", 0, 0, true}}, options));
    EXPECT_EQ(script.remaining(), 0);
    // The printer's OK holds whatever the layout dialog's outcome.
    const ScBPrinterLayout& layout = score().getBPrinterLayout();
    EXPECT_EQ(std::tie(layout.m_model, layout.m_cells, layout.m_lines), std::make_tuple(0, 32, 34));
}
