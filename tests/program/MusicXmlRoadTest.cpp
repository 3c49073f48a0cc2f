// MusicXML through the program as it ships, with the conversion tools beside
// it: a file of our own opened from the command line, by the menu and by
// drag and drop, translated, exported by the Export command and by Save As,
// and the exports opened again; every note keeps its pitch and duration.
// The automatic layout opens its dialog and lays the score out.

#include "ProgramFixture.h"

#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/shell/CDotwenApp.h"
#include "app/shell/CMainFrame.h"
#include "dialogs/translation/DgAutoLayout.h"
#include "dialogs/settings/DgFileImport.h"
#include "dialogs/kit/DgToolProgress.h"
#include "dialogs/translation/DgXMLResult.h"
#include "model/dictionary/SymbolCode.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/msgbox/DialogResult.h"

#include "support/ui/ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using Notes = std::map<int, std::vector<std::string>>;

// "<step><octave> @<start> +<duration>" of every note of the first part, by
// measure, in steps of 480 to the quarter.
Notes notesOf(const Score& score)
{
    static constexpr char kSteps[] = "CDEFGAB";
    Notes notes;
    for (int m = 0; m < score.getMeasureCount(); ++m)
        for (const auto& symbol : score.getPart(m, 0)->getSymbols()) {
            if (symbol->kind() != eDNote)
                continue;
            const int pitch = symbol->getPitch();
            std::string text = pitch >= 0 && pitch < 7 ? std::string(1, kSteps[pitch]) : "?";
            text += std::to_string(symbol->getOctave()) + " @" + std::to_string(std::lround(symbol->getStartStep()))
                + " +" + std::to_string(std::lround(symbol->getDuration()));
            notes[m].push_back(text);
        }
    for (auto& [measure, list] : notes)
        std::sort(list.begin(), list.end());
    return notes;
}

// The notes of leap-over-the-bar.xml: a chord and a beamed pair in the first
// measure; the leap of a ninth from G4 over the bar line to a dotted A5, and a
// closing chord.
const Notes kPiece = {
    {0, {"C4 @0 +480", "E4 @480 +480", "F4 @960 +240", "G4 @1440 +480", "G4 @480 +480", "A4 @1200 +240"}},
    {1, {"A5 @0 +720", "C5 @960 +960", "E5 @960 +960", "F5 @720 +240"}},
};

Notes sorted(Notes notes)
{
    for (auto& [measure, list] : notes)
        std::sort(list.begin(), list.end());
    return notes;
}

QAbstractButton* buttonNamed(QWidget& dialog, const QString& text)
{
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text().remove(QLatin1Char('&')) == text)
            return button;
    ADD_FAILURE() << "no button \"" << text.toStdString() << "\" in " << dialog.windowTitle().toStdString();
    return nullptr;
}

class MusicXmlRoadTest : public ProgramFixture {
protected:
    static constexpr int kTranslate = 42477;

    MusicXmlRoadTest()
    {
        script.letPass<DgToolProgress>();
        piece = files.file("leap over the bar.xml");
        writeFileBytes(piece, readFileBytes(testDataPath("musicxml/leap-over-the-bar.xml")));
    }

    // The result window of a tool run shows its outcome, file and log; it is closed.
    void expectToolResult()
    {
        script.then<DgXMLResult>([this](DgXMLResult& dialog) {
            EXPECT_FALSE(dialog.title.empty());
            EXPECT_FALSE(dialog.logFileName.empty());
            results.push_back(dialog.outcome);
            dialog.accept();
        });
    }
    // A file dialog answers with this path.
    void answerFileDialog(const std::filesystem::path& path)
    {
        script.then<QFileDialog>([path](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(path.string()));
            QMetaObject::invokeMethod(&dialog, "accept");
        });
    }

    const Score& score() { return *app().scoreDocument->score; }
    bool boxesHaveText() const
    {
        return std::all_of(prompter->boxes.begin(), prompter->boxes.end(),
            [](const RecordingPrompter::Box& box) { return !box.request.text.empty(); });
    }

    ModalScript script;
    std::filesystem::path piece;
    std::vector<int> results;
};

} // namespace

TEST_F(MusicXmlRoadTest, AFileOnTheCommandLineOpensTranslatedWithEveryNote)
{
    expectToolResult();
    ASSERT_TRUE(start(piece)) << prompter->lastText();
    EXPECT_EQ(results, std::vector<int>{0});
    trigger(kTranslate);
    EXPECT_EQ(notesOf(score()), sorted(kPiece));
    EXPECT_TRUE(frame().windowTitle().contains(QStringLiteral("leap over the bar.xml"))) << frame().windowTitle().toStdString();
    EXPECT_TRUE(boxesHaveText());
}

TEST_F(MusicXmlRoadTest, ExportsOpenAgainByTheMenuAndByDropWithEveryNote)
{
    expectToolResult();
    ASSERT_TRUE(start(piece)) << prompter->lastText();
    trigger(kTranslate);

    // Export: the file dialog names the file, the export tool writes it.
    const std::filesystem::path exported = files.file("exported.xml");
    answerFileDialog(exported);
    expectToolResult();
    trigger(42666);
    ASSERT_TRUE(std::filesystem::exists(exported)) << prompter->lastText();
    EXPECT_EQ(results.size(), 2U);

    // Save As a name ending in .xml writes MusicXML too.
    const std::filesystem::path saved = files.file("saved as.xml");
    app().setSavePathChooser([&saved](const std::string&) { return std::optional<std::string>(saved.string()); });
    expectToolResult();
    trigger(57604);
    ASSERT_TRUE(std::filesystem::exists(saved)) << prompter->lastText();
    EXPECT_EQ(results.size(), 3U);

    // File Open: the file dialog, the import options, and the changes of the
    // translation not saved.
    answerFileDialog(exported);
    script.then<DgFileImport>([](DgFileImport& dialog) {
        if (QAbstractButton* ok = buttonNamed(dialog, QStringLiteral("OK")))
            ok->click();
    });
    expectToolResult();
    const Score* before = &score();
    prompter->answers = {platform::IDNO};
    trigger(57601);
    EXPECT_NE(&score(), before);
    EXPECT_TRUE(prompter->answers.empty()) << "the save question was not asked";
    trigger(kTranslate);
    EXPECT_EQ(notesOf(score()), sorted(kPiece));
    EXPECT_EQ(results.size(), 4U);

    // A file dropped on the main window.
    expectToolResult();
    before = &score();
    prompter->answers = {platform::IDNO};
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(saved.string()))});
    // A drag enters the window before its drop lands there.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame(), &drop);
    EXPECT_NE(&score(), before);
    trigger(kTranslate);
    EXPECT_EQ(notesOf(score()), sorted(kPiece));

    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(script.remaining(), 0);
    EXPECT_TRUE(boxesHaveText());
}

TEST_F(MusicXmlRoadTest, TheAutomaticLayoutPutsOneMeasureOnEachLine)
{
    expectToolResult();
    ASSERT_TRUE(start(piece)) << prompter->lastText();
    trigger(kTranslate);

    script.then<DgAutoLayout>([](DgAutoLayout& dialog) {
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            if (box->text().remove(QLatin1Char('&')).contains(QStringLiteral("Layout"), Qt::CaseInsensitive))
                box->setChecked(true);
        dialog.measuresField()->setText(QStringLiteral("1"));
        if (QAbstractButton* ok = buttonNamed(dialog, QStringLiteral("OK")))
            ok->click();
    });
    expectToolResult();
    trigger(42705);
    EXPECT_EQ(script.remaining(), 0);
    // The laid-out braille is translated again on demand, as every edit is.
    trigger(kTranslate);
    EXPECT_EQ(notesOf(score()), sorted(kPiece));
    const ScPart* second = score().getPart(1, 0);
    ASSERT_NE(second, nullptr);
    ASSERT_GT(second->getSymbolCount(), 0);
    EXPECT_EQ(second->getSymbol(0)->kind(), eDChangeLine) << "the second measure opens a line of its own";
    EXPECT_TRUE(boxesHaveText());
}
