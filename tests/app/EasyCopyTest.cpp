// The easy copy and paste windows of the main frame over a score of two
// parts and three measures: the ranges they copy, the refusals they tell,
// the paste they make and its undo.
#include "AppFixture.h"

#include "app/common/AppStrings.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/score/CTenjiFrame.h"
#include "app/shell/CMainFrame.h"
#include "dialogs/editing/DgEasyCopy.h"
#include "dialogs/editing/DgEasyPaste.h"
#include "dialogs/tables/SettingsTexts.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"

#include "support/RecordingClipboard.h"
#include "support/ScoreBuilder.h"
#include "support/ScoreSnapshot.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

constexpr int kEasyCopy = 42629;
constexpr int kEasyPaste = 42630;
constexpr int kUndo = 57643;
constexpr SymbolCode kBar = codes::BarLine;

// Builds the word with its lowest byte first, whatever the byte order of the machine: the loop
// shifts in byte 3, then 2, 1 and 0, so the bytes 4, 0, 0, 0 give 4. The caller must keep index *
// 4 + 3 inside the vector, as nothing here checks it.
std::uint32_t wordOf(const std::vector<std::uint8_t>& bytes, std::size_t index)
{
    std::uint32_t word = 0;
    for (int b = 3; b >= 0; --b)
        word = word << 8 | bytes[index * 4 + static_cast<std::size_t>(b)];
    return word;
}

// The division drops one to three leftover bytes at the end, so wordOf never reads past the data.
std::vector<std::uint32_t> wordsOf(const platform::ClipboardData& data)
{
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i < data.bytes.size() / 4; ++i)
        words.push_back(wordOf(data.bytes, i));
    return words;
}

// Writes into the spin box's inner edit field because setValue would clamp a number to the range
// and could not leave the field empty, and the refusal cases need both.
void setField(QSpinBox* field, const QString& text)
{
    field->findChild<QLineEdit*>()->setText(text);
}

class EasyCopyTest : public AppFixture {
protected:
    // Each of the six notes is different, so a code found later tells its place: part 0 holds
    // notes 0, 1, 2 and part 1 holds 3, 4, 5 over the three measures. The pickup flag must be set
    // before saving, since the view opens the saved file. The boxes are cleared last so that
    // messages from starting up don't count.
    void startOnScore(int pickup = 0)
    {
        ScoreBuilder builder({kStaffPart, kStaffPart});
        builder.score().setPickupFlag(pickup);
        builder.measure({{codes::note(0, 3), kBar}, {codes::note(3, 3), kBar}})
            .measure({{codes::note(1, 3), kBar}, {codes::note(4, 3), kBar}})
            .measure({{codes::note(2, 3), kBar, codes::LineChange}, {codes::note(5, 3), kBar, codes::LineChange}});
        ASSERT_TRUE(saveBuiltScore(builder, files.file("copy.tdo")));
        view = startOnSavedScore(files.file("copy.tdo"));
        ASSERT_NE(view, nullptr);
        prompter->boxes.clear();
    }
    Score& score() { return *app->scoreDocument->score; }
    void run(int id) { app->mainFrame()->runCommand(id); }
    // Null until the command has made the window; the same goes for pasteWindow, which the last
    // test relies on.
    DgEasyCopy* copyWindow() { return app->mainFrame()->findChild<DgEasyCopy*>(); }
    DgEasyPaste* pasteWindow() { return app->mainFrame()->findChild<DgEasyPaste*>(); }
    // Measure and part count from zero here, while the windows take measure numbers. A measure or
    // part that does not exist gives an empty list, so a comparison fails instead of crashing.
    std::vector<SymbolCode> codesOf(int measure, int part)
    {
        std::vector<SymbolCode> result;
        const ScPart* p = score().getPart(measure, part);
        for (int i = 0; p && i < p->getSymbolCount(); ++i)
            result.push_back(p->getSymbol(i)->code());
        return result;
    }

    std::unique_ptr<RecordingClipboard::Holder> clipboard = RecordingClipboard::install();
    CDotwenView* view = nullptr;
};

} // namespace

TEST_F(EasyCopyTest, CopiesTheRangeGivenByPartsAndMeasureNumbers)
{
    startOnScore();
    run(kEasyCopy);
    DgEasyCopy* copy = copyWindow();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isVisible());
    EXPECT_EQ(copy->startBox()->minimum(), 1);
    ASSERT_EQ(copy->startPartBox()->count(), 2);

    // The range is kept as text so that a row can leave a field empty. A row with a refusal needs
    // no words, and the row for all parts has none because only its format name is checked.
    struct Case {
        bool allParts;
        int startPart, endPart;
        QString start, end;
        int refusal; // 0: copied
        std::vector<std::uint32_t> words;
    };
    const std::uint32_t c8 = codes::note(0, 3), d8 = codes::note(1, 3), g8 = codes::note(4, 3);
    // The words are the number of parts, then for each part its symbol count and symbols, then a
    // closing 0. Measures 1 to 2 of one part give 1, 4, four codes, 0; measure 2 of both parts
    // gives 2, then a count of 2 before each pair. The range 2 to 4 is refused because the score
    // ends at measure 3.
    const Case cases[] = {
        {false, 0, 0, "1", "2", 0, {1, 4, c8, kBar, d8, kBar, 0}},
        {false, 0, 1, "2", "2", 0, {2, 2, d8, kBar, 2, g8, kBar, 0}},
        {false, 1, 0, "1", "1", settings_texts::kCopyPartsReversed, {}},
        {false, 0, 0, "", "1", settings_texts::kInputMeasure, {}},
        {false, 0, 0, "2", "4", settings_texts::kMeasureRangeWrong, {}},
        {false, 0, 0, "3", "2", settings_texts::kMeasureRangeWrong, {}},
        {true, 0, 0, "1", "1", 0, {}},
    };
    for (const Case& c : cases) {
        // A copy hides the window and a refusal leaves it open, so the command is run again for
        // each row.
        run(kEasyCopy);
        // A click toggles the box, so it is made only when the state differs from what the row
        // wants.
        if (copy->allPartsBox()->isChecked() != c.allParts)
            copy->allPartsBox()->click();
        if (!c.allParts) {
            copy->startPartBox()->setCurrentIndex(c.startPart);
            copy->endPartBox()->setCurrentIndex(c.endPart);
        }
        setField(copy->startBox(), c.start);
        setField(copy->endBox(), c.end);
        // Emptied for each row, so that whatever is found afterwards comes from this row's click.
        clipboard->clipboard->set.clear();
        prompter->boxes.clear();
        copy->findChild<QAbstractButton*>("1")->click();
        if (c.refusal) {
            EXPECT_EQ(prompter->lastText(), settings_texts::load(c.refusal)) << c.start.toStdString();
            EXPECT_TRUE(clipboard->clipboard->set.empty());
            EXPECT_TRUE(copy->isVisible());
            continue;
        }
        EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
        ASSERT_EQ(clipboard->clipboard->set.size(), 1u) << c.start.toStdString();
        EXPECT_FALSE(copy->isVisible());
        if (c.allParts) {
            EXPECT_EQ(clipboard->clipboard->set[0].format, "DotwenTenjiAP");
            EXPECT_FALSE(copy->startPartBox()->isEnabled());
            // The test last set the end part to 0, so index 1 shows that the window itself moved
            // it to the last part.
            EXPECT_EQ(copy->endPartBox()->currentIndex(), 1);
        } else {
            EXPECT_EQ(wordsOf(clipboard->clipboard->set[0]), c.words);
            EXPECT_EQ(copy->lastStartPart, c.startPart);
        }
    }
}

TEST_F(EasyCopyTest, PastesAtAMeasureStartAndOneUndoTakesItBack)
{
    startOnScore();
    run(kEasyCopy);
    DgEasyCopy* copy = copyWindow();
    ASSERT_NE(copy, nullptr);
    copy->startPartBox()->setCurrentIndex(1);
    copy->endPartBox()->setCurrentIndex(1);
    setField(copy->startBox(), "1");
    setField(copy->endBox(), "1");
    copy->findChild<QAbstractButton*>("1")->click();
    ASSERT_EQ(clipboard->clipboard->set.size(), 1u);

    // Taken after the copy and before the paste, so it is the state that both the refused paste
    // and the undo must match.
    const ScoreSnapshot before(score());
    const int measures = score().getMeasureCount();
    run(kEasyPaste);
    DgEasyPaste* paste = pasteWindow();
    ASSERT_NE(paste, nullptr);
    EXPECT_TRUE(paste->isVisible());
    EXPECT_EQ(paste->partBox()->currentIndex(), 1); // where the last copy started
    EXPECT_TRUE(paste->partBox()->isEnabled());

    // One past the last of the three measures: the paste is refused and the score stays as it was.
    setField(paste->measureBox(), "4");
    paste->findChild<QAbstractButton*>("1")->click();
    EXPECT_EQ(prompter->lastText(), settings_texts::load(settings_texts::kMeasureRangeWrong));
    EXPECT_TRUE(ScoreSnapshot(score()) == before);

    setField(paste->measureBox(), "3");
    setField(paste->countBox(), "2");
    prompter->boxes.clear();
    paste->findChild<QAbstractButton*>("1")->click();
    EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
    EXPECT_FALSE(paste->isVisible());
    const SymbolCode f8 = codes::note(3, 3);
    const SymbolCode a8 = codes::note(5, 3);
    // The block ends with its bar line: each copy is a measure of its own before the part's measure 3.
    ASSERT_GE(score().getMeasureCount(), measures + 2);
    // Measure number 3 is index 2, so the two copies land at indexes 2 and 3 and the part's old
    // measure 3 moves on to index 4. The checks on index 1 and on part 0 show that the measure
    // before and the other part did not move.
    EXPECT_EQ(codesOf(2, 1), (std::vector<SymbolCode>{f8, kBar}));
    EXPECT_EQ(codesOf(3, 1), (std::vector<SymbolCode>{f8, kBar}));
    EXPECT_EQ(codesOf(4, 1).front(), a8);
    EXPECT_EQ(codesOf(1, 1), (std::vector<SymbolCode>{codes::note(4, 3), kBar}));
    EXPECT_EQ(codesOf(2, 0), (std::vector<SymbolCode>{codes::note(2, 3), kBar, codes::LineChange}));
    // A single undo has to remove both copies, as the paste count does not split the paste into
    // steps.
    run(kUndo);
    EXPECT_EQ(ScoreSnapshot(score()).differenceFrom(before), std::nullopt);
}

TEST_F(EasyCopyTest, PickupScoresNumberFromZeroAndPasteWaitsForTheCopyWindow)
{
    startOnScore(1);
    run(kEasyCopy);
    DgEasyCopy* copy = copyWindow();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->firstMeasureNumber, 0);
    EXPECT_EQ(copy->startBox()->minimum(), 0);
    run(kEasyPaste);
    EXPECT_EQ(prompter->lastText(), app_strings::load(app_strings::kCloseEasyCopy));
    // The refused command must not even create the paste window; it appears only after button 2
    // has closed the copy window.
    EXPECT_EQ(pasteWindow(), nullptr);
    copy->findChild<QAbstractButton*>("2")->click();
    EXPECT_FALSE(copy->isVisible());
    run(kEasyPaste);
    ASSERT_NE(pasteWindow(), nullptr);
    EXPECT_EQ(pasteWindow()->measureBox()->value(), 0);
}
