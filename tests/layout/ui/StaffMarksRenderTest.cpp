// A translated score of three measures, laid out with its staff notation and
// rendered through the QPainter canvas into a PNG in the build folder (for a
// look), and drawn on the recording canvas, whose staff primitives are
// compared with the golden list in tests/data. A change in drawing shows up
// as a change of that list; DOTWEN_UPDATE_GOLDEN=1 rewrites it.

#include "layout/LayoutFixture.h"

#include "layout/marks/GlMark_Note.h"
#include "layout/page/ModelLayoutAdapter.h"

#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "platform/gdi/QtDrawContext.h"
#include "platform/gdi/RecordingDrawContext.h"
#include "support/TestFiles.h"
#include "translate/TranslationFixture.h"
#include "support/RenderFolder.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

namespace {

std::string hex(const std::string& text)
{
    std::ostringstream out;
    for (unsigned char c : text)
        out << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(c);
    return out.str();
}

// The staff primitives of a recorded paint: lines, polygons and music texts.
std::string staffPrimitives(const gdi::RecordingDrawContext& dc)
{
    std::ostringstream out;
    for (const gdi::DrawCall& call : dc.calls()) {
        switch (call.kind) {
        case gdi::DrawCall::Kind::Line:
            out << "line " << call.points[0].x << "," << call.points[0].y << " " << call.points[1].x << ","
                << call.points[1].y << " width " << call.pen.width << "\n";
            break;
        case gdi::DrawCall::Kind::Polygon:
            out << "polygon";
            for (const gdi::Point& p : call.points)
                out << " " << p.x << "," << p.y;
            out << "\n";
            break;
        case gdi::DrawCall::Kind::Text:
            if (call.font.face != gdi::FontFace::Gothic)
                out << "text " << call.points[0].x << "," << call.points[0].y << " " << hex(call.text) << " size "
                    << call.font.height << "\n";
            break;
        default:
            break;
        }
    }
    return out.str();
}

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
    const std::string primitives = staffPrimitives(recording);
    // Each mark is painted once: by its symbol's line, not again by its bar.
    std::istringstream lines(primitives);
    std::map<std::string, int> seen;
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(++seen[line], 1) << "painted twice: " << line;
    const std::filesystem::path golden = testDataPath("staff-marks-golden.txt");
    if (const char* update = std::getenv("DOTWEN_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << primitives;
        GTEST_SKIP() << "golden list rewritten";
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << golden << " is missing; run with DOTWEN_UPDATE_GOLDEN=1";
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(primitives, expected.str());
}

} // namespace
