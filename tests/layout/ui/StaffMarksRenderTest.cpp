// A translated score of five measures, laid out with its staff notation and
// rendered through the QPainter canvas into a PNG in the build folder (for a
// look), and drawn on the recording canvas, where every note is checked
// against what the music says: its head on the line or space of its pitch,
// a ledger line below the staff for the C under it, the stem on the right of
// the head going up below the middle line and on the left going down from it,
// and an accidental just before its head at the head's height.

#include "layout/LayoutFixture.h"

#include "layout/marks/GlMark_Note.h"
#include "layout/page/ModelLayoutAdapter.h"

#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/gdi/QtDrawContext.h"
#include "platform/gdi/RecordingDrawContext.h"
#include "translate/TranslationFixture.h"
#include "support/RenderFolder.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string_view>

namespace {

struct Glyph {
    int x;
    int y;
    std::string text;
};

struct Stroke {
    gdi::Point from;
    gdi::Point to;
};

// What the recording canvas got: the staves (the y of their top lines, top
// to bottom, and the space between lines), the music glyphs in the order of
// x, and the lines that are no staff lines.
struct Drawing {
    std::vector<int> staffTops;
    int space = 0;
    std::vector<Glyph> glyphs;
    std::vector<Stroke> strokes;

    explicit Drawing(const gdi::RecordingDrawContext& dc)
    {
        std::vector<int> staffLines;
        for (const gdi::DrawCall& call : dc.calls()) {
            if (call.kind == gdi::DrawCall::Kind::Text && gdi::isMusicFace(call.font.face))
                glyphs.push_back({call.points[0].x, call.points[0].y, call.text});
            if (call.kind != gdi::DrawCall::Kind::Line)
                continue;
            const gdi::Point from = call.points[0];
            const gdi::Point to = call.points[1];
            if (from.y == to.y && std::abs(to.x - from.x) > 1000)
                staffLines.push_back(from.y);
            else
                strokes.push_back({from, to});
        }
        std::sort(staffLines.begin(), staffLines.end());
        if (staffLines.size() >= 2)
            space = staffLines[1] - staffLines[0];
        for (std::size_t i = 0; i + 4 < staffLines.size(); i += 5)
            staffTops.push_back(staffLines[i]);
        std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
    }

    // The glyphs drawn about the staff, from 4 spaces above it to 4 below.
    std::vector<Glyph> glyphsOfStaff(int top) const
    {
        std::vector<Glyph> found;
        for (const Glyph& glyph : glyphs)
            if (glyph.y >= top - 4 * space && glyph.y <= top + 8 * space)
                found.push_back(glyph);
        return found;
    }

    // The vertical line with an end at (about) x, y: its other end's y, and
    // its x; false when there is none.
    bool stemAt(int x, int y, int& x0, int& otherY) const
    {
        for (const Stroke& s : strokes) {
            if (s.from.x != s.to.x || std::abs(s.from.x - x) > space)
                continue;
            if (s.from.y == y || s.to.y == y) {
                x0 = s.from.x;
                otherY = s.from.y == y ? s.to.y : s.from.y;
                return true;
            }
        }
        return false;
    }

    bool ledgerAt(int x, int y) const
    {
        return std::any_of(strokes.begin(), strokes.end(), [&](const Stroke& s) {
            return s.from.y == y && s.to.y == y && std::min(s.from.x, s.to.x) < x && std::max(s.from.x, s.to.x) > x;
        });
    }
};

// Half staff spaces from the top line of a treble staff (F5) down to a pitch
// named as "C4", "F5".
int halfSpacesBelowTopLine(std::string_view pitch)
{
    const auto diatonic = [](std::string_view name) {
        return 7 * (name[1] - '0') + static_cast<int>(std::string_view("CDEFGAB").find(name[0]));
    };
    return diatonic("F5") - diatonic(pitch);
}

enum class Stem { Up, Down, None };

struct ExpectedNote {
    const char* pitch;
    Stem stem;
    bool accidental;
};

// Typed and translated as the editing engine does, then laid out with the
// layout services the program installs.
class StaffMarksRenderTest : public TranslationTest {
protected:
    ~StaffMarksRenderTest() override { root.reset(); }

    ModelLayoutAdapter adapter;
    seams::ServiceSlot<LayoutServices>::Scoped layoutServices{ModelServices::layout, &adapter};
    FakeGlView view;
    std::unique_ptr<GlLayout> root;
};

TEST_F(StaffMarksRenderTest, ATranslatedScoreRendersItsNotesUnderTheBraille)
{
    view.rules = false;
    view.abbreviations = false;
    // One flat, 4/4: C D E F quarters; G A eighths, a quarter B and a half
    // C; a whole C; C sharp, E flat, E natural and a quarter rest; a dotted
    // half F and a quarter E an octave up.
    begin({kStaffPart}, {makeSymbolCode(eDKey, 1, 0), kTime44});
    typeMeasure({"5 1456 156 1246 12456 |"});
    typeMeasure({"125 24 2456 1345 |"});
    typeMeasure({"13456 |"});
    typeMeasure({"146 5 1456 126 1246 16 1246 1236 |"});
    typeMeasure({"46 12345 3 1246 |"});
    start();
    translate();
    constexpr int kMeasures = 5;
    // One braille line per measure.
    for (int m = 0; m < kMeasures; ++m)
        partMeasure(m).createSymbol(SymbolDictionary::instance().getEntryByCode(codes::LineChange));
    for (int m = 0; m < kMeasures; ++m)
        ASSERT_FALSE(partMeasure(m).isChanged()) << "measure " << m << ": " << prompter->lastText();
    score().updateLineLayout(-2);
    root = std::make_unique<GlLayout>(&view);
    ASSERT_EQ(root->relayout(), 1);
    ASSERT_GE(root->getMusicLineCount(), kMeasures) << root->getLineCount();

    // The notes have their marks, in pitch order on the staff.
    const ScPart& first = partMeasure(0);
    std::vector<int> heads;
    for (const auto& symbol : first.getSymbols())
        if (symbol->kind() == eDNote && placedSymbol(*symbol))
            if (auto* note = dynamic_cast<GlMark_Note*>(placedSymbol(*symbol)->getMark()))
                heads.push_back(note->headY());
    EXPECT_EQ(heads, (std::vector<int>{80, 72, 64, 56})) << "C4 D4 E4 F4 on a treble staff";

    view.client = {0, 0, root->getDocumentWidth(), root->getDocumentHeight()};
    constexpr double kScale = 1.0;
    QImage image(static_cast<int>(root->getDocumentWidth() * kScale), static_cast<int>(root->getDocumentHeight() * kScale),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        gdi::QtDrawContext dc(painter, kScale);
        root->draw(dc);
    }
    // The music stands at the left of the page: that part is kept for a look.
    const QImage music = image.copy(0, 0, std::min(image.width(), 1100), image.height());
    EXPECT_TRUE(music.save(QString::fromStdString((renderFolder() / "staff-marks.png").string())));

    gdi::RecordingDrawContext recording;
    root->draw(recording);
    // Each primitive is painted once: by its symbol's line, not again by its bar.
    std::map<std::string, int> seen;
    for (const gdi::DrawCall& call : recording.calls()) {
        const bool text = call.kind == gdi::DrawCall::Kind::Text && call.font.face != gdi::FontFace::Gothic;
        if (!text && call.kind != gdi::DrawCall::Kind::Line && call.kind != gdi::DrawCall::Kind::Polygon)
            continue;
        std::ostringstream key;
        key << static_cast<int>(call.kind) << " " << call.text;
        for (const gdi::Point& p : call.points)
            key << " " << p.x << "," << p.y;
        EXPECT_EQ(++seen[key.str()], 1) << "painted twice: " << key.str();
    }

    const Drawing drawing(recording);
    ASSERT_EQ(drawing.staffTops.size(), static_cast<std::size_t>(kMeasures)) << "a staff under each braille line";
    ASSERT_EQ(drawing.space, 16);
    const std::vector<ExpectedNote> measures[kMeasures] = {
        {{"C4", Stem::Up, false}, {"D4", Stem::Up, false}, {"E4", Stem::Up, false}, {"F4", Stem::Up, false}},
        {{"G4", Stem::Up, false}, {"A4", Stem::Up, false}, {"B4", Stem::Down, false}, {"C5", Stem::Down, false}},
        {{"C5", Stem::None, false}},
        {{"C4", Stem::Up, true}, {"E4", Stem::Up, true}, {"E4", Stem::Up, true}},
        {{"F5", Stem::Down, false}, {"E5", Stem::Down, false}},
    };
    for (int m = 0; m < kMeasures; ++m) {
        const int top = drawing.staffTops[static_cast<std::size_t>(m)];
        const std::vector<Glyph> glyphs = drawing.glyphsOfStaff(top);
        std::vector<const Symbol*> notes;
        for (const auto& symbol : partMeasure(m).getSymbols())
            if (symbol->kind() == eDNote)
                notes.push_back(symbol.get());
        ASSERT_EQ(notes.size(), measures[m].size()) << "measure " << m + 1;
        auto after = glyphs.begin();
        int previousX = -1;
        for (std::size_t n = 0; n < notes.size(); ++n) {
            const ExpectedNote& expected = measures[m][n];
            SCOPED_TRACE(testing::Message() << "measure " << m + 1 << " note " << n + 1 << " " << expected.pitch);
            ASSERT_TRUE(notes[n]->m_word && !notes[n]->m_word->text.empty());
            const std::string head = notes[n]->m_word->text.substr(0, 1);
            const auto found = std::find_if(after, glyphs.end(), [&](const Glyph& g) { return g.text == head; });
            ASSERT_NE(found, glyphs.end()) << "no head drawn";
            const int y = top + halfSpacesBelowTopLine(expected.pitch) * drawing.space / 2;
            EXPECT_EQ(found->y, y) << "head " << (found->y - top) << " below the top line";
            const int x = found->x;
            if (n == 0) {
                EXPECT_TRUE(std::any_of(glyphs.begin(), found, [&](const Glyph& g) {
                    return g.y == top + halfSpacesBelowTopLine("B4") * drawing.space / 2;
                })) << "the key's flat on the middle line, B, before the notes";
            }

            // What stands between the previous head and this one at its height.
            std::vector<std::string> before;
            for (auto g = after; g != found; ++g)
                if (g->y == found->y && g->x > previousX)
                    before.push_back(g->text);
            const WordList signs = notes[n]->getAttachedSigns(eDKeysign);
            if (expected.accidental) {
                ASSERT_EQ(signs.size(), 1U);
                EXPECT_EQ(before, std::vector<std::string>{signs.front()->text}) << "the accidental just before";
            } else {
                EXPECT_TRUE(signs.empty());
                EXPECT_TRUE(before.empty());
            }

            int stemX = 0;
            int stemEnd = 0;
            const bool stem = drawing.stemAt(x, found->y, stemX, stemEnd);
            switch (expected.stem) {
            case Stem::Up:
                ASSERT_TRUE(stem);
                EXPECT_GT(stemX, x) << "an up stem on the right of the head";
                EXPECT_LE(stemEnd, found->y - 3 * drawing.space);
                break;
            case Stem::Down:
                ASSERT_TRUE(stem);
                EXPECT_LT(stemX, x) << "a down stem on the left of the head";
                EXPECT_GE(stemEnd, found->y + 3 * drawing.space);
                break;
            case Stem::None:
                EXPECT_FALSE(stem) << "a whole note has no stem";
                break;
            }
            // Middle C stands on a ledger line of its own; the staff's notes need none.
            EXPECT_EQ(drawing.ledgerAt(x, found->y), found->y == top + 5 * drawing.space);
            after = std::next(found);
            previousX = x;
        }
    }
}

} // namespace
