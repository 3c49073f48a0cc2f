// Real music in the braille music code (tests/data/braille-music.txt), typed
// cell by cell and translated: the notes get the expected pitches, octaves,
// start steps and durations; typed with a mistake, the measure is refused at
// the right column and left exactly as it was typed.

#include "TranslationFixture.h"

#include "model/score/PartKind.h"
#include "platform/msgbox/DialogResult.h"
#include "support/ScoreSnapshot.h"
#include "support/BrailleMusicPieces.h"

#include <fstream>
#include <map>

namespace {

// One wrong entry for a measure. The measure number is zero-based, as typeFixture compares it with
// its loop index, and the cells take the place of the measure's first entry only.
struct Mistake {
    int measure = 0;
    int column = 0;
    std::string cells;
};

// Where the notes of one part-measure are expected.
struct Place {
    int measure = 0;
    int part = 0;
    // The defaulted comparison orders by measure first and then by part, which lets Place serve as
    // a map key.
    friend auto operator<=>(const Place&, const Place&) = default;
};

struct MusicFixture : BrailleMusicPiece {
    // Only places named here are compared, so a part-measure without an expect line can hold notes
    // without failing the test.
    std::map<Place, std::vector<NoteResult>> expected;
    std::map<Place, std::string> texts;  // the kana of a part-measure's text signs
    std::vector<Mistake> mistakes;
};

// Splits at the three marks: for C4@0+480/1 they stand at 2, 4 and 8, giving pitch 0, octave 4,
// start 0, duration 480 and voice2 1. Without a slash voice2 is 0. A rest keeps NoteResult's own
// pitch and octave.
NoteResult parseNote(const std::string& text)
{
    // C4@0+480/1 or R@0+480
    NoteResult n;
    std::size_t at = text.find('@');
    std::size_t plus = text.find('+');
    std::size_t slash = text.find('/');
    const std::string head = text.substr(0, at);
    if (head == "R") {
        n.kind = eDRest;
    } else {
        n.kind = eDNote;
        // The position in the string is the pitch number, so C is 0 and B is 6.
        n.pitch = static_cast<int>(std::string("CDEFGAB").find(head[0]));
        n.octave = std::stoi(head.substr(1));
    }
    n.start = std::stod(text.substr(at + 1, plus - at - 1));
    n.duration = std::stod(text.substr(plus + 1, slash == std::string::npos ? std::string::npos : slash - plus - 1));
    n.voice2 = slash == std::string::npos ? 0 : std::stoi(text.substr(slash + 1));
    return n;
}

std::vector<MusicFixture> loadFixtures()
{
    std::vector<MusicFixture> fixtures;
    std::string keyword;
    std::string rest;
    for (const std::string& line : brailleMusicLines()) {
        if (!splitPieceLine(line, keyword, rest))
            continue;
        if (keyword == "fixture") {
            fixtures.push_back({});
            fixtures.back().name = rest;
            continue;
        }
        // The data has to open with a fixture line, since back() needs an element. The reference
        // is fetched again for each line because push_back may move the fixtures.
        MusicFixture& f = fixtures.back();
        // Lines that belong to the piece itself are consumed here; only what readPieceLine
        // declines is matched against the keywords below.
        if (readPieceLine(f, keyword, rest))
            continue;
        std::istringstream values(rest);
        if (keyword == "expect") {
            // <measure> or <measure>.<part>
            std::string where;
            values >> where;
            Place place;
            const std::size_t dot = where.find('.');
            place.measure = std::stoi(where.substr(0, dot));
            // "3" means measure 3, part 0, and "3.1" means measure 3, part 1.
            if (dot != std::string::npos)
                place.part = std::stoi(where.substr(dot + 1));
            // Indexing creates the entry, so an expect line with no notes demands an empty
            // part-measure, and a second line for the same place appends to the first.
            std::vector<NoteResult>& notes = f.expected[place];
            std::string note;
            while (values >> note)
                notes.push_back(parseNote(note));
        } else if (keyword == "text") {
            std::string where;
            std::string kana;
            values >> where >> kana;
            const std::size_t dot = where.find('.');
            // Unlike expect, a text line must spell out the part after a dot. The kana is read as
            // one word and so cannot contain blanks.
            f.texts[{std::stoi(where.substr(0, dot)), std::stoi(where.substr(dot + 1))}] = kana;
        } else if (keyword == "mistake") {
            Mistake m;
            values >> m.measure >> m.column;
            // getline takes the rest of the line as it stands, including the blank after the
            // column number.
            std::getline(values, m.cells);
            f.mistakes.push_back(m);
        }
    }
    return fixtures;
}

} // namespace

class BrailleMusicFixtureTest : public TranslationTest {
protected:
    // The names of the kana signs of a part-measure, joined.
    std::string kanaOf(int measure, int part)
    {
        std::string text;
        for (const auto& s : partMeasure(measure, part).getSymbols())
            if (s->kind() == eDKana)
                text += s->m_word->displayName;
        return text;
    }

    // The default of -1 matches no measure index, so the piece is typed as written.
    void typeFixture(const MusicFixture& f, int mistakeMeasure = -1, const std::string& mistakeCells = "")
    {
        begin(f.partKinds, f.header);
        // Lyric parts of a Japanese score are written in kana from their start.
        if (f.japanese)
            score().setLanguage(1);
        for (std::size_t m = 0; m < f.measures.size(); ++m) {
            // Works on a copy, so the fixture stays intact for its next mistake.
            std::vector<std::string> cells = f.measures[m];
            if (static_cast<int>(m) == mistakeMeasure)
                cells.front() = mistakeCells;
            typeMeasure(cells);
        }
        start();
        if (f.pickup)
            score().setPickupFlag(1);

    }
};

TEST_F(BrailleMusicFixtureTest, EveryFixtureTranslatesToItsNotes)
{
    const std::vector<MusicFixture> fixtures = loadFixtures();
    // Without a minimum count, missing test data would let the loop pass with nothing checked.
    ASSERT_GE(fixtures.size(), 9u);
    for (const MusicFixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        // One test object serves all fixtures, so boxes left from an earlier piece would fail the
        // check for an empty list below.
        prompter->boxes.clear();
        info.window.items.clear();
        typeFixture(f);
        translate();
        EXPECT_TRUE(prompter->boxes.empty()) << prompter->lastText();
        for (const auto& [place, expected] : f.expected)
            EXPECT_EQ(notes(place.measure, place.part), expected)
                << "measure " << place.measure << " part " << place.part;
        for (const auto& [place, kana] : f.texts)
            EXPECT_EQ(kanaOf(place.measure, place.part), kana) << "measure " << place.measure << " part " << place.part;
        // Every part-measure is translated, those without notes too.
        for (int m = 0; m < score().getMeasureCount(); ++m)
            for (int p = 0; p < score().getPartCount(); ++p)
                EXPECT_FALSE(partMeasure(m, p).isChanged()) << "measure " << m << " part " << p;
        trans.reset();
    }
}

TEST_F(BrailleMusicFixtureTest, AMistakeIsReportedAtItsColumnAndChangesNothing)
{
    int checked = 0;
    for (const MusicFixture& f : loadFixtures()) {
        for (const Mistake& mistake : f.mistakes) {
            SCOPED_TRACE(f.name + ": " + mistake.cells);
            prompter->boxes.clear();
            talker.lines.clear();
            typeFixture(f, mistake.measure, mistake.cells);
            // Taken after typing and before translating, as the reference for the check that
            // nothing was altered.
            const std::vector<SymbolCode> typed = codesOf(mistake.measure);
            // Queued before translate(), which needs the answer when the error box comes up.
            prompter->answers = {platform::IDNO};
            translate();
            ASSERT_FALSE(prompter->boxes.empty());
            EXPECT_NE(prompter->boxes.front().request.text.find("column " + std::to_string(mistake.column)),
                      std::string::npos)
                << prompter->boxes.front().request.text;
            EXPECT_EQ(codesOf(mistake.measure), typed);
            EXPECT_TRUE(partMeasure(mistake.measure).isChanged());
            EXPECT_NE(talker.last(), "talk0: translation okey");
            trans.reset();
            ++checked;
        }
    }
    // Fails when no fixture lists a mistake, since the loops would then have tested nothing.
    EXPECT_GE(checked, 1);
}
