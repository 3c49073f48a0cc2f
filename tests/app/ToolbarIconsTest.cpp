// The toolbar pictures drawn from the dictionary: a sign's staff glyph over
// its braille cells on a recording canvas, the letter of a command without a
// sign, and the rendered buttons of the main window telling signs apart.

#include "AppFixture.h"

#include "app/shell/CMainFrame.h"
#include "app/shell/ToolbarIcons.h"
#include "model/dictionary/DiWord.h"
#include "platform/gdi/RecordingDrawContext.h"

#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QToolBar>

#include <map>
#include <set>
#include <vector>

namespace {

using gdi::DrawCall;

struct Picture {
    std::vector<std::uint8_t> cells; // the raised dots of each inked cell
    int blankCells = 0;              // cells drawn as six faint dots
    std::string music;               // text drawn in a music face
    std::string text;                // text drawn in another face
};

Picture drawn(int commandId, std::string_view name = "Name")
{
    gdi::RecordingDrawContext dc;
    ToolbarIcons::draw(dc, {0, 0, 320, 300}, commandId, name);
    Picture picture;
    for (const DrawCall& call : dc.callsOf(DrawCall::Kind::BrailleCell)) {
        if (call.textColor == gdi::rgb(0, 0, 0))
            picture.cells.push_back(call.dots);
        else
            ++picture.blankCells;
    }
    for (const DrawCall& call : dc.callsOf(DrawCall::Kind::TextInRect))
        (gdi::isMusicFace(call.font.face) ? picture.music : picture.text) += call.text;
    return picture;
}

class ToolbarIconsTest : public testing::Test {
protected:
    ShippedDictionary dictionary;
};

TEST_F(ToolbarIconsTest, SignButtonsShowTheStaffGlyphOverTheBrailleCells)
{
    struct Case {
        int command;
        std::vector<std::uint8_t> cells; // bit 0 dot 1 ... bit 5 dot 6
        int blankCells;
        std::string music;
        std::string text;
    };
    const Case cases[] = {
        {42443, {0x27}, 0, "\xCE", ""},      // quarter rest: dots 1-2-3-6, the rest glyph
        {42435, {0x2B}, 0, "oq", ""},        // E: the quarter note, dots 1-2-4-6, head and stem
        {42509, {0x23, 0x07}, 0, "U", ""},   // fermata (a palette): dots 1-2-6, 1-2-3
        {42526, {0x01}, 0, "", "a"},         // alphabet: the letter a, dot 1, in text
        {42527, {0x01}, 0, "", "あ"},    // kana: the same cell, shown as its kana
        {42515, {}, 1, "", ""},              // bar line: one blank cell, nothing on the staff
    };
    for (const Case& c : cases) {
        const Picture picture = drawn(c.command);
        EXPECT_EQ(picture.cells, c.cells) << c.command;
        EXPECT_EQ(picture.blankCells, c.blankCells) << c.command;
        EXPECT_EQ(picture.music, c.music) << c.command;
        EXPECT_EQ(picture.text, c.text) << c.command;
    }
}

TEST_F(ToolbarIconsTest, ButtonsWithoutASignShowTheFirstLetterOfTheirName)
{
    EXPECT_EQ(ToolbarIcons::signOf(57600), nullptr);
    const Picture picture = drawn(57600, "新規作成");
    EXPECT_EQ(picture.text, "新");
    EXPECT_TRUE(picture.cells.empty());
    EXPECT_TRUE(picture.music.empty());
}

TEST_F(AppFixture, EverySymbolButtonPicturesItsOwnSign)
{
    ASSERT_TRUE(start());
    // Buttons by their rendered picture, and what each one's sign is in braille and on the staff.
    std::map<QByteArray, std::set<int>> byImage;
    std::map<int, std::string> signs;
    for (int i = CMainFrame::kFirstSymbolBar; i < CMainFrame::kBarCount; ++i) {
        for (QAction* action : app->mainFrame()->bar(false, i)->actions()) {
            if (action->isSeparator())
                continue;
            const int id = action->data().toInt();
            const DiWord* sign = ToolbarIcons::signOf(id);
            ASSERT_NE(sign, nullptr) << id;
            const QImage image = action->icon().pixmap(QSize(32, 30)).toImage();
            byImage[QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())].insert(id);
            signs[id] = sign->braille + "|" + sign->text;
        }
    }
    // Buttons share a picture only when they stand for one sign (the half
    // value and the tempo mark's half note, the quarter value and C, the
    // note repeats of the three modes).
    std::set<std::set<int>> shared;
    for (const auto& [image, ids] : byImage) {
        if (ids.size() < 2)
            continue;
        shared.insert(ids);
        for (int id : ids)
            EXPECT_EQ(signs[id], signs[*ids.begin()]) << id << " and " << *ids.begin();
    }
    EXPECT_EQ(shared, (std::set<std::set<int>>{{42427, 42518}, {42428, 42433}, {42554, 42555, 42556}}));

    const QIcon quarterRest = app->mainFrame()->action(42443)->icon();
    const QImage enabled = quarterRest.pixmap(QSize(32, 30)).toImage();
    EXPECT_NE(enabled, quarterRest.pixmap(QSize(32, 30), QIcon::Disabled).toImage());
}

} // namespace
