// The event list window over a song: keys move the list and the field cursor
// and speak the field, typed values, hex digits and characters go into the
// song, Delete and Insert move a record, the scroll bar scales to the song,
// clicks select records, and the list's frame reports to the main frame.

#include "libs/dwmms/CMeasure.h"
#include "libs/dwmms/CStream.h"
#include "libs/dwmms/MmsStatus.h"
#include "libs/dwmms/WorkBuffer.h"
#include "midiedit/CStepView.h"
#include "midiedit/MidiEditState.h"
#include "midiedit/QtScaleCanvas.h"
#include "midiedit/core/CUsrFont.h"
#include "midiedit/core/EventListTables.h"
#include "midiedit/core/EventRowText.h"
#include "midiedit/core/ScaleCanvas.h"
#include "midiedit/document/CDwScrDoc.h"
#include "midiedit/frames/CChSeFrame.h"
#include "midiedit/frames/FrameMessages.h"
#include "platform/strings/StringTable.h"
#include "support/RecordingSpeech.h"
#include "support/SongStore.h"
#include "support/ui/AccessibleEvents.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

using namespace event_list;

// Eleven bytes: index 9 holds the checksum over indexes 5 to 8, and index 10 the closing F7.
const std::vector<std::uint8_t> kGsMessage{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};

// Owns the song, the window and the recorded speech for one test. A test fills the song first,
// then calls openView() and sends keys. Record indexes count from 1.
class EventListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The store is named after the running test, so tests do not share one.
        store.emplace(testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(store->available());
        doc.emplace();
        doc->OnNewDocument();
        speech = RecordingSpeech::install();
        // The key state is static and outlives a view, so it is reset before and after each test.
        MidiViewCore::resetKeyState();
    }
    void TearDown() override
    {
        // Taken down in reverse order of use: the view holds a pointer to the document, and the
        // document was created after the store.
        view.reset();
        doc.reset();
        store.reset();
        MidiViewCore::resetKeyState();
    }

    CStream& song() { return doc->stream; }
    // Inserts a note with a gate of 480 ticks at the given tick. The seek sets the place for the
    // insert, so both run under one lock, and it works on a copy of the tick because it takes a
    // pointer.
    void addNote(std::int32_t tick, int note, int velocity = 64)
    {
        tagAEFORM r{};
        r.setKind(AeKind::Note);
        r.setNoteNumber(static_cast<std::uint8_t>(note));
        r.setVelocity(static_cast<std::uint8_t>(velocity));
        r.setGate(480);
        r.setTick(tick);
        std::scoped_lock lock(song());
        long t = tick;
        song().MmsSeekTickLast(&t);
        song().MmsInsRec(&r);
    }
    void addData(std::uint8_t kind, std::int32_t tick, std::vector<std::uint8_t> data)
    {
        std::scoped_lock lock(song());
        long t = tick;
        song().MmsSeekTickLast(&t);
        // System exclusive data has an insert call of its own that takes the tick directly. Other
        // kinds pass kind and tick in a head record.
        if (kind == AeKind::SysEx) {
            song().MmsInsSysExi(0, 0, 1, tick, data.data(), static_cast<long>(data.size()));
        } else {
            tagAEFORM head{};
            head.setKind(kind);
            head.setTick(tick);
            song().MmsInsMeta(&head, data.data(), static_cast<long>(data.size()));
        }
    }
    // Returns a copy of the data bytes of a record. The read call supplies the buffer through the
    // pointer, so it is copied first and then given back with MmsWorkFree.
    std::vector<std::uint8_t> dataAt(std::int32_t index)
    {
        std::scoped_lock lock(song());
        unsigned char* buffer = nullptr;
        long capacity = 0;
        long length = 0;
        song().MmsReadShowRec(index, nullptr);
        song().MmsReadMeta(&buffer, &capacity, &length);
        std::vector<std::uint8_t> out(buffer, buffer + length);
        MmsWorkFree(buffer);
        return out;
    }
    // Copies the record while the lock is held, so the caller keeps no pointer into the stream. If
    // the read fails, the result is an all-zero record.
    tagAEFORM recordAt(std::int32_t index)
    {
        tagAEFORM out{};
        std::scoped_lock lock(song());
        tagAEFORM* r = nullptr;
        if (song().MmsReadShowRec(index, &r) == MmsStatus::Ok && r)
            out = *r;
        return out;
    }
    // Call this after the song is filled. It opens the measure table over the stream before the
    // view is built, then shows the window and hands it the focus directly.
    void openView()
    {
        doc->measure.OpenBeatMan(&doc->stream);
        view.emplace(&*doc);
        // Each reading moves the time on by a second, so no phrase is dropped for following
        // another too closely. The key clock shares the counter.
        view->setSpeechClock([this] { return now += 1000; });
        view->setKeyClock([this] { return now += 1000; });
        view->resize(900, 420);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*view));
        view->OnSetFocus();
        view->repaint();
    }
    // Sends the key straight to the view, which handles it before the call returns. The repaint
    // brings the drawn state up to date before the next key or check.
    void press(int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
    {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&*view, &down);
        view->repaint();
    }
    void type(const QString& text)
    {
        // Goes by UTF-16 unit, so a character made of two units would arrive as two key presses.
        // Such a character has to go through press() in one piece.
        for (QChar c : text)
            press(0, {}, QString(c));
    }
    void moveRight(int steps)
    {
        for (int i = 0; i < steps; ++i)
            press(Qt::Key_Right);
    }

    std::optional<ScopedSongStore> store;
    std::optional<CDwScrDoc> doc;
    std::optional<CStepView> view;
    std::shared_ptr<RecordingSpeech> speech;
    std::uint32_t now = 100000;
};

TEST_F(EventListTest, KeysMoveTheListAndTheFieldCursorAndSpeakTheField)
{
    addNote(0, 60);
    addNote(480, 62);
    addNote(960, 64);
    openView();
    // The list opens on record 1 with the cursor on Meas. The notes lie 480 ticks apart, one beat
    // each, so records 2 and 3 are on beats 2 and 3.
    press(Qt::Key_Down);
    EXPECT_EQ(view->oldSet.index, 2);
    press(Qt::Key_Right);
    EXPECT_EQ(view->fieldCursor.column, CommonColumn::Beat);
    EXPECT_EQ(speech->lastText(), "2拍");
    press(Qt::Key_Down);
    EXPECT_EQ(view->oldSet.index, 3);
    EXPECT_EQ(speech->lastText(), "3拍");
    press(Qt::Key_Up);
    EXPECT_EQ(speech->lastText(), "2拍");
    moveRight(5);  // Tick, Dev, Trk, Ch, Status
    EXPECT_EQ(view->fieldCursor.column, CommonColumn::Status);
    press(Qt::Key_Right);
    EXPECT_EQ(view->fieldCursor.group, Group::Note);
    EXPECT_EQ(view->fieldCursor.column, 0);
    press(Qt::Key_Left);
    EXPECT_EQ(view->fieldCursor.group, Group::Common);
    EXPECT_EQ(view->fieldCursor.column, CommonColumn::Status);
    // End goes to index 4 although there are three records: the keys can reach the place after the
    // last one. PageDown stops there too.
    press(Qt::Key_End);
    EXPECT_EQ(view->oldSet.index, 4);
    EXPECT_EQ(speech->lastText(), "下端");
    press(Qt::Key_Home);
    EXPECT_EQ(view->oldSet.index, 1);
    EXPECT_EQ(speech->lastText(), "上端");
    press(Qt::Key_PageDown);
    EXPECT_EQ(view->oldSet.index, 4);
    press(Qt::Key_W);
    EXPECT_NE(speech->lastText().find("拍 0チック"), std::string::npos) << speech->lastText();
}

// A screen reader finds the list as a table of the shown records with the
// field cursor's cell focused: its text is what the row shows there in the
// English interface and what the speech says in the Japanese one. Each move
// is one event, which names the new cell.
TEST_F(EventListTest, AScreenReaderHearsEachMoveOnceAsTheNewCell)
{
    addNote(0, 60);
    addNote(480, 62, 100);
    openView();
    QApplication::setActiveWindow(&*view);
    view->setFocus();
    // One step presses a key a number of times and then names the cell it should land on, in both
    // languages.
    struct Step {
        int key;
        int presses;
        const char* english;
        const char* japanese;
    };
    const Step steps[] = {
        {Qt::Key_Right, 1, "Beat 1", "1拍"},
        {Qt::Key_Down, 1, "Beat 2", "2拍"},
        {Qt::Key_Right, 5, "Note", "ノート"},  // Tick, Dev, Trk, Ch, Status
        {Qt::Key_Right, 1, "Note 62 (D 4)", "ノート 62 D  4"},
        {Qt::Key_Right, 1, "OnVel 100", "ベロシティー 100"},
        {Qt::Key_Up, 1, "OnVel 64", "ベロシティー 64"},
    };
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        platform::StringTable::setLanguage(japanese ? platform::UiLanguage::Japanese : platform::UiLanguage::English);
        // Puts the cursor back on Meas of the first record, because the first pass leaves it on
        // the velocity.
        press(Qt::Key_Home);
        view->setFieldCursor({Group::Common, CommonColumn::Meas, 0, 0, 0}, 0);
        // Created after the cursor is back at its start, so those moves are not among the events
        // it collects.
        AccessibleEvents heard;
        for (const Step& step : steps) {
            heard.clear();
            for (int i = 0; i < step.presses; ++i)
                press(step.key);
            // Focus and name changes are counted together, so a move that raised both would give
            // two events and fail. Five presses must give five events; only the last one's name is
            // compared.
            const auto moves = heard.about(&*view, {QAccessible::Focus, QAccessible::NameChanged});
            ASSERT_EQ(moves.size(), static_cast<std::size_t>(step.presses)) << step.english;
            EXPECT_EQ(moves.back().role, QAccessible::Cell);
            EXPECT_EQ(moves.back().name.toStdString(), japanese ? step.japanese : step.english);
        }
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&*view);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->tableInterface(), nullptr);
        EXPECT_EQ(list->role(), QAccessible::Table);
        // The place after the last record, which the keys can reach, is not a table row.
        EXPECT_EQ(list->tableInterface()->rowCount(), 2);
        EXPECT_EQ(list->tableInterface()->columnCount(), static_cast<int>(widestStops()));
        // Columns count from 0: Meas, Beat, Tick, Dev, Trk, Ch and Status take 0 to 6, the note
        // number 7, the velocity 8 and the duration 9.
        EXPECT_EQ(list->tableInterface()->columnDescription(8), "OnVel");
        QAccessibleInterface* focused = list->focusChild();
        ASSERT_NE(focused, nullptr);
        // The last step went up to the first record, so the focused cell is in row 0. It must be
        // the very object that cellAt returns, not an equal copy.
        EXPECT_EQ(focused, list->tableInterface()->cellAt(0, 8));
        EXPECT_TRUE(focused->state().focused);
        EXPECT_EQ(focused->tableCellInterface()->rowIndex(), 0);
        EXPECT_EQ(list->tableInterface()->cellAt(1, 9)->text(QAccessible::Name).toStdString(),
            japanese ? "デュレーション 480" : "Duration 480 (1.000)");
    }
    // The language is static, so the forced choice is withdrawn before the next test.
    platform::StringTable::setLanguage(std::nullopt);
}

TEST_F(EventListTest, TheListSaysItsNameWhenItTakesTheFocus)
{
    openView();
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&*view, &focus);
    EXPECT_EQ(speech->lastText(), platform::StringTable::load(midiedit_state::kListWindow));
    // Without this check, a missing string would let the comparison above pass with two empty
    // texts.
    EXPECT_FALSE(speech->lastText().empty());
}

TEST_F(EventListTest, TheScrollBarScalesToTheShownRecords)
{
    // The records are built in rising tick order, 60 ticks apart, and appended in one call instead
    // of 25000 seeks and inserts.
    std::vector<tagAEFORM> records(25000);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].setKind(AeKind::Note);
        records[i].setGate(60);
        records[i].setNoteNumber(60);
        records[i].setVelocity(64);
        records[i].setTick(static_cast<std::int32_t>(i) * 60);
    }
    {
        std::scoped_lock lock(song());
        song().MmsAppendRecs(records.data(), static_cast<long>(records.size()));
    }
    openView();
    view->UpdateVScrollBar();
    // One scroll step stands for three records: 25000 / 3 gives 8333 when rounded down, and the
    // lowest position is 1.
    EXPECT_EQ(view->scrollScale, 3);
    EXPECT_EQ(view->vScrollLow, 1);
    EXPECT_EQ(view->vScrollHigh, 8333);
    ASSERT_NE(view->vertBar(), nullptr);
    EXPECT_EQ(view->vertBar()->maximum(), 8333);
    EXPECT_EQ(view->horzBar(), nullptr);  // the list has no time bar or zoom buttons
}

TEST_F(EventListTest, AClickBelowTheLastRecordSelectsTheLastOne)
{
    addNote(0, 60);
    addNote(480, 62);
    addNote(960, 64);
    openView();
    // Row 8 must be visible for the click to land below the three records but still inside the
    // list.
    ASSERT_GE(view->visibleRows, 8);
    // Two pixels below the top of row 8 is inside that row. Unlike the End key, a click stops at
    // record 3 and does not reach the place after it.
    view->clickAt(view->rowTop(8) + 2);
    EXPECT_EQ(view->oldSet.index, 3);
    view->clickAt(view->rowTop(2) + 2);
    EXPECT_EQ(view->oldSet.index, 2);
}

TEST_F(EventListTest, TypedValuesGoIntoTheSongWithinTheirRange)
{
    addNote(0, 60, 64);
    openView();
    // Seven steps lead from Meas to the note number in column 0. The eighth goes to column 2,
    // passing over column 1.
    moveRight(8);  // the velocity
    ASSERT_EQ(view->fieldCursor.group, Group::Note);
    ASSERT_EQ(view->fieldCursor.column, 2);
    // The star key adds 8: 64 becomes 72.
    type("*");
    EXPECT_EQ(recordAt(1).velocity(), 72);
    // The digits replace the old value and do not add to it.
    type("100");
    EXPECT_EQ(recordAt(1).velocity(), 100);
    type("+");
    EXPECT_EQ(recordAt(1).velocity(), 127);
    // Escape brings back the value from before the typing, here 64. The document still counts as
    // modified, and the preview record follows the restored value.
    press(Qt::Key_Escape);
    EXPECT_EQ(recordAt(1).velocity(), 64);
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(doc->previewRecord.velocity(), 64);
}

TEST_F(EventListTest, DeleteAndInsertMoveARecord)
{
    addNote(0, 60);
    addNote(480, 62);
    addNote(960, 64);
    openView();
    press(Qt::Key_Delete);
    EXPECT_EQ(song().MmsShowRecCount(), 2);
    // The whole list of phrases is searched, since the deletion need not be the last one spoken.
    // rfind with position 0 tests for a prefix.
    const auto texts = speech->texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("デリート", 0) == 0; }));
    EXPECT_EQ(recordAt(1).noteNumber(), 62);
    // After the deletion the song holds 62 and 64. Down makes 64 the current record, so the insert
    // gives 62, 60, 64.
    press(Qt::Key_Down);
    press(Qt::Key_Insert);
    EXPECT_EQ(song().MmsShowRecCount(), 3);
    // The deleted note comes back before the current one, at its tick.
    EXPECT_EQ(recordAt(2).noteNumber(), 60);
    EXPECT_EQ(recordAt(2).tick(), 960);
    EXPECT_EQ(recordAt(3).noteNumber(), 64);
    EXPECT_TRUE(doc->isModified());
}

TEST_F(EventListTest, HexDigitsOverwriteSysExBytesAndKeepTheChecksum)
{
    addData(AeKind::SysEx, 0, kGsMessage);
    openView();
    moveRight(7);  // into the byte cells
    ASSERT_EQ(view->fieldCursor.group, Group::SysEx);
    // The first seven steps reach byte 0, seven more reach byte 7, which holds 7F.
    moveRight(7);
    ASSERT_EQ(view->fieldCursor.cell, 7);
    EXPECT_EQ(speech->lastText(), "7f");
    type("0");
    std::vector<std::uint8_t> expected = kGsMessage;
    // A typed digit pushes the old low digit up: 7F becomes F0.
    expected[7] = 0xF0;
    // The checksum follows: 40 + 00 + F0 + 00 is 130 in hex, its low seven bits are 30, and 80 -
    // 30 gives 50.
    expected[9] = 0x50;
    EXPECT_EQ(dataAt(1), expected);
    moveRight(3);  // the final F7 never changes
    type("1");
    EXPECT_EQ(dataAt(1), expected);
}

TEST_F(EventListTest, DownInAScrolledSysExGoesBackToItsFirstBytesFirst)
{
    // A hundred bytes are more than the row can show, so the cursor can scroll through them.
    std::vector<std::uint8_t> long_(100, 0x11);
    long_.front() = 0xF0;
    long_.back() = 0xF7;
    addData(AeKind::SysEx, 0, long_);
    addNote(480, 60);
    openView();
    moveRight(7);
    const int cells = view->columns().multiColumn(ColumnLayout::kBytes).cells;
    // cells - 1 steps reach the last visible cell, and each of the 20 steps beyond it scrolls the
    // data by one byte.
    moveRight(cells - 1 + 20);
    EXPECT_EQ(view->fieldCursor.dataOffset, 20);
    // A single press does both: it takes the data offset from 20 back to 0 and moves on to record
    // 2.
    press(Qt::Key_Down);
    EXPECT_EQ(view->fieldCursor.dataOffset, 0);
    EXPECT_EQ(view->oldSet.index, 2);
}

TEST_F(EventListTest, TextTakesDoubleByteCharactersWhole)
{
    addData(AeKind::TextMetaFirst, 0, {'a', 'b'});
    openView();
    moveRight(7);
    ASSERT_EQ(view->fieldCursor.group, Group::TextFirst);
    press(Qt::Key_Right);
    // The character is stored as two Shift-JIS bytes before the b, so the cursor goes from cell 1
    // to cell 3. Backspace removes both bytes together.
    type(QString::fromUtf8("あ"));
    EXPECT_EQ(dataAt(1), (std::vector<std::uint8_t>{'a', 0x82, 0xA0, 'b'}));
    EXPECT_EQ(view->fieldCursor.cell, 3);
    press(Qt::Key_Backspace);
    EXPECT_EQ(dataAt(1), (std::vector<std::uint8_t>{'a', 'b'}));
    EXPECT_EQ(view->fieldCursor.cell, 1);
    // A character the texts cannot hold is refused.
    press(0, {}, QString::fromUtf8("😀"));
    EXPECT_EQ(dataAt(1), (std::vector<std::uint8_t>{'a', 'b'}));
}

TEST_F(EventListTest, ShrinkingTheWindowKeepsTheCurrentRecordOnTheLastRow)
{
    for (int i = 0; i < 40; ++i)
        addNote(i * 120, 60 + i % 12);
    openView();
    const int rows = view->visibleRows;
    // Starts at record 1 and stops at rows - 1, one row above the last, with the list not yet
    // scrolled.
    for (int i = 0; i < rows - 2; ++i)
        press(Qt::Key_Down);
    ASSERT_EQ(view->oldSet.index, rows - 1);
    ASSERT_EQ(view->oldSet.topIndex, 1);
    view->resize(900, 160);
    QCoreApplication::processEvents();
    // Makes sure that the window shrank enough to push the current record out of view; otherwise
    // the check below would prove nothing.
    ASSERT_LT(view->visibleRows, rows - 2);
    EXPECT_EQ(view->oldSet.index, rows - 1);
    // With record 19 current and 6 rows left, the top index would have to be 14, as 19 - 14 + 1 =
    // 6.
    EXPECT_EQ(view->oldSet.index - view->oldSet.topIndex + 1, view->visibleRows);
}

// Keeps the lines and texts it is asked to draw instead of painting them. Text is measured as 8
// units per byte and 14 high, so the result does not depend on the installed fonts.
struct RecordingCanvas : ScaleCanvas {
    void drawLine(gdi::Point from, gdi::Point to, Line style, gdi::Color color) override
    {
        lines.push_back({from, to, style, color});
    }
    void drawText(const gdi::Rect& rect, std::string_view text, TextAlign, gdi::Color) override
    {
        // texts and textRects grow together, so an index in one is valid in the other. Each text
        // is stored with the right edge of its rectangle.
        texts.emplace_back(rect.right, std::string(text));
        textRects.push_back(rect);
    }
    void fillRect(const gdi::Rect&, gdi::Color) override {}
    gdi::Size textExtent(std::string_view text) const override { return {static_cast<int>(text.size()) * 8, 14}; }
    void excludeClip(const gdi::Rect&) override {}
    void resetClip() override {}
    struct L {
        gdi::Point from, to;
        Line style;
        gdi::Color color;
    };
    std::vector<L> lines;
    std::vector<std::pair<int, std::string>> texts;
    std::vector<gdi::Rect> textRects;
    bool hasText(std::string_view t) const
    {
        // Compares the whole text, including padding blanks.
        return std::any_of(texts.begin(), texts.end(), [&](const auto& p) { return p.second == t; });
    }
};

TEST_F(EventListTest, AnEmptySongShowsTheHeaderAndASolidCursorOnTheFirstRow)
{
    openView();
    RecordingCanvas canvas;
    // Marks the whole area for drawing, so drawList does not leave out parts that need no update.
    view->updateRect = view->area;
    view->drawList(canvas);
    EXPECT_TRUE(canvas.hasText("Meas"));
    EXPECT_TRUE(canvas.hasText("Status"));
    EXPECT_TRUE(canvas.hasText("D0"));
    // The cursor line is looked for one pixel above the first row. Both ends must have this y,
    // which makes it a horizontal line.
    const int top = view->rowTop(1) - 1;
    EXPECT_TRUE(std::any_of(canvas.lines.begin(), canvas.lines.end(), [&](const RecordingCanvas::L& l) {
        return l.color == kFieldCursor && l.style == ScaleCanvas::Line::Solid && l.from.y == top && l.to.y == top;
    }));
    EXPECT_EQ(view->vScrollHigh, 0);
}

TEST_F(EventListTest, RowsShowTheSongsRecordsAtTheirColumns)
{
    addNote(0, 60, 100);
    tagAEFORM program{};
    program.setKind(AeKind::ProgramChange);
    // On this line, program 25 is expected to show the name of a drum set.
    program.setLine(9);
    program.setU8(4, 25);
    program.setTick(480);
    {
        std::scoped_lock lock(song());
        long t = 480;
        song().MmsSeekTickLast(&t);
        song().MmsInsRec(&program);
    }
    openView();
    RecordingCanvas canvas;
    view->updateRect = view->area;
    view->drawList(canvas);
    EXPECT_TRUE(canvas.hasText(" (C 4)"));
    EXPECT_TRUE(canvas.hasText("ProgChange"));
    EXPECT_TRUE(canvas.hasText("// TR-808 Set"));
    // The number is matched by the right edge of its column and padded with blanks to five
    // characters.
    const int noteRight = view->columnAt(Group::Note, 0)->right;
    EXPECT_TRUE(std::any_of(canvas.texts.begin(), canvas.texts.end(),
        [&](const auto& p) { return p.first == noteRight && p.second == "   60"; }));
}

// A row holds the whole height of its font, descenders too ("ProgChange"
// keeps the tail of its g), whatever size the user chose.
TEST_F(EventListTest, EachRowHoldsItsTextsWholeHeight)
{
    tagAEFORM program{};
    program.setKind(AeKind::ProgramChange);
    program.setU8(4, 25);
    {
        std::scoped_lock lock(song());
        long t = 0;
        song().MmsSeekTickLast(&t);
        song().MmsInsRec(&program);
    }
    // Stands in for the font dialog: it sets the wanted height and reports that the user accepted.
    struct Chooser : UsrFontChooser {
        long height = 0;
        bool choose(UsrLogFont& font) override
        {
            font.height = height;
            return true;
        }
    } chooser;
    openView();
    // Negative heights give the character height without the leading. The sizes go down and then
    // up, so the rows have to follow the font both ways.
    for (const long height : {-15L, -12L, -24L}) {
        SCOPED_TRACE(height);
        chooser.height = height;
        ASSERT_TRUE(CUsrFont::chooseFont(chooser));
        RecordingCanvas canvas;
        view->updateRect = view->area;
        view->drawList(canvas);
        const auto at = std::find_if(canvas.texts.begin(), canvas.texts.end(),
            [](const auto& p) { return p.second == "ProgChange"; });
        ASSERT_NE(at, canvas.texts.end());
        const gdi::Rect& row = canvas.textRects[static_cast<std::size_t>(at - canvas.texts.begin())];
        // The font is read after the choice, and its height covers ascent and descent.
        EXPECT_GE(row.bottom - row.top, QFontMetrics(QtScaleCanvas::viewFont()).height());
    }
}

// Stands in for the main frame and records the messages posted to it. Other events go on to
// QObject.
struct MainFrame : QObject {
    struct Posted {
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        friend bool operator==(const Posted&, const Posted&) = default;
    };
    bool event(QEvent* e) override
    {
        if (e->type() != FrameMessageEvent::eventType())
            return QObject::event(e);
        const auto* m = static_cast<FrameMessageEvent*>(e);
        received.push_back({m->message, m->wParam, m->lParam});
        return true;
    }
    std::vector<Posted> received;
};

TEST_F(EventListTest, TheListFrameJoinsTheRotationAndKeepsCtrlTabFromTheView)
{
    addNote(0, 60);
    doc->measure.OpenBeatMan(&doc->stream);
    MainFrame main;
    // A plain pointer, because the frame is deleted through the event loop after it closes. The
    // handle is taken now so that it can still be compared then.
    auto* frame = new CChSeFrame(*doc, &main);
    const std::uintptr_t h = frame->handle();
    EXPECT_EQ(frame->windowTitle(), "EventList");
    frame->show();
    // Messages to the main frame arrive through the event queue, so it has to run before each
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(main.received, (std::vector<MainFrame::Posted>{{kWindowList, h, 1}}));
    main.received.clear();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    // The key goes to the view, yet the message must carry the handle of the frame.
    QCoreApplication::sendEvent(frame->view(), &tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.received, (std::vector<MainFrame::Posted>{{kWindowList, h, 0}}));
    main.received.clear();
    frame->close();
    // processEvents does not carry out deferred deletions here, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // The order counts: the closing message comes first, then the one that takes the frame out of
    // the window list.
    EXPECT_EQ(main.received,
        (std::vector<MainFrame::Posted>{{kMidiFrameClosed, 2, 0}, {kWindowList, h, 2}}));
}

}  // namespace
